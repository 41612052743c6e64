// The evaluator's statements: blocks, SET, IF, the three loops and calls of user functions.

#include "kalo/KaloEvaluator.h"

using namespace KaloClass;

// Steps one statement at a time and stops when the next token is the closing "]", leaving pos_ on
// it and returning the last statement's value. A flagged value ends the block at once, with pos_
// wherever that statement left it.
KaloValue KaloEvaluator::block() {
    for (;;) {
        KaloValue value = step();
        if (!running()) return KaloValue::error();
        if (value.flags() != 0) return value;  // the construct that handles it repositions
        const KaloToken* next = peek();
        if (!next) return KaloValue::error();
        if (next->cls == kBlockEnd) {
            pos_ = next;
            return value;
        }
    }
}

KaloValue KaloEvaluator::set() {
    if (!advance()) return KaloValue::error();
    const KaloToken* variable = pos_;
    std::string name;  // array elements only: a plain variable is named by its token
    // Only a "&" sigil marks an array element, whose name is built into `name` (variableName fails
    // the run on error); other variables keep their token's numbered place.
    bool array = !variable->text.empty() && variable->text[0] == '&';
    if (array && !variableName(variable, name)) return KaloValue::error();
    if (!advance()) return KaloValue::error();  // the ":=", not examined
    KaloValue value = step();
    if (!running()) return KaloValue::error();
    // Because the value is returned, SET can itself serve as an expression. Its flags are cleared
    // after assigning so that a flagged right-hand side does not end the enclosing block.
    if (!assign(frame_, array ? named(name) : placeOf(variable), value)) return KaloValue::error();
    value.clearFlags();
    return value;
}

KaloValue KaloEvaluator::ifStatement() {
    KaloValue condition = step();
    if (!running()) return KaloValue::error();
    if (!advance()) return KaloValue::error();
    if (pos_->cls != kThen) return fail(KaloStatus::kThenMissing);
    const KaloToken* next;
    // The true branch runs its block through step and then skips an ELSE block. The false branch
    // skips the THEN block without checking for "[" first; with no ELSE, the IF yields FALSE.
    if (condition.toBool()) {
        if (!(next = peek())) return KaloValue::error();
        if (next->cls != kBlockBegin) return fail(KaloStatus::kBlockRequired, "IF");
        KaloValue value = step();
        if (!running()) return KaloValue::error();
        if (!(next = peek())) return KaloValue::error();
        if (next->cls == kElse) {
            pos_ = next;
            if (!skipBlock()) return KaloValue::error();
        }
        return value;
    }
    if (!skipBlock()) return KaloValue::error();
    if (!(next = peek())) return KaloValue::error();
    if (next->cls != kElse) return KaloValue::truth(false);
    pos_ = next;
    if (!(next = peek())) return KaloValue::error();
    if (next->cls != kBlockBegin) return fail(KaloStatus::kBlockRequired, "IF");
    return step();
}

KaloValue KaloEvaluator::whileLoop() {
    // `start` is the WHILE token. Resetting pos_ to it and stepping again re-evaluates the
    // condition, and advancing then lands on DO, just before the body.
    const KaloToken* start = pos_;
    KaloValue condition = step();
    if (!running()) return KaloValue::error();
    if (!advance()) return KaloValue::error();
    if (pos_->cls != kDo) return fail(KaloStatus::kDoMissing);
    const KaloToken* next = peek();
    if (!next) return KaloValue::error();
    if (next->cls != kBlockBegin) return fail(KaloStatus::kBlockRequired, "WHILE");
    KaloValue last = KaloValue::truth(false);
    // A false first condition runs no body; the loop skips the block and returns FALSE. A CONTINUE
    // needs no handling here, because pos_ is reset to `start` after every pass either way.
    while (condition.toBool()) {
        if (cancelled()) return KaloValue::error();
        KaloValue value = step();
        if (!running()) return KaloValue::error();
        if (value.flags() & KaloValue::kReturn) return value;
        pos_ = start;
        condition = step();
        if (!running() || !advance()) return KaloValue::error();
        // A BREAK leaves the body part-way, with pos_ already reset to the condition. The loop
        // therefore evaluates the condition once more and then skips the whole block.
        if (value.flags() & KaloValue::kBreak) {
            // The condition was evaluated once more before the loop is left.
            if (!skipBlock()) return KaloValue::error();
            value.clearFlags();
            return value;
        }
        last = std::move(value);
    }
    if (!skipBlock()) return KaloValue::error();
    last.clearFlags();
    return last;
}

KaloValue KaloEvaluator::doLoop() {
    // The construct is DO [ body ] WHILE condition DO, and `start` is its first DO. Resetting pos_
    // here before each pass lets step run the block again.
    const KaloToken* start = pos_;
    const KaloToken* next = peek();
    if (!next) return KaloValue::error();
    if (next->cls != kBlockBegin) return fail(KaloStatus::kBlockRequired, "DO");
    KaloValue value;
    for (;;) {
        if (cancelled()) return KaloValue::error();
        pos_ = start;
        value = step();
        if (!running()) return KaloValue::error();
        if (value.flags() & KaloValue::kReturn) return value;
        if (value.flags() & KaloValue::kBreak) break;
        // A CONTINUE leaves pos_ inside the body. Returning to `start` and skipping the block puts
        // pos_ on the "]" so that the WHILE can follow.
        if (value.flags() & KaloValue::kContinue) {
            pos_ = start;
            if (!skipBlock()) return KaloValue::error();
        }
        if (!advance()) return KaloValue::error();  // the WHILE, not examined
        KaloValue condition = step();
        if (!running()) return KaloValue::error();
        if (!condition.toBool()) break;
    }
    value.clearFlags();
    // The first DO after the current position closes the construct (after a BREAK, that may be
    // the DO of a loop inside the block).
    do {
        if (!advance()) return KaloValue::error();
    } while (pos_->cls != kDo);
    return value;
}

