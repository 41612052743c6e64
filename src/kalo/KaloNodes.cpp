// Evaluation of translated nodes. Each does what the walk does on stepping onto the node's
// token, in the same order, with the same checks; where the walk would report an error, the
// position is first set to where the walk would stand, so the report names the same line.

#include <new>
#include <string>

#include "kalo/KaloEvaluator.h"

using namespace KaloClass;

namespace {

// Counts the nesting while a node's operands are evaluated, as a step does.
struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(++d) {}
    ~Nesting() { --depth; }
};

}  // namespace

KaloValue KaloEvaluator::execute(KaloNode* node) {
    KaloValue value = evaluate(node);
    // A value that leaves early has put the position where it leaves from.
    if (value.flags() == 0) pos_ = node->last;
    return value;
}

// The number a node yields when it can be had without any effect: a number literal or variable
// at hand, or arithmetic on two of them that cannot fail. False leaves the node to evaluate().
// The caller sees that the node's evaluation would not nest too deep.
inline bool KaloEvaluator::numberAtHand(const KaloNode* node, float& number) const {
    if (!node->leafArithmetic) {
        const KaloValue* leaf = leafValue(node);
        number = leaf ? leaf->number() : 0;
        return leaf && leaf->isNumber();
    }
    const KaloValue* left = leafValue(node->a);
    if (!left || !left->isNumber()) return false;
    const KaloValue* right = leafValue(node->b);
    if (!right || !right->isNumber()) return false;
    const float a = left->number(), b = right->number();
    number = node->cls == kPlus ? a + b : node->cls == kMinus ? a - b : a * b;
    return true;
}

// A block's value as evaluate() gives it, without a call of its own for a block of one statement
// (an assignment taken straight to its work when no check of the nesting can fail).
inline KaloValue KaloEvaluator::evaluateBlock(KaloNode* block) {
    KaloNode* statement = block->single;
    if (!statement || depth_ >= depthLimit_) return evaluate(block);
    Nesting nesting(depth_);
    if (statement->cls == kSet && depth_ < depthLimit_) return executeSet(statement);
    return nodeWork(statement);
}

// Kept small, so that the nodes' mutual recursion costs little; the work is in the functions it
// calls, which are kept out of it.
KaloValue KaloEvaluator::evaluate(KaloNode* node) {
    return nodeWork(node);
}

// evaluate()'s body, taken in line where nodes nest most (blocks, operands, RETURN, a call's
// body): one call fewer per node.
inline KaloValue KaloEvaluator::nodeWork(KaloNode* node) {
    if (depth_ >= depthLimit_) [[unlikely]]
        return tooDeep(node);
    switch (node->cls) {
        case kLiteral:
            return *node->constant;
        case kVariable:
            if (const KaloValue* value = leafValue(node)) return *value;
            return executeVariable(node);
        case kBreak:
        case kContinue: {
            pos_ = node->token;
            KaloValue value;
            value.setFlags(node->cls == kBreak ? KaloValue::kBreak : KaloValue::kContinue);
            return value;
        }
        case kBlockBegin:
            return executeBlock(node);
        case kIf:
            return executeIf(node);
        case kWhile:
            return executeWhile(node);
        case kFor:
            return executeFor(node);
        case kIdentifier:
            return executeCall(node);
        case kSet:
            return executeSet(node);
        case kPrint:
        case kPrintln:
            return executePrint(node);
        case kReturn:
            return executeReturn(node);
        default:
            return executeOperator(node);
    }
}

KaloValue KaloEvaluator::tooDeep(KaloNode* node) {
    return failAt(node->token, KaloStatus::kTooDeep, std::to_string(depthLimit_));
}

KaloValue KaloEvaluator::executeVariable(KaloNode* node) {
    if (!node->a) {
        pos_ = node->token;
        return readPlain(node->token);
    }
    Nesting nesting(depth_);
    KaloValue key = evaluate(node->a);
    if (!running()) return KaloValue::error();
    const std::string_view name = elementName(node->token, key);
    bool readOnly;
    if (KaloValue* found = find(frame_, named(name), readOnly)) return *found;
    return failAt(node->a->last, KaloStatus::kUnknownVariable, name);
}

KaloValue KaloEvaluator::executeOperator(KaloNode* node) {
    const int cls = node->cls;
    Nesting nesting(depth_);
    if (node->b && !node->c) {  // a binary operator
        if (depth_ < depthLimit_) {
            const KaloValue* left = leafValue(node->a);
            const KaloValue* right = left && left->isNumber() ? leafValue(node->b) : nullptr;
            if (right && right->isNumber()) {
                pos_ = node->b->last;
                return numbers(cls, left->number(), right->number());
            }
        }
        KaloValue left = nodeWork(node->a);
        if (!running()) return KaloValue::error();
        KaloValue right = nodeWork(node->b);
        if (!running()) return KaloValue::error();
        pos_ = node->b->last;
        if (left.isNumber() && right.isNumber()) return numbers(cls, left.number(), right.number());
        if (cls <= kLessEqual) return compared(cls, left, right);
        return combined(cls, std::move(left), right);
    }
    KaloValue first = evaluate(node->a);
    if (!running()) return KaloValue::error();
    if (cls != kSubstr) {
        pos_ = node->a->last;
        return applied(cls, first);
    }
    KaloValue start = evaluate(node->b);
    if (!running()) return KaloValue::error();
    KaloValue length = evaluate(node->c);
    if (!running()) return KaloValue::error();
    pos_ = node->c->last;
    return substring(first, start, length);
}

