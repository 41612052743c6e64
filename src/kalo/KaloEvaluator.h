#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kalo/KaloFrame.h"
#include "kalo/KaloNode.h"
#include "kalo/KaloProgram.h"
#include "kalo/KaloRunState.h"
#include "kalo/KaloToken.h"
#include "kalo/KaloTranslator.h"
#include "kalo/KaloValue.h"

// The text as the inside of a JSON string (KALO's JSON): backslash, quote and control characters
// escaped, and < > & written as \u003c \u003e \u0026 so the text is also safe inside an HTML
// <script>.
std::string EscapeJson(std::string_view text);

// Walks a laid-out token list, evaluating as it goes. Every evaluation step advances to the next
// token and acts on its class; expressions, statements and calls nest on the machine stack up to
// the interpreter's depth limit. Once the run's status leaves 2 every step yields the error value
// and does nothing else.
//
// The walk defines what a program does. A token stepped onto a second time is translated into a
// tree of nodes (KaloNode) that does exactly what the walk would, down to the position it leaves
// and the line an error reports, without reading the tokens again; the walk and the nodes call
// each other freely.
class KaloEvaluator {
public:
    KaloEvaluator(KaloRunState& state, const KaloProgram& program);
    ~KaloEvaluator();
    KaloEvaluator(const KaloEvaluator&) = delete;
    KaloEvaluator& operator=(const KaloEvaluator&) = delete;

    // Runs the last \START block if there is one, else the top-level statements until the run
    // stops.
    void run();

private:
    // Positions.
    KaloValue step();
    [[gnu::always_inline]] inline KaloValue dispatch(const KaloToken* token);  // step's body
    [[gnu::always_inline]] inline KaloValue expression(const KaloToken* token);
    static KaloValue flagged(uint8_t flag);  // BREAK, CONTINUE
    KaloValue returnStatement();
    bool advance();
    const KaloToken* peek();
    bool skipBlock();
    bool skipFunction();
    KaloValue fail(int code, std::string_view argument = {});
    KaloValue failAt(const KaloToken* where, int code, std::string_view argument = {}) {
        pos_ = where;
        return fail(code, argument);
    }
    bool running() const { return in_.running(); }

