/*
 * Interprets a laid-out token list by walking it. Each step moves pos_ to the next token and then
 * takes one of three paths: it runs the token's translated node tree, returns a value already at
 * hand, or dispatches on the token's class. Statements, expressions and calls recurse through
 * step() and are bounded by depth_. Variables are looked up in the current frame first and then
 * among the globals; a per-token GlobalSlot caches the globals' answer for one generation. Every
 * failure goes through fail(), which reports the current token's line to the run's error sink and
 * returns the error value. From then on each step yields only that error value.
 */
#include "kalo/KaloEvaluator.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace KaloClass;

namespace {

// Truncates toward zero into 32 bits; out-of-range numbers saturate and NaN gives 0.
int32_t ToInt32(float f) {
    if (std::isnan(f)) return 0;
    // 2147483648 is 2^31, the first float past INT32_MAX; converting a float outside the int32
    // range is undefined in C++, so those saturate here. For example, 3e9 gives INT32_MAX and -7.9
    // gives -7.
    if (f >= 2147483648.0f) return INT32_MAX;
    if (f <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(f);
}

const char* TypeName(char type) {
    switch (type) {
        case KaloValue::kFloat:
            return "FLOAT";
        case KaloValue::kString:
            return "STRING";
        case KaloValue::kBool:
            return "BOOL";
        default:
            return "NONE";
    }
}

// Writes the key part of an element name: text as it is, numbers as KaloAppendNumber writes them,
// and truth as '1' or '0'. For example, array &a with key TRUE names "&a::1".
void AppendKey(std::string& name, const KaloValue& key) {
    switch (key.type()) {
        case KaloValue::kString:
            name.append(key.text());
            break;
        case KaloValue::kFloat:
            KaloAppendNumber(name, key.number());
            break;
        case KaloValue::kBool:
            name.push_back(key.truth() ? '1' : '0');
            break;
        default:
            break;  // a key with no type is the empty key
    }
}

// The text with the five characters that HTML gives a meaning replaced by their references.
std::string EscapeHtml(std::string_view text) {
    // The escaped text is never shorter than the input, so reserving its size avoids the first
    // regrowths.
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

std::string EscapeJson(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '"':
                escaped += "\\\"";
                break;
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\t':
                escaped += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == '&') {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(c));
                    escaped += code;
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

namespace {

// The token's first character, which readPlain and assign treat as the variable's kind; '\0' for
// an empty text.
char Sigil(const KaloToken* token) {
    return token->text.empty() ? '\0' : token->text[0];
}

}  // namespace

KaloEvaluator::KaloEvaluator(KaloRunState& state, const KaloProgram& program)
    : in_(state),
      program_(program),
      translator_(program),
      slots_(program.tokenCount()),
      pos_(program.head()),
      depthLimit_(state.depthLimit),
      translation_(state.translation) {
    // frames_[0] is the top level. calls_ counts the frames in use beyond it, so the first call's
    // ++calls_ in enterFrame selects frames_[1].
    frames_.push_back(std::make_unique<KaloFrame>(program.names()));
    frame_ = frames_[0].get();
}

KaloEvaluator::~KaloEvaluator() = default;

void KaloEvaluator::run() {
    // step() moves before it acts, so a single step from the start token evaluates the token after
    // it (the block), and the run ends there. Otherwise steps repeat from the head until a
    // failure, HALT or a cancel stops the run.
    if (const KaloToken* start = program_.start()) {
        pos_ = start;
        step();
        return;
    }
    pos_ = program_.head();
    while (running()) step();
}

KaloValue KaloEvaluator::fail(int code, std::string_view argument) {
    // The line comes from pos_, so callers that mean another token move pos_ there first (as
    // failAt does). The error value is what every caller passes up.
    in_.errors.raise(code, pos_->line, argument);
    return KaloValue::error();
}

bool KaloEvaluator::advance() {
    // At the tail of the list nothing follows, so the run fails with kPrematureEnd and pos_ stays
    // on the last token.
    if (!pos_->next) {
        fail(KaloStatus::kPrematureEnd);
        return false;
    }
    pos_ = pos_->next;
    return true;
}

const KaloToken* KaloEvaluator::peek() {
    // Unlike advance(), this does not move. A null result means the run has already failed.
    if (!pos_->next) fail(KaloStatus::kPrematureEnd);
    return pos_->next;
}

KaloValue KaloEvaluator::step() {
    // Once the run has stopped, each step is inert and does not move pos_.
    if (!running()) return KaloValue::error();
    if (!pos_->next) return fail(KaloStatus::kPrematureEnd);
    pos_ = pos_->next;
    KaloTranslator::Mark& mark = translator_.mark(pos_);
    if (KaloNode* code = mark.code) return execute(code);
    // The depth test precedes known(), so even a literal fails once the limit is reached. For
    // example, with a limit of 3 and depth_ at 3, the run fails with kTooDeep and the argument
    // "3".
    if (depth_ >= depthLimit_) return fail(KaloStatus::kTooDeep, std::to_string(depthLimit_));
    if (const KaloValue* value = known(pos_)) return *value;  // nothing nests
    // A token met again is worth translating (the second pass of a loop, the second call), and
    // so is a loop from the start.
    if (!mark.untranslatable && translation_ != KaloTranslation::kNever &&
        (++mark.visits >= 2 || pos_->cls == kFor || pos_->cls == kWhile ||
         translation_ == KaloTranslation::kAlways))
        if (KaloNode* code = translator_.compile(pos_)) return execute(code);
    // Counts the nesting while the token is evaluated; the value goes straight to the caller.
    struct Nesting {
        int& depth;
        // The destructor lowers depth_ again on every path out of dispatch, failures included.
        explicit Nesting(int& d) : depth(++d) {}
        ~Nesting() { --depth; }
    } nesting(depth_);
    return dispatch(pos_);
}

// Expects the next token to open a block and jumps to its target, the block's matching end. pos_
// is left on that end, so the next step reads past it.
bool KaloEvaluator::skipBlock() {
    if (!advance()) return false;
    if (pos_->cls != kBlockBegin) {
        fail(KaloStatus::kBlockRequired, "blocked (comment, if, loop, etc.)");
        return false;
    }
    if (!pos_->target) {
        while (pos_->next) pos_ = pos_->next;
        fail(KaloStatus::kPrematureEnd);
        return false;
    }
    pos_ = pos_->target;
    return true;
}

bool KaloEvaluator::skipFunction() {
    // Skips a definition: any run of variable tokens (the parameters) up to the body's opening
    // block, then the block itself. Any other token before the block fails the run.
    for (;;) {
        const KaloToken* next = peek();
        if (!next) return false;
        if (next->cls == kBlockBegin) return skipBlock();
        // peek() has just returned a token, so this advance cannot fail.
        advance();
        if (pos_->cls != kVariable) {
            fail(KaloStatus::kBlockRequired, "FUNCTION");
            return false;
        }
    }
}

// Statements here, everything that yields a value in expression().
KaloValue KaloEvaluator::dispatch(const KaloToken* token) {
    switch (token->cls) {
        case kBlockBegin:
            return block();
        case kComment:
            skipBlock();
            // A comment yields the empty value, or the error value when its block never closed.
            return running() ? KaloValue() : KaloValue::error();
        case kAssignMark:
            return fail(KaloStatus::kAssignWithoutSet);
        case kBreak:
            return flagged(KaloValue::kBreak);
        case kContinue:
            return flagged(KaloValue::kContinue);
        case kFor:
            return forLoop();
        case kIf:
            return ifStatement();
        case kSet:
            return set();
        case kWhile:
            return whileLoop();
        case kDo:
            return doLoop();
        case kReturn:
            return returnStatement();
        case kSort:
            return sort();
        case kKybd:
            return kybd();
        case kPrint:
            return print(false);
        case kPrintln:
            return print(true);
        case kMask:
            return mask();
        case kZap:
            return zap();
        case kGlobal:
            return global();
        case kHalt:
            // HALT raises kEnded without a line. The sink writes nothing, and finish() returns
            // kEnded.
            in_.errors.raise(KaloStatus::kEnded, KaloErrorSink::kNoLine);
            return KaloValue::error();
        case kBlockEnd:
            return fail(KaloStatus::kBlockEndWithoutBegin);
        case kLabel:
            // A definition met among statements is stepped over and not run.
            skipFunction();
            return running() ? KaloValue() : KaloValue::error();
        default:
            return expression(token);
    }
}

KaloValue KaloEvaluator::expression(const KaloToken* token) {
    const int cls = token->cls;
    switch (cls) {
        case kVariable:
            return readVariable(token);
        case kLiteral:
            return literal(token);
        case kDefined:
            return defined();
        case kRetype:
            return retype();
        case kSubstr:
            return substr();
        default:
            // These ranges rely on the class numbering: comparisons lie between kEqual and
            // kLessEqual, and binary operators between kAnd and kCaret.
            if (cls >= kEqual && cls <= kLessEqual) return compare(cls);
            if (cls >= kAnd && cls <= kCaret) return arithmetic(cls);
            if (KaloIsOneOperand(cls)) return builtin(cls);
            // Any class not handled above is treated as a call.
            return call(token);
    }
}

KaloValue KaloEvaluator::flagged(uint8_t flag) {
    // An empty value that carries only the flag, which the enclosing loop or block reads.
    KaloValue v;
    v.setFlags(flag);
    return v;
}

KaloValue KaloEvaluator::returnStatement() {
    KaloValue v = step();
    if (!running()) return KaloValue::error();
    // The RETURN flag travels with the value up through blocks and loops. A failed operand returns
    // unflagged.
    v.setFlags(KaloValue::kReturn);
    return v;
}

// ---- variables ----

KaloValue* KaloEvaluator::find(KaloFrame* frame, const Place& place, bool& readOnly) {
    if (frame) {
        // A place with an id is found in the frame by id; a name built at run time is found by
        // name.
        KaloValue* mine = place.id >= 0 ? frame->find(place.id) : frame->named().find(place.name);
        if (mine) {
            readOnly = false;
            return mine;
        }
    }
    GlobalSlot* slot = place.token ? &slots_[place.token->index] : nullptr;
    // The cache is trusted only in the current generation of the globals. A cached absence returns
    // null through slot->value without searching.
    if (slot && (slot->value || slot->absent) && slot->generation == in_.generation) {
        readOnly = slot->readOnly;
        return slot->value;
    }
    KaloValue* found = in_.globals.find(place.name, readOnly);
    // The outcome is remembered, absence included, so later searches from this token skip the
    // global table until the generation changes. Named places have no token and are never cached.
    if (slot) *slot = {found, in_.generation, !found, readOnly};
    return found;
}

// The full name of the variable `token` (the current position): for an array, the name, "::"
// and the key, whose expression follows and is evaluated here.
bool KaloEvaluator::variableName(const KaloToken* token, std::string& name) {
    name = token->text;
    if (Sigil(token) != '&') return true;
    // For an array, the token after the variable is the key expression. It is evaluated here, and
    // pos_ ends after it.
    KaloValue key = step();
    if (!running()) return false;
    name = elementName(token, key);
    return true;
}

std::string_view KaloEvaluator::elementName(const KaloToken* array, const KaloValue& key) {
    // One buffer is reused, so the view returned is overwritten by the next call. Key "x" on &list
    // gives "&list::x".
    elementName_.assign(array->text);
    elementName_.append("::");
    AppendKey(elementName_, key);
    return elementName_;
}

KaloValue KaloEvaluator::readVariable(const KaloToken* token) {
    return Sigil(token) == '&' ? readNamed(token) : readPlain(token);
}

KaloValue KaloEvaluator::readPlain(const KaloToken* token) {
    bool readOnly;
    if (KaloValue* found = find(frame_, placeOf(token), readOnly)) return *found;
    // A missing typed variable comes into being with its type's empty value (0, "", FALSE). It is
    // created in the current frame, or in the globals while frame_ is null. Any other sigil fails.
    switch (Sigil(token)) {
        case '%':
            return *insert(frame_, placeOf(token), KaloValue::number(0));
        case '$':
            return *insert(frame_, placeOf(token), KaloValue::text(std::string()));
        case '@':
            return *insert(frame_, placeOf(token), KaloValue::truth(false));
        default:
            return fail(KaloStatus::kUnknownVariable, token->text);
    }
}

// Reads a variable whose name is built at run time (array elements).
KaloValue KaloEvaluator::readNamed(const KaloToken* token) {
    std::string name;
    // Array elements are never created by reading; a missing element fails and names the full
    // element name.
    if (!variableName(token, name)) return KaloValue::error();
    bool readOnly;
    if (KaloValue* found = find(frame_, named(name), readOnly)) return *found;
    return fail(KaloStatus::kUnknownVariable, name);
}

// A variable its callers have just looked for in vain.
KaloFrame* KaloEvaluator::newFrame() {
    // Frames are kept after their calls end, so this runs only when a call depth is reached for
    // the first time.
    frames_.push_back(std::make_unique<KaloFrame>(program_.names()));
    return frames_.back().get();
}

KaloValue* KaloEvaluator::insert(KaloFrame* frame, const Place& place, const KaloValue& value) {
    KaloValue stored = value;
    // A stored value never keeps a BREAK, CONTINUE or RETURN flag.
    stored.clearFlags();
    // A null frame means the globals, which are kept by name.
    if (!frame) return in_.globals.insert(place.name, std::move(stored));
    if (place.id >= 0) return frame->insert(place.id, std::move(stored));
    return frame->named().insertMissing(place.name, std::move(stored));
}

// assign() after searching everywhere: the frame, then the globals.
KaloValue* KaloEvaluator::assignFound(KaloFrame* frame, const Place& place,
                                      const KaloValue& value) {
    bool readOnly = false;
    KaloValue* found = find(frame, place, readOnly);
    // An existing variable keeps its type. For example, %n holding a number fails when given text.
    if (found && found->type() != value.type()) {
        fail(KaloStatus::kAssignTypeMismatch, place.name);
        return nullptr;
    }
    if (found) {
        // A value found in the prepared globals is read-only, so the one to write is fetched
        // through findWritable before the overwrite.
        if (readOnly) found = in_.globals.findWritable(place.name);
        *found = value;
        found->clearFlags();
        return found;
    }
    // A new variable must match its sigil, since value types are compared directly with sigil
    // characters. For example, creating $name with a number fails; other sigils take any type.
    char sigil = place.name.empty() ? '\0' : place.name[0];
    if ((sigil == '$' || sigil == '%' || sigil == '@') && sigil != value.type()) {
        fail(KaloStatus::kAssignTypeMismatch, place.name);
        return nullptr;
    }
    return insert(frame, place, value);
}

KaloValue KaloEvaluator::zap() {
    if (!advance()) return KaloValue::error();
    const KaloToken* token = pos_;
    std::string name;
    if (!variableName(token, name)) return KaloValue::error();
    const Place place = Sigil(token) == '&' ? named(name) : placeOf(token);
    // The current frame is searched first, and a variable found there is removed only from the
    // frame; otherwise the globals are searched. The removed value is returned.
    if (frame_) {
        KaloValue* mine = place.id >= 0 ? frame_->find(place.id) : frame_->named().find(name);
        if (mine) {
            KaloValue removed = *mine;
            if (place.id >= 0)
                frame_->erase(place.id);
            else
                frame_->named().erase(name);
            return removed;
        }
    }
    bool readOnly;
    KaloValue* found = in_.globals.find(name, readOnly);
    // Zapping a variable that exists nowhere fails the run and names it.
    if (!found) return fail(KaloStatus::kZapMissing, name);
    KaloValue removed = *found;
    in_.globals.erase(name);
    return removed;
}

KaloValue KaloEvaluator::defined() {
    if (!advance()) return KaloValue::error();
    const KaloToken* token = pos_;
    std::string name;
    if (!variableName(token, name)) return KaloValue::error();
    bool readOnly;
    // Uses find() rather than a read, so asking never creates a typed variable.
    return KaloValue::truth(
        find(frame_, Sigil(token) == '&' ? named(name) : placeOf(token), readOnly) != nullptr);
}

KaloValue KaloEvaluator::retype() {
    if (!advance()) return KaloValue::error();
    // The token after RETYPE gives the target type by its sigil. The variable follows it and must
    // be '?' or an array element.
    char type = Sigil(pos_);
    if (!advance()) return KaloValue::error();
    const KaloToken* token = pos_;
    char sigil = Sigil(token);
    if (sigil != '?' && sigil != '&') return fail(KaloStatus::kRetypeNotUnknown);
    std::string name;
    if (!variableName(token, name)) return KaloValue::error();
    bool readOnly;
    KaloValue* found = find(frame_, sigil == '&' ? named(name) : placeOf(token), readOnly);
    if (!found) return fail(KaloStatus::kUnknownVariable, name);
    // A type sigil other than number, text or truth leaves the value unchanged and returns it.
    if (type != KaloValue::kFloat && type != KaloValue::kString && type != KaloValue::kBool)
        return *found;
    if (readOnly) found = in_.globals.findWritable(name);
    *found = found->converted(type);
    return *found;
}

KaloValue KaloEvaluator::global() {
    if (!advance()) return KaloValue::error();
    if (pos_->cls != kBlockBegin) return fail(KaloStatus::kBlockRequired, "GLOBAL");
    KaloFrame* caller = frame_;
    frame_ = nullptr;  // reads create missing names in the global table
    for (;;) {
        const KaloToken* next = peek();
        if (!next) break;
        advance();
        if (next->cls == kBlockEnd) break;
        // With frame_ null, each variable named in the block is read as a global, so missing typed
        // names are created in the global table.
        readVariable(next);
        if (!running()) break;
    }
    // The caller's frame comes back on every exit, including a failure.
    frame_ = caller;
    return running() ? KaloValue() : KaloValue::error();
}

// ---- expressions ----

KaloValue KaloEvaluator::literal(const KaloToken* token) {
    // The value was read when the program was laid out; it is returned as a copy.
    return token->literal;
}

bool KaloEvaluator::knownNumbers(float& a, float& b) {
    const KaloToken* first = pos_->next;
    // The same depth test that step() would make, so the shortcut is taken only where stepping
    // onto the operands would not fail.
    if (!first || !first->next || depth_ >= depthLimit_ || !running()) return false;
    const KaloValue* left = known(first);
    if (!left || !left->isNumber()) return false;
    const KaloValue* right = known(first->next);
    if (!right || !right->isNumber()) return false;
    a = left->number();
    b = right->number();
    // pos_ is left on the right operand, where two steps would leave it. For example, for "+ 2 %x"
    // with %x holding 3, a is 2 and b is 3.
    pos_ = first->next;
    return true;
}

KaloValue KaloEvaluator::compare(int cls) {
    float a, b;
    if (knownNumbers(a, b)) return numbers(cls, a, b);
    // The left operand is evaluated first and may move pos_ across a whole subexpression before
    // the right one is read.
    KaloValue left = step();
    if (!running()) return KaloValue::error();
    KaloValue right = step();
    if (!running()) return KaloValue::error();
    return compared(cls, left, right);
}

KaloValue KaloEvaluator::compared(int cls, const KaloValue& left, const KaloValue& given) {
    KaloValue asBool;
    const KaloValue* right = &given;
    // A truth on the left turns any right operand into a truth with toBool. This is the only case
    // where a comparison crosses types.
    if (left.isBool()) {
        asBool = KaloValue::truth(given.toBool());
        right = &asBool;
    }
    if (left.type() != right->type() || left.type() == KaloValue::kNone)
        return fail(KaloStatus::kCompareTypeMismatch);
    int order;
    if (left.isNumber()) {
        return numbers(cls, left.number(), right->number());
    } else if (left.isText()) {
        // Text compares byte by byte through std::string::compare.
        order = left.text().compare(right->text());
    } else {
        if (cls == kEqual) return KaloValue::truth(left.truth() == right->truth());
        if (cls == kNotEqual) return KaloValue::truth(left.truth() != right->truth());
        // Truths have only equality; ordering them fails.
        return fail(KaloStatus::kBoolOrder);
    }
    switch (cls) {
        case kEqual:
            return KaloValue::truth(order == 0);
        case kNotEqual:
            return KaloValue::truth(order != 0);
        case kGreater:
            return KaloValue::truth(order > 0);
        case kGreaterEqual:
            return KaloValue::truth(order >= 0);
        case kLess:
            return KaloValue::truth(order < 0);
        default:
            return KaloValue::truth(order <= 0);
    }
}

KaloValue KaloEvaluator::arithmetic(int cls) {
    float a, b;
    if (knownNumbers(a, b)) return numbers(cls, a, b);
    KaloValue left = step();
    if (!running()) return KaloValue::error();
    KaloValue right = step();
    if (!running()) return KaloValue::error();
    return combined(cls, std::move(left), right);
}

KaloValue KaloEvaluator::combined(int cls, KaloValue left, const KaloValue& right) {
    switch (left.type()) {
        case KaloValue::kString:
            // Only + applies to text.
            if (cls != kPlus) return fail(KaloStatus::kMathTypeMismatch);
            // Checked before the bytes exist: doubling a text needs no loop to exhaust memory.
            if (in_.textBudgeted() && overTextBudget(left.text().size() + right.text().size()))
                return KaloValue::error();
            // Text is appended as it is, a number as KaloAppendNumber writes it, and a truth
            // through toText.
            if (right.isText()) {
                left.appendText(right.text());
            } else {
                scratch_.clear();
                if (right.isNumber())
                    KaloAppendNumber(scratch_, right.number());
                else
                    scratch_ = right.toText();
                left.appendText(scratch_);
            }
            // left is a copy, so appending changes no variable. Clearing it drops any flag the
            // operand carried.
            left.clearFlags();
            return left;
        case KaloValue::kBool: {
            // The right operand is coerced to a truth whatever its type.
            bool a = left.truth(), b = right.toBool();
            switch (cls) {
                case kAnd:
                    return KaloValue::truth(a && b);
                case kOr:
                    return KaloValue::truth(a || b);
                case kXor:
                    return KaloValue::truth(a != b);
                // Operators other than AND, OR and XOR return the left truth unchanged. For
                // example, TRUE + FALSE yields TRUE.
                default:
                    left.clearFlags();
                    return left;
            }
        }
        case KaloValue::kFloat:
            if (!right.isNumber()) return fail(KaloStatus::kMathTypeMismatch);
            return numbers(cls, left.number(), right.number());
        default:
            return fail(KaloStatus::kMathTypeMismatch);
    }
}

KaloValue KaloEvaluator::moreNumbers(int cls, float a, float b) {
    switch (cls) {
        case kTimes:
            return KaloValue::number(a * b);
        case kDivide:
            // Float division by zero fails the run rather than yielding infinity.
            if (b == 0) return fail(KaloStatus::kDivisionByZero);
            return KaloValue::number(a / b);
        case kRemainder: {
            int32_t x = ToInt32(a), y = ToInt32(b);
            if (y == 0) return fail(KaloStatus::kDivisionByZero);
            // Works on the truncated ints, with the dividend's sign: 7.9 % 2.5 is 7 % 2 = 1, and
            // -7 % 2 is -1. A divisor of -1 gives 0 without dividing, because INT32_MIN % -1
            // overflows.
            return KaloValue::number(y == -1 ? 0.0f : static_cast<float>(x % y));
        }
        case kAnd:
            // Bitwise on the truncated values. For example, 6.7 AND 3 is 6 & 3 = 2.
            return KaloValue::number(static_cast<float>(ToInt32(a) & ToInt32(b)));
        case kOr:
            return KaloValue::number(static_cast<float>(ToInt32(a) | ToInt32(b)));
        case kXor:
            return KaloValue::number(static_cast<float>(ToInt32(a) ^ ToInt32(b)));
        default:
            return KaloValue::number(a);  // "^" yields its left operand
    }
}

KaloValue KaloEvaluator::builtin(int cls) {
    KaloValue v = step();
    if (!running()) return KaloValue::error();
    return applied(cls, v);
}

KaloValue KaloEvaluator::applied(int cls, const KaloValue& v) {
    switch (cls) {
        case kNot:
            return KaloValue::truth(!v.toBool());
        case kNegate:
            if (!v.isNumber()) return fail(KaloStatus::kMathTypeMismatch);
            return KaloValue::number(-v.number());
        case kType:
            return KaloValue::text(std::string_view(TypeName(v.type())));
        case kInt:
            // Truncation toward zero: -2.7 gives -2.
            return KaloValue::number(std::trunc(v.toNumber()));
        case kFloat:
            return v.converted(KaloValue::kFloat);
        case kString:
            return v.converted(KaloValue::kString);
        case kBool:
            return v.converted(KaloValue::kBool);
        case kLength:
            if (!v.isText()) return fail(KaloStatus::kLengthNotText);
            // The length counts bytes, not characters.
            return KaloValue::number(static_cast<float>(v.text().size()));
        case kRandomSeed: {
            float seed = v.toNumber();
            // The seed is truncated and then reinterpreted as unsigned, so -1 seeds 4294967295.
            // The number given, not the truncated one, is returned.
            in_.seedRandom(static_cast<uint32_t>(ToInt32(seed)));
            return KaloValue::number(seed);
        }
        case kRnd: {
            int32_t n = ToInt32(v.toNumber());
            int value = in_.nextRandom();
            // RND(0) has nothing to choose from: it yields 0 (the sequence still advances).
            return KaloValue::number(n == 0 ? 0.0f : static_cast<float>(value % n));
        }
        case kHtml:
        case kJson: {
            std::string shown = v.isText() ? std::string() : v.toText();  // as PRINT shows it
            const std::string_view text = v.isText() ? std::string_view(v.text()) : shown;
            // Checked on the input before escaping, then checked again once the escaped text
            // exists; escaping can make it up to six times longer (one '"' becomes "&quot;").
            if (overTextBudget(text.size())) return KaloValue::error();
            KaloValue escaped = KaloValue::text(cls == kHtml ? EscapeHtml(text) : EscapeJson(text));
            if (overTextBudget(0)) return KaloValue::error();
            return escaped;
        }
        case kPhrase: {
            std::string shown = v.isText() ? std::string() : v.toText();
            const std::string_view text = v.isText() ? std::string_view(v.text()) : shown;
            // The phrase table belongs to the prepared globals. Without them, or without an entry,
            // the text comes back unchanged.
            const KaloGlobals* prepared = in_.globals.base();
            const std::string* found = prepared ? prepared->phrase(text) : nullptr;
            return KaloValue::text(found ? *found : std::string(text));
        }
        default: {  // UPPER, LOWER
            if (!v.isText()) return fail(KaloStatus::kCaseNotText);
            if (overTextBudget(v.text().size())) return KaloValue::error();
            std::string text(v.text());
            for (char& c : text) {
                // Only ASCII letters change; other bytes, including UTF-8 sequences, are kept.
                if (cls == kUpper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
                if (cls == kLower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            }
            return KaloValue::text(std::move(text));
        }
    }
}

KaloValue KaloEvaluator::substr() {
    // The three operands follow in order: text, start, length.
    KaloValue text = step();
    if (!running()) return KaloValue::error();
    KaloValue start = step();
    if (!running()) return KaloValue::error();
    KaloValue length = step();
    if (!running()) return KaloValue::error();
    return substring(text, start, length);
}

KaloValue KaloEvaluator::substring(const KaloValue& text, const KaloValue& start,
                                   const KaloValue& length) {
    if (!text.isText() || !start.isNumber() || !length.isNumber())
        return fail(KaloStatus::kSubstrArguments);
    // Out-of-range positions are clamped: a START below 0 counts as 0, and whatever lies past
    // the end of the text is not there.
    int64_t size = static_cast<int64_t>(text.text().size());
    // For "hello" (size 5), start -2 and length 10 give from 0 and count 5, so the result is
    // "hello". Start 3 and length 10 give "lo". The 64-bit arithmetic keeps size - from free of
    // overflow.
    int64_t from = std::clamp<int64_t>(ToInt32(start.number()), 0, size);
    int64_t count = std::clamp<int64_t>(ToInt32(length.number()), 0, size - from);
    // The budget is charged for the bytes copied, after clamping.
    if (overTextBudget(static_cast<size_t>(count))) return KaloValue::error();
    return KaloValue::text(text.text().substr(from, count));
}
