/*
 * Turns program text into classified tokens, then blanks out comments. A Lexer copies the text
 * into a padded buffer, and run() calls step() on each character group. Word characters gather
 * uppercased in pending_; space, ';' and operators complete the pending word through make(), which
 * classifies it and stores it in the caller's deque. literal() reads string literals and resolves
 * their escapes, and an unterminated one stops the run. KaloMarkComments then walks the finished
 * list by bracket depth.
 */
#include "kalo/KaloLexer.h"

#include <string>
#include <unordered_map>

#include "kalo/KaloErrorSink.h"

namespace {

using namespace KaloClass;

// The classic C character classes of 7-bit ASCII; every other byte counts as a word character.
bool IsSpace(unsigned char c) {
    // The space and bytes 9 to 13 (tab through carriage return).
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsPunct(unsigned char c) {
    // The printable non-alphanumerics 33 to 126. '_' is among them, so "A_B" lexes as the three
    // tokens "A", "_" and "B".
    return c > ' ' && c < 127 && !(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') &&
           !(c >= 'a' && c <= 'z');
}
char Upper(char c) {
    // Every word character passes through here, so "print" and "Print" both become the keyword
    // PRINT.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The texts that are a token class whatever surrounds them: keywords, their short forms and the
// operators.
struct ExactText {
    std::string_view text;
    int cls;
};
// Short forms share their long form's class, so "P" and "PLN" classify as PRINT and PRINTLN do.
// Matches are whole texts, so "PRINTS" is an ordinary identifier.
constexpr ExactText kExactTexts[] = {
    {"[", kBlockBegin},
    {"(", kOpen},
    {"#", kComment},
    {":=", kAssignMark},
    {"BREAK", kBreak},
    {"CONTINUE", kContinue},
    {"FOR", kFor},
    {"TO", kTo},
    {"STEP", kStep},
    {"SORT", kSort},
    {"KEYS", kKeys},
    {"VALUES", kValues},
    {"OF", kOf},
    {"BY", kBy},
    {"IF", kIf},
    {"THEN", kThen},
    {"ELSE", kElse},
    {"KYBD", kKybd},
    {"PRINT", kPrint},
    {"P", kPrint},
    {"PRINTLN", kPrintln},
    {"PRINTCR", kPrintln},
    {"PLN", kPrintln},
    {"PCR", kPrintln},
    {"MASK", kMask},
    {"M", kMask},
    {"SET", kSet},
    {"TYPE", kType},
    {"WHILE", kWhile},
    {"DO", kDo},
    {"ZAP", kZap},
    {"HALT", kHalt},
    {"==", kEqual},
    {"!=", kNotEqual},
    {">", kGreater},
    {">=", kGreaterEqual},
    {"<", kLess},
    {"<=", kLessEqual},
    {"&&", kAnd},
    {"AND", kAnd},
    {"||", kOr},
    {"OR", kOr},
    {"^^", kXor},
    {"XOR", kXor},
    {"+", kPlus},
    {"-", kMinus},
    {"*", kTimes},
    {"%%", kRemainder},
    {"/", kDivide},
    {"^", kCaret},
    {")", kClose},
    {"]", kBlockEnd},
    {"GLOBAL", kGlobal},
    {"!", kNot},
    {"INT", kInt},
    {"FLOAT", kFloat},
    {"STRING", kString},
    {"BOOL", kBool},
    {"LENGTH", kLength},
    {"LEN", kLength},
    {"RANDOMSEED", kRandomSeed},
    {"RND", kRnd},
    {"UPPER", kUpper},
    {"U", kUpper},
    {"LOWER", kLower},
    {"L", kLower},
    {"DEFINED", kDefined},
    {"DEF", kDefined},
    {"RETURN", kReturn},
    {"RETYPE", kRetype},
    {"SUBSTR", kSubstr},
    {",", kComma},
    {"HTML", kHtml},
    {"JSON", kJson},
    {"PHRASE", kPhrase},
};

const std::unordered_map<std::string_view, int>& ExactTexts() {
    // Built once, on first use. The views point at the table's string literals, which live as long
    // as the program.
    static const std::unordered_map<std::string_view, int> texts = [] {
        std::unordered_map<std::string_view, int> made;
        for (const ExactText& exact : kExactTexts) made.emplace(exact.text, exact.cls);
        return made;
    }();
    return texts;
}

class Lexer {
public:
    Lexer(KaloErrorSink& errors, std::string_view text, std::deque<KaloToken>& store)
        : errors_(errors), store_(store) {
        // The loaded text, a line feed, and zero bytes so that looking ahead never leaves it.
        buffer_.reserve(text.size() + 17);
        buffer_.append(text);
        buffer_.push_back('\n');
        textEnd_ = buffer_.size();
        buffer_.append(16, '\0');
    }

    // Steps while the byte after the current one is not zero. That first fails on the appended
    // line feed, so the line feed is never stepped on. A zero byte inside the text ends lexing the
    // same way.
    std::vector<KaloToken*> run() {
        skipSpace();
        while (!failed_ && buffer_[at_ + 1] != '\0') step();
        // The pending token, if any, is dropped: a word that ends the text is lost.
        KaloToken& halt = make("HALT");
        // make() stamps line_, so the HALT's line is set afterwards.
        halt.line = line_ + 1;
        return std::move(tokens_);
    }

private:
    // Unsigned, so bytes above 127 fail both IsSpace and IsPunct and count as word characters.
    unsigned char current() const { return static_cast<unsigned char>(buffer_[at_]); }

    void skipSpace() {
        while (IsSpace(current())) consume();
    }
    void consume() {
        if (buffer_[at_] == '\n') ++line_;
        ++at_;
    }

    // Classifies before the text is moved. store_ is a deque, whose emplace_back leaves earlier
    // elements in place, so the pointers in tokens_ stay valid as tokens are added.
    KaloToken& make(std::string text) {
        KaloToken& token = store_.emplace_back();
        token.cls = KaloClassify(text);
        token.text = std::move(text);
        token.line = line_;
        tokens_.push_back(&token);
        return token;
    }
    void complete() {
        if (pending_.empty()) return;
        make(std::move(pending_));
        pending_.clear();
    }

    void step() {
        unsigned char c = current();
        if (c == '"') return literal();
        if (!IsSpace(c) && !IsPunct(c)) {
            pending_.push_back(Upper(static_cast<char>(c)));
            consume();
            // A quote right after a word starts a new token: X"Y" yields the word X and then a
            // literal, instead of literal() appending to X's text.
            if (current() == '"') complete();
            return;
        }
        if (IsSpace(c)) {
            consume();  // a word that ends its line takes the next line's number
            complete();
            skipSpace();
            return;
        }
        switch (c) {
            // A semicolon only separates and makes no token. The word before it is completed after
            // the following space, so it takes the line of the next non-space character.
            case ';':
                consume();
                skipSpace();
                complete();
                return;
            // These join the word without ending it, so "$COUNT", "\LOOP" and "3.14" each stay one
            // token.
            case '$':
            case '.':
            case '?':
            case '@':
            case '\\':
                pending_.push_back(static_cast<char>(c));
                consume();
                return;
            // A pending word that starts with another character is completed first; one starting
            // with the same character keeps growing. Trace "A%%B": "A" is completed, "%" is
            // pending, the second '%' makes "%%", completed at once as the remainder operator,
            // then "B" starts afresh. "%N" stays pending as a variable name.
            case '%':
            case '&':
                if (!pending_.empty() && static_cast<unsigned char>(pending_[0]) != c) complete();
                pending_.push_back(static_cast<char>(c));
                consume();
                if (current() == c) {
                    pending_.push_back(static_cast<char>(c));
                    consume();
                    complete();
                }
                return;
            case '!':
            case '<':
            case '=':
            case '>':
                // These take one following '=' ("<=", "!="); a lone '=' is a token of its own.
                return operatorToken(c, '=', '=');
            case ':':
                return operatorToken(c, '=', ':');
            case '^':
            case '|':
                // '^' and '|' pair only with themselves, giving "^^" and "||", or stay one
                // character.
                return operatorToken(c, c, c);
            default:
                // Brackets, parentheses, ',', '+', '-', '*', '/' and other punctuation are
                // one-character tokens, so "-5" is the minus token and then "5".
                complete();
                consume();
                make(std::string(1, static_cast<char>(c)));
                return;
        }
    }

    // A one-character operator that takes one following `second` or `third`.
    void operatorToken(unsigned char c, char second, char third) {
        complete();
        std::string text(1, static_cast<char>(c));
        consume();
        if (buffer_[at_] == second || buffer_[at_] == third) {
            text.push_back(buffer_[at_]);
            consume();
        }
        make(std::move(text));
    }

    // The token text is the opening quote plus the decoded characters, with no closing quote; the
    // leading quote makes KaloClassify call it a literal. Only a backslash continuation advances
    // line_ here.
    void literal() {
        pending_.push_back('"');
        ++at_;
        for (;;) {
            // Reached when a backslash escapes the appended final line feed, which moves at_ past
            // textEnd_.
            if (at_ >= textEnd_) return unterminated();
            char c = buffer_[at_];
            if (c == '"') {
                ++at_;
                complete();
                return;
            }
            if (c == '\n') return unterminated();
            if (c != '\\') {
                pending_.push_back(c);
                ++at_;
                continue;
            }
            switch (buffer_[at_ + 1]) {
                case 'n':
                    pending_.push_back('\n');
                    at_ += 2;
                    break;
                case 'r':
                    pending_.push_back('\r');
                    at_ += 2;
                    break;
                case 't':
                    pending_.push_back('\t');
                    at_ += 2;
                    break;
                case '"':
                    pending_.push_back('"');
                    at_ += 2;
                    break;
                // Backslash at a line's end: the break is left out of the text but still counted.
                case '\n':
                    ++line_;
                    at_ += 2;
                    break;
                default:
                    ++at_;
                    break;  // the backslash is dropped, the character taken as it comes
            }
        }
    }

    // failed_ stops run(). The unfinished literal never becomes a token, but HALT is still
    // appended.
    void unterminated() {
        errors_.raise(KaloStatus::kUnterminatedText, line_);
        failed_ = true;
    }

    KaloErrorSink& errors_;
    std::deque<KaloToken>& store_;
    std::vector<KaloToken*> tokens_;
    std::string buffer_;
    size_t textEnd_ = 0;
    size_t at_ = 0;
    int line_ = 1;
    std::string pending_;
    bool failed_ = false;
};

}  // namespace

// The exact table comes first, so "&&" and "%%" are operators although their first character would
// make them variables. After that the first character decides, so "." and "3.5" are literals with
// no check of the rest. TRUE and FALSE match only in uppercase, which the lexer gives every word.
int KaloClassify(std::string_view text) {
    auto exact = ExactTexts().find(text);
    if (exact != ExactTexts().end()) return exact->second;
    if (text.empty()) return kIdentifier;
    switch (text[0]) {
        case '$':
        case '%':
        case '@':
        case '?':
        case '&':
            return kVariable;
        case '"':
            return kLiteral;
        default:
            break;
    }
    if (text == "TRUE" || text == "FALSE") return kLiteral;
    if (text[0] == '+' || text[0] == '-' || text[0] == '.' || (text[0] >= '0' && text[0] <= '9'))
        return kLiteral;
    if (text[0] == '\\') return kLabel;
    return kIdentifier;
}

std::vector<KaloToken*> KaloLex(KaloErrorSink& errors, std::string_view text,
                                std::deque<KaloToken>& store) {
    return Lexer(errors, text, store).run();
}

// A "#" records the depth before its "[", and the comment ends when a "]" brings the depth back to
// that. Trace "# [ A [ B ] C ]": depth 1, A neutral; depth 2, B neutral; depth 1, C neutral; depth
// 0 ends it.
void KaloMarkComments(KaloErrorSink& errors, const std::vector<KaloToken*>& tokens) {
    int depth = 0;
    int remembered = 0;
    bool inComment = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        KaloToken* token = tokens[i];
        if (token->cls == kBlockBegin) {
            ++depth;
        } else if (token->cls == kComment) {
            if (i + 1 >= tokens.size() || tokens[i + 1]->cls != kBlockBegin) {
                errors.raise(KaloStatus::kBlockRequired, token->line, "COMMENT");
                // Stops at the first bad "#", leaving tokens already neutralised as they are.
                return;
            }
            remembered = depth;
            ++depth;
            // Skips the opening "[", already counted here.
            ++i;
            inComment = true;
        } else if (token->cls == kBlockEnd) {
            --depth;
            if (depth == remembered) inComment = false;
        } else if (inComment) {
            token->cls = kNeutral;
        }
    }
}