    // Variables. A frame of null stands for the globals.
    struct Place {
        std::string_view name;
        int id = -1;                       // the name's id in frames; -1: kept by name
        const KaloToken* token = nullptr;  // remembers where the name was found among the globals
    };
    static Place placeOf(const KaloToken* token) { return {token->text, token->nameId, token}; }
    static Place named(std::string_view name) { return {name, -1, nullptr}; }
    KaloValue* find(KaloFrame* frame, const Place& place, bool& readOnly);
    // The value of a token that needs no evaluation: a literal already read, or a plain variable
    // in the current frame or still where it was last found among the globals. Null when the
    // token must be evaluated.
    const KaloValue* known(const KaloToken* token) const {
        if (token->cls == KaloClass::kLiteral) return &token->literal;
        if (token->cls != KaloClass::kVariable || token->nameId < 0) return nullptr;
        return variableAtHand(token);
    }
    const KaloValue* variableAtHand(const KaloToken* token) const {
        if (frame_)
            if (const KaloValue* mine = frame_->find(token->nameId)) return mine;
        const GlobalSlot& slot = slots_[token->index];
        return slot.value && slot.generation == in_.generation ? slot.value : nullptr;
    }
    // Moves past both operands of a binary operator when they are numbers that need no
    // evaluation; false (the position unchanged) when either must be evaluated.
    bool knownNumbers(float& a, float& b);
    KaloValue* insert(KaloFrame* frame, const Place& place, const KaloValue& value);
    // Gives a variable its value as SET does: null (the run failed) when the types differ.
    KaloValue* assign(KaloFrame* frame, const Place& place, const KaloValue& value) {
        // The common cases without a search: a variable of the frame that keeps its type is
        // overwritten in place, and one known to be nowhere yet (a parameter, say) is added.
        if (frame && place.id >= 0) {
            KaloValue* mine = frame->find(place.id);
            if (mine && mine->type() == value.type()) {
                *mine = value;
                mine->clearFlags();
                return mine;
            }
            const KaloToken* token = place.token;
            if (!mine && token && slots_[token->index].absent &&
                slots_[token->index].generation == in_.generation &&
                (place.name[0] == value.type() || place.name[0] == '?'))
                return frame->insert(place.id, value);
        }
        return assignFound(frame, place, value);
    }
    KaloValue* assignFound(KaloFrame* frame, const Place& place, const KaloValue& value);
    // assign() of a number, without building a value in the common cases.
    bool assignNumber(KaloFrame* frame, const Place& place, float number) {
        if (frame && place.id >= 0) {
            KaloValue* mine = frame->find(place.id);
            if (mine && mine->isNumber()) {
                mine->setNumber(number);
                return true;
            }
            const KaloToken* token = place.token;
            if (!mine && token && slots_[token->index].absent &&
                slots_[token->index].generation == in_.generation &&
                (place.name[0] == KaloValue::kFloat || place.name[0] == '?')) {
                frame->insertNumber(place.id, number);
                return true;
            }
        }
        return assignFound(frame, place, KaloValue::number(number)) != nullptr;
    }
    bool variableName(const KaloToken* token, std::string& name);
    KaloValue readVariable(const KaloToken* token);
    KaloValue readPlain(const KaloToken* token);
    KaloValue readNamed(const KaloToken* token);
    bool readLoopVariable(const KaloToken* token, float& number);
    bool stepLoopVariable(const KaloToken* variable, float increment);
    KaloValue zap();
    KaloValue defined();
    KaloValue retype();
    KaloValue global();
    // The element's name, valid until the next call (built in one buffer, so that a long name
    // costs no allocation).
    std::string_view elementName(const KaloToken* array, const KaloValue& key);
    KaloFrame* enterFrame() {
        if (++calls_ == frames_.size()) [[unlikely]]
            return newFrame();
        return frames_[calls_].get();
    }
    [[gnu::noinline]] KaloFrame* newFrame();  // the first call this deep
    // The frame of one call, left when the call ends; a comparison made by SORT ... BY runs in
    // the SORT statement's frame instead.
    class CallFrame {
    public:
        explicit CallFrame(KaloEvaluator& evaluator)
            : frame(evaluator.sorting_ ? evaluator.sortFrame_ : evaluator.enterFrame()),
              evaluator_(evaluator),
              own_(!evaluator.sorting_) {}
        ~CallFrame() {
            if (!own_) return;
            // Frames are reused: the next call at this depth finds this one empty.
            frame->clear();
            --evaluator_.calls_;
        }
        KaloFrame* const frame;

    private:
        KaloEvaluator& evaluator_;
        const bool own_;
    };

    // Expressions.
    KaloValue literal(const KaloToken* token);
    KaloValue compare(int cls);
    KaloValue compared(int cls, const KaloValue& left, const KaloValue& right);
    KaloValue arithmetic(int cls);
    KaloValue combined(int cls, KaloValue left, const KaloValue& right);
    // A binary operator on two numbers; kept where it is called, the rarer ones apart.
    KaloValue numbers(int cls, float a, float b) {
        using namespace KaloClass;
        if (cls <= kLessEqual) return KaloValue::truth(holds(cls, a, b));
        if (cls == kPlus) return KaloValue::number(a + b);
        if (cls == kMinus) return KaloValue::number(a - b);
        return moreNumbers(cls, a, b);
    }
    KaloValue moreNumbers(int cls, float a, float b);
    // A comparison (== to <=) of two numbers.
    static bool holds(int cls, float a, float b) {
        using namespace KaloClass;
        switch (cls) {
            case kEqual:
                return a == b;
            case kNotEqual:
                return a != b;
            case kGreater:
                return a > b;
            case kGreaterEqual:
                return a >= b;
            case kLess:
                return a < b;
            default:
                return a <= b;
        }
    }
    KaloValue builtin(int cls);
    KaloValue applied(int cls, const KaloValue& operand);  // a one-operand built-in's result
    // Fails the run when `more` bytes of text would take it past its budget. Asked wherever text
    // is made larger or copied (+, the one-operand built-ins, SUBSTR), not on every loop pass.
    bool overTextBudget(size_t more) {
        if (!in_.overTextBudget(more)) return false;
        fail(KaloStatus::kTextBudget, in_.textBudgetText());
        return true;
    }
    KaloValue substr();
    KaloValue substring(const KaloValue& text, const KaloValue& start, const KaloValue& length);