KaloValue KaloEvaluator::executeReturn(KaloNode* node) {
    Nesting nesting(depth_);
    // A value at hand is copied once, flagged where it lies.
    const KaloValue* leaf = depth_ < depthLimit_ ? leafValue(node->a) : nullptr;
    // One result, built where the caller wants it.
    KaloValue value = leaf ? *leaf : nodeWork(node->a);
    if (!running()) {
        value = KaloValue::error();
    } else {
        if (value.flags() == 0) pos_ = node->a->last;
        value.setFlags(KaloValue::kReturn);
    }
    return value;
}

// A comparison of two numbers at hand, as numberAtHand() gives a number.
bool KaloEvaluator::truthAtHand(const KaloNode* node, bool& truth) const {
    if (node->cls < kEqual || node->cls > kLessEqual || !node->b) return false;
    const KaloValue* left = leafValue(node->a);
    if (!left || !left->isNumber()) return false;
    const KaloValue* right = leafValue(node->b);
    if (!right || !right->isNumber()) return false;
    truth = holds(node->cls, left->number(), right->number());
    return true;
}

KaloValue KaloEvaluator::executeBlock(KaloNode* node) {
    Nesting nesting(depth_);
    KaloNode* const* statement = node->list.data();
    KaloNode* const* end = statement + node->list.size();
    // The last statement's value is the block's, built where the caller wants it.
    KaloValue value = nodeWork(*statement);
    while (++statement != end && value.flags() == 0 && running()) value = nodeWork(*statement);
    return value;
}

KaloValue KaloEvaluator::executeIf(KaloNode* node) {
    Nesting nesting(depth_);
    if (condition(node->a)) {
        KaloValue value = evaluateBlock(node->b);
        if (!running()) return KaloValue::error();
        if (value.flags() != 0) {
            // Left early: an ELSE right after where it left is skipped, as the walk does.
            const KaloToken* next = peek();
            if (!next) return KaloValue::error();
            if (next->cls == kElse) {
                pos_ = next;
                if (!skipBlock()) return KaloValue::error();
            }
        }
        return value;
    }
    if (!running()) return KaloValue::error();
    if (!node->c) return KaloValue::truth(false);
    return evaluateBlock(node->c);
}

// Whether a condition holds; false also when its evaluation stopped the run.
bool KaloEvaluator::condition(KaloNode* node) {
    bool truth;
    if (depth_ + 1 < depthLimit_ && truthAtHand(node, truth)) return truth;
    return evaluate(node).toBool() && running();
}

KaloValue KaloEvaluator::executeWhile(KaloNode* node) {
    Nesting nesting(depth_);
    bool holds = condition(node->a);
    KaloValue last = KaloValue::truth(false);
    while (holds) {
        if (cancelled()) return KaloValue::error();
        KaloValue value = evaluateBlock(node->b);
        if (!running()) return KaloValue::error();
        if (value.flags() & KaloValue::kReturn) return value;
        // The condition is evaluated once more even before a BREAK leaves.
        holds = condition(node->a);
        if (!running()) return KaloValue::error();
        if (value.flags() & KaloValue::kBreak) {
            value.clearFlags();
            return value;
        }
        last = std::move(value);
    }
    if (!running()) return KaloValue::error();
    last.clearFlags();
    return last;
}