KaloValue KaloEvaluator::forLoop() {
    if (!advance()) return KaloValue::error();
    const KaloToken* variable = pos_;
    // Only "%" and "?" variables count. The variable is set to 0 before the range is evaluated, so
    // FROM, TO and STEP expressions that read it see 0.
    if (variable->text[0] != '%' && variable->text[0] != '?')
        return fail(KaloStatus::kForVariableType);
    if (!assign(frame_, placeOf(variable), KaloValue::number(0))) return KaloValue::error();
    if (!advance()) return KaloValue::error();
    if (pos_->cls != kAssignMark) return fail(KaloStatus::kForAssignMissing);
    KaloValue from = step();
    if (!running() || !advance()) return KaloValue::error();
    if (pos_->cls != kTo) return fail(KaloStatus::kForToMissing);
    KaloValue to = step();
    if (!running()) return KaloValue::error();
    const KaloToken* next = peek();
    if (!next) return KaloValue::error();
    // Without STEP the increment is 1.
    KaloValue by = KaloValue::number(1);
    if (next->cls == kStep) {
        pos_ = next;
        by = step();
        if (!running() || !(next = peek())) return KaloValue::error();
    }
    if (next->cls != kBlockBegin) return fail(KaloStatus::kBlockRequired, "FOR");
    if (!from.isNumber() || !to.isNumber() || !by.isNumber())
        return fail(KaloStatus::kForArgumentsNotNumbers);
    const KaloToken* start = pos_;
    if (!assign(frame_, placeOf(variable), from)) return KaloValue::error();
    const float end = to.number(), increment = by.number();
    KaloValue last = KaloValue::number(0);
    for (;;) {
        // The variable is read afresh for every test: the body may change it.
        float x;
        if (!readLoopVariable(variable, x)) return KaloValue::error();
        // A positive increment counts up while x <= end, and any other value counts down while x
        // >= end. For example, FROM 1 TO 3 runs the body with 1, 2 and 3 and stops at 4. An
        // increment of 0 takes the x >= end test.
        if (!(increment > 0 ? x <= end : x >= end)) break;
        if (cancelled()) return KaloValue::error();
        KaloValue value = step();
        if (!running()) return KaloValue::error();
        if (value.flags() & KaloValue::kReturn) return value;
        // pos_ returns to just before the block, so the next step runs the body again, or
        // skipBlock passes over it.
        pos_ = start;
        if (value.flags() & KaloValue::kBreak) {
            if (!skipBlock()) return KaloValue::error();
            value.clearFlags();
            return value;
        }
        last = std::move(value);
        if (!stepLoopVariable(variable, increment)) return KaloValue::error();
    }
    if (!skipBlock()) return KaloValue::error();
    last.clearFlags();
    return last;
}

// Adds FOR's step to its variable: a number counter outside the prepared globals in place,
// anything else read and assigned as SET would (the body may have zapped or retyped it).
bool KaloEvaluator::stepLoopVariable(const KaloToken* variable, float increment) {
    bool readOnly;
    KaloValue* counter = find(frame_, placeOf(variable), readOnly);
    // The number is changed in place only when find gives a writable number. Otherwise the value
    // is read and assigned as a new number, which can fail the run.
    if (counter && counter->isNumber() && !readOnly) {
        counter->setNumber(counter->number() + increment);
        return true;
    }
    float x;
    return readLoopVariable(variable, x) &&
           assign(frame_, placeOf(variable), KaloValue::number(x + increment));
}

// Reads FOR's variable as a number (a body may have zapped or retyped it).
bool KaloEvaluator::readLoopVariable(const KaloToken* token, float& number) {
    bool readOnly;
    const KaloValue* found = find(frame_, placeOf(token), readOnly);
    KaloValue read;
    // find gives null when the variable has no place here. readVariable then supplies it, and a
    // failed read returns false with the run already stopped.
    if (!found) {
        read = readVariable(token);
        if (!running()) return false;
        found = &read;
    }
    if (!found->isNumber()) {
        fail(KaloStatus::kForArgumentsNotNumbers);
        return false;
    }
    number = found->number();
    return true;
}

KaloValue KaloEvaluator::call(const KaloToken* token) {
    if (cancelled()) return KaloValue::error();
    const KaloToken* head = token->function;
    // `function` is the label token resolved when the program was prepared; a call whose text
    // names no label fails with the call's text.
    if (!head) return fail(KaloStatus::kUnknownFunction, token->text);
    CallFrame local(*this);
    const KaloToken* last = head;
    // The function's parameters are the variable tokens that directly follow its label. Each
    // argument is evaluated by step while frame_ is still the caller's, then assigned into the new
    // frame.
    for (const KaloToken* parameter = head->next; parameter && parameter->cls == kVariable;
         parameter = parameter->next) {
        KaloValue argument = step();  // in the caller's frame
        if (!running()) return KaloValue::error();
        if (!assign(local.frame, placeOf(parameter), argument)) return KaloValue::error();
        last = parameter;
    }
    // The body starts after the last parameter, or directly after the label when there are none.
    // When nothing follows, callBody receives null code instead of a translation.
    const KaloToken* body = last->next;
    return callBody(last, local.frame, body ? translator_.code(body) : nullptr);
}