    // Statements.
    KaloValue block();
    KaloValue set();
    KaloValue ifStatement();
    KaloValue whileLoop();
    KaloValue doLoop();
    KaloValue forLoop();
    KaloValue call(const KaloToken* token);
    KaloValue callBody(const KaloToken* last, KaloFrame* frame, KaloNode* code);
    [[gnu::always_inline]] inline KaloValue bodyWork(const KaloToken* last, KaloFrame* frame,
                                                     KaloNode* code);  // callBody's body
    bool cancelled() {
        if (!in_.cancelRequested()) return false;
        in_.errors.raise(KaloStatus::kEnded,
                         KaloErrorSink::kNoLine);  // a cancelled run stops quietly, as with HALT
        return true;
    }

    // Output, input, random numbers, SORT.
    KaloValue print(bool newline);
    void show(const KaloValue& value);
    KaloValue mask();
    KaloValue kybd();
    KaloValue sort();
    std::vector<KaloValue> sortElements(const std::string& prefix, bool keys);
    bool storeSorted(const std::vector<KaloValue>& elements, const KaloToken* target,
                     KaloFrame* frame, char type);
    int compareBy(const KaloToken* call, const KaloValue& a, const KaloValue& b);
    [[gnu::always_inline]] inline bool bind(const Place& parameter, const KaloValue& element);

    // The translated nodes' evaluation (KaloNodes.cpp).
    KaloValue execute(KaloNode* node);  // as stepping onto its token
    KaloValue evaluate(KaloNode* node);
    [[gnu::always_inline]] inline KaloValue nodeWork(KaloNode* node);  // evaluate's body
    // A literal or a plain variable whose value is at hand, without a copy; null otherwise.
    const KaloValue* leafValue(const KaloNode* node) const {
        if (node->constant) return node->constant;
        if (node->cls != KaloClass::kVariable || node->id < 0) return nullptr;
        return variableAtHand(node->token);
    }
    [[gnu::always_inline]] inline bool numberAtHand(const KaloNode* node, float& number) const;
    bool truthAtHand(const KaloNode* node, bool& truth) const;
    KaloValue evaluateBlock(KaloNode* block);
    bool condition(KaloNode* node);
    [[gnu::cold, gnu::noinline]] KaloValue tooDeep(KaloNode* node);
    KaloValue executeVariable(KaloNode* node);
    KaloValue executeOperator(KaloNode* node);
    KaloValue executeReturn(KaloNode* node);
    KaloValue executeBlock(KaloNode* node);
    KaloValue executeIf(KaloNode* node);
    KaloValue executeWhile(KaloNode* node);
    KaloValue executeFor(KaloNode* node);
    KaloValue executeCall(KaloNode* node);
    KaloValue callNode(KaloNode* node);  // a call's work, without the nesting of a step
    [[gnu::always_inline]] inline KaloValue callWork(KaloNode* node);  // callNode's body
    KaloValue executeSet(KaloNode* node);
    KaloValue executeAssignment(KaloNode* node);
    KaloValue executePrint(KaloNode* node);

    // Where a token's plain variable was last found among the globals.
    struct GlobalSlot {
        KaloValue* value = nullptr;
        uint64_t generation = 0;  // ... in this generation of the globals' layout
        bool absent = false;      // ... or that it was not found there
        bool readOnly = false;    // ... in the prepared globals (never written in place)
    };

    KaloRunState& in_;
    const KaloProgram& program_;
    KaloTranslator translator_;
    std::vector<GlobalSlot> slots_;  // by token index
    const KaloToken* pos_;
    std::vector<std::unique_ptr<KaloFrame>> frames_;  // [0] the top level, then calls in progress
    size_t calls_ = 0;                                // frames_ in use after the top level
    KaloFrame* frame_;  // the current frame; null while GLOBAL reads from the globals
    int depth_ = 0;
    int depthLimit_;
    KaloTranslation translation_;
    bool sorting_ = false;            // a SORT ... BY is comparing
    KaloFrame* sortFrame_ = nullptr;  // ... in this frame
    std::string scratch_;
    std::string elementName_;  // see elementName()
};