KaloValue KaloEvaluator::executeFor(KaloNode* node) {
    Nesting nesting(depth_);
    const KaloToken* variable = node->variable;
    const KaloToken* start = node->mark;
    pos_ = variable;
    if (!assign(frame_, placeOf(variable), KaloValue::number(0))) return KaloValue::error();
    KaloValue from = evaluate(node->a);
    if (!running()) return KaloValue::error();
    KaloValue to = evaluate(node->b);
    if (!running()) return KaloValue::error();
    KaloValue by = KaloValue::number(1);
    if (node->c) {
        by = evaluate(node->c);
        if (!running()) return KaloValue::error();
    }
    pos_ = start;
    if (!from.isNumber() || !to.isNumber() || !by.isNumber())
        return fail(KaloStatus::kForArgumentsNotNumbers);
    if (!assign(frame_, placeOf(variable), from)) return KaloValue::error();
    const float end = to.number(), increment = by.number();
    // The frame stays the same from pass to pass (a call or GLOBAL inside restores it).
    KaloFrame* const frame = frame_;
    KaloValue last = KaloValue::number(0);
    // The variable is read afresh for every test: the body may change it. A number counter
    // outside the prepared globals is stepped in place, and the test takes it from there.
    float x;
    KaloValue* counter = frame ? frame->find(node->id) : nullptr;
    bool counted = counter && counter->isNumber();
    if (counted) x = counter->number();
    for (;;) {
        if (!counted) {
            pos_ = start;
            if (!readLoopVariable(variable, x)) return KaloValue::error();
        }
        if (!(increment > 0 ? x <= end : x >= end)) break;
        if (cancelled()) return KaloValue::error();
        // The pass's value is built where the last one was, instead of being moved there.
        last.~KaloValue();
        new (&last) KaloValue(evaluateBlock(node->body));
        if (!running()) return KaloValue::error();
        if (last.flags() & KaloValue::kReturn) return last;
        if (last.flags() & KaloValue::kBreak) break;
        counter = frame ? frame->find(node->id) : nullptr;
        counted = counter && counter->isNumber();
        if (counted) {
            x = counter->number() + increment;
            counter->setNumber(x);
            continue;
        }
        pos_ = start;
        if (!stepLoopVariable(variable, increment)) return KaloValue::error();
    }
    last.clearFlags();
    return last;
}

KaloValue KaloEvaluator::executeCall(KaloNode* node) {
    Nesting nesting(depth_);
    return callWork(node);
}

KaloValue KaloEvaluator::callNode(KaloNode* node) {
    return callWork(node);
}

// Runs a function's body, the block after `last` (its head's last token), in `frame`: its
// translation `code` when it has one. The caller's position and frame are restored after.
KaloValue KaloEvaluator::callBody(const KaloToken* last, KaloFrame* frame, KaloNode* code) {
    return bodyWork(last, frame, code);
}

inline KaloValue KaloEvaluator::bodyWork(const KaloToken* last, KaloFrame* frame, KaloNode* code) {
    const KaloToken* back = pos_;
    KaloFrame* caller = frame_;
    frame_ = frame;
    // A translated body runs straight away; anything else takes a step. Where the body leaves
    // the position does not matter: the caller's is restored.
    const bool translated = code && running();
    pos_ = translated ? last->next : last;
    // One result, built where the caller wants it.
    KaloValue result = translated ? nodeWork(code) : step();
    frame_ = caller;
    pos_ = back;
    if (!running())
        result = KaloValue::error();
    else if (!(result.flags() & KaloValue::kReturn))
        result = KaloValue();
    else
        result.clearFlags();
    return result;
}

KaloValue KaloEvaluator::callWork(KaloNode* node) {
    if (cancelled()) return KaloValue::error();
    CallFrame local(*this);
    const KaloToken* parameter = node->label;
    for (KaloNode* argument : node->list) {
        parameter = parameter->next;
        // Evaluated in the caller's frame; a number at hand goes straight into its parameter.
        float number;
        if (depth_ + 1 < depthLimit_ && numberAtHand(argument, number)) {
            if (!running()) return KaloValue::error();
            pos_ = argument->last;
            if (!assignNumber(local.frame, placeOf(parameter), number)) return KaloValue::error();
            continue;
        }
        KaloValue value = evaluate(argument);
        if (!running()) return KaloValue::error();
        pos_ = argument->last;
        if (!assign(local.frame, placeOf(parameter), value)) return KaloValue::error();
    }
    // The body's translation, once made, is remembered on the call.
    if (!node->body && node->mark->next) node->body = translator_.code(node->mark->next);
    return bodyWork(node->mark, local.frame, node->body);
}

KaloValue KaloEvaluator::executeSet(KaloNode* node) {
    // A number variable of this frame given arithmetic on numbers at hand: no value is built.
    KaloValue* mine = node->id >= 0 && frame_ ? frame_->find(node->id) : nullptr;
    float number;
    if (mine && mine->isNumber() && depth_ + 1 < depthLimit_ && numberAtHand(node->b, number)) {
        mine->setNumber(number);
        return KaloValue::number(number);
    }
    return executeAssignment(node);
}

KaloValue KaloEvaluator::executeAssignment(KaloNode* node) {
    Nesting nesting(depth_);
    std::string name;
    if (node->a) {
        KaloValue key = evaluate(node->a);
        if (!running()) return KaloValue::error();
        name = elementName(node->variable, key);
    }
    KaloValue value = evaluate(node->b);
    if (!running()) return KaloValue::error();
    pos_ = node->b->last;
    if (!assign(frame_, node->a ? named(name) : placeOf(node->variable), value))
        return KaloValue::error();
    value.clearFlags();
    return value;
}

KaloValue KaloEvaluator::executePrint(KaloNode* node) {
    Nesting nesting(depth_);
    KaloValue last = KaloValue::truth(false);
    for (KaloNode* item : node->list) {
        last = evaluate(item);
        if (!running()) return KaloValue::error();
        show(last);
    }
    if (node->cls == kPrintln) (*in_.output).write("\n");
    last.clearFlags();
    return last;
}
