/*
 * Lexes the program into a local token store, marks comments, and keeps only the code tokens. It
 * then walks those tokens once, looking for statements whose required partner cannot follow: WHILE
 * without DO, IF without THEN, FOR without := or TO, and "[" and "]" that do not pair. Each fault
 * carries the line of the statement or bracket and the trimmed message text for its status code.
 * Lexer errors go to a local sink that is discarded. Faults are returned sorted by line.
 */
#include "kalo/KaloStaticCheck.h"

#include <algorithm>
#include <deque>

#include "kalo/KaloErrorSink.h"
#include "kalo/KaloLexer.h"
#include "kalo/KaloMessages.h"
#include "kalo/KaloStatus.h"

using namespace KaloClass;

namespace {

// Tokens that end an expression: statement keywords and block brackets. Anything else may stand
// in a condition, so a fault is reported only where the walk is certain to fail.
bool endsExpression(int cls) {
    // Operators, brackets "(" and ")", literals, variables and calls return false, so the scan
    // treats them as part of a condition and steps over them.
    switch (cls) {
        case kBlockBegin:
        case kBlockEnd:
        case kAssignMark:
        case kBreak:
        case kContinue:
        case kFor:
        case kTo:
        case kStep:
        case kSort:
        case kKeys:
        case kValues:
        case kOf:
        case kBy:
        case kIf:
        case kThen:
        case kElse:
        case kKybd:
        case kPrint:
        case kPrintln:
        case kMask:
        case kSet:
        case kWhile:
        case kDo:
        case kZap:
        case kHalt:
        case kGlobal:
        case kReturn:
        case kLabel:
            return true;
        default:
            return false;
    }
}

std::string messageOf(int code) {
    std::string text = KaloMessage(code, {});
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

std::vector<KaloStaticFault> kaloStaticFaults(std::string_view program) {
    KaloErrorSink errors;  // the lexer's failures are the run's to report
    errors.start(nullptr);
    std::deque<KaloToken> store;
    std::vector<KaloToken*> tokens;
    // Neutral tokens are dropped before comment marking, so KaloMarkComments sees only classed
    // tokens.
    for (KaloToken* token : KaloLex(errors, program, store))
        if (token->cls != kNeutral) tokens.push_back(token);
    KaloMarkComments(errors, tokens);
    std::vector<KaloToken*> code;  // comments' words are neutral now
    for (KaloToken* token : tokens)
        if (token->cls != kNeutral && token->cls != kComment) code.push_back(token);

    std::vector<KaloStaticFault> faults;
    // The first token after `from` that ends the expression starting there.
    auto expressionEnd = [&](size_t from) {
        while (from < code.size() && !endsExpression(code[from]->cls)) ++from;
        // Returns code.size() when nothing ends the expression, so expect then fails on the bounds
        // test and reports the fault.
        return from;
    };
    // The fault is reported at the statement's line, not at the place where the partner token is
    // missing.
    auto expect = [&](size_t at, int cls, const KaloToken* statement, int code_) {
        if (at < code.size() && code[at]->cls == cls) return true;
        faults.push_back({statement->line, messageOf(code_)});
        return false;
    };
    std::vector<const KaloToken*> open;
    for (size_t i = 0; i < code.size(); ++i) {
        const KaloToken* token = code[i];
        switch (token->cls) {
            case kWhile:
                // For "WHILE X < 3 DO", the scan passes X, < and 3 and stops at DO. For "WHILE X <
                // 3 [", it stops at "[" and reports kDoMissing.
                expect(expressionEnd(i + 1), kDo, token, KaloStatus::kDoMissing);
                break;
            case kIf:
                expect(expressionEnd(i + 1), kThen, token, KaloStatus::kThenMissing);
                break;
            case kFor:
                // FOR variable := from TO to
                if (expect(i + 2, kAssignMark, token, KaloStatus::kForAssignMissing))
                    expect(expressionEnd(i + 3), kTo, token, KaloStatus::kForToMissing);
                break;
            case kBlockBegin:
                // The stack pairs each "]" with the most recent unmatched "[". A "]" with an empty
                // stack is reported at once.
                open.push_back(token);
                break;
            case kBlockEnd:
                if (open.empty())
                    faults.push_back({token->line, messageOf(KaloStatus::kBlockEndWithoutBegin)});
                else
                    open.pop_back();
                break;
            default:
                break;
        }
    }
    // Every "[" still on the stack at the end is reported at its own line, with a prefix naming
    // the unclosed bracket.
    for (const KaloToken* bracket : open)
        faults.push_back({bracket->line, "[ without ]: " + messageOf(KaloStatus::kPrematureEnd)});
    // The sort is stable, so faults on one line keep the order in which the walk found them.
    std::stable_sort(faults.begin(), faults.end(),
                     [](const auto& a, const auto& b) { return a.line < b.line; });
    return faults;
}
