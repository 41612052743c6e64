/*
 * Turns the lexer's flat tokens into the evaluator's order: a single linked list in which each
 * statement keyword or other plain token stands as it came, and each expression is rewritten
 * operator first, built with an operator stack and a stack of operand chains. Unary "!" and "-"
 * are gathered as mark strings on the token they apply to and become real tokens only after the
 * whole list is laid out. Function heads keep their label and parameters without parentheses or
 * commas. The first error is reported through the sink and stops the pass. The returned head is a
 * fresh token in `store`, ahead of the first real one.
 */
#include "kalo/KaloLayout.h"

#include "kalo/KaloErrorSink.h"

namespace {

using namespace KaloClass;

// ORDER PRECEDENCE: these ranges follow the token classes' order.
bool IsStatementKeyword(int c) {
    return (c >= kAssignMark && c <= kElse) || (c >= kSet && c <= kHalt) || c == kGlobal ||
           c == kReturn;
}
bool IsBinary(int c) {
    return c >= kEqual && c <= kCaret;
}
bool IsOneOperandBuiltin(int c) {
    return (c >= kInt && c <= kDefined) || c == kHtml || c == kJson || c == kPhrase;
}
bool IsMultiArgumentCall(int c) {
    return c == kRetype || c == kSubstr || c == kIdentifier;
}
bool IsOperand(int c) {
    return c == kVariable || c == kLiteral;
}
bool EndsOperand(int c) {
    return c == kClose || IsOperand(c);
}

class Layout {
public:
    Layout(KaloErrorSink& errors, std::deque<KaloToken>& store) : errors_(errors), store_(store) {}

    KaloToken* run(const std::vector<KaloToken*>& tokens) {
        KaloToken& head = store_.emplace_back();
        head.line = 1;
        tail_ = &head;
        previous_ = tokens.empty() ? kNeutral : tokens[0]->cls;
        for (size_t i = 0; i < tokens.size() && !failed_; ++i) {
            const int handledAs = place(tokens, i);
            // A run of "!" and unary minus marks the next operand, "(", operator or call with
            // all of them; anything else drops them.
            if (handledAs != kNot && handledAs != kNegate) marks_.clear();
            previous_ = handledAs;
        }
        // Lays out what is still stacked after the last token; with no tokens the head is the
        // place an error reports.
        if (!failed_) flush(tokens.empty() ? &head : tokens.back());
        if (!failed_) insertUnaryTokens(&head);
        return &head;
    }

private:
    // Lays out tokens[i] (a function head: up to its body's "[", moving i there) and returns the
    // class it counts as for the token after it.
    int place(const std::vector<KaloToken*>& tokens, size_t& i) {
        KaloToken* token = tokens[i];
        token->next = nullptr;
        int cls = token->cls;
        int handledAs = cls;
        if (IsStatementKeyword(cls)) {
            flush(token);
            append(token);
        } else if (cls == kLabel) {
            handledAs = functionHead(tokens, i);
        } else if ((IsOneOperandBuiltin(cls) || cls == kRetype || cls == kSubstr) &&
                   previous_ == kBy && (i + 1 >= tokens.size() || tokens[i + 1]->cls != kOpen)) {
            fail(token, KaloStatus::kArgumentsNotEnclosed);
        } else if (cls == kNot) {
            marks_.push_back('!');
        } else if (cls == kMinus && previous_ == kNegate) {
            fail(token, KaloStatus::kDoubleMinus);
        } else if (cls == kMinus && previous_ != kBlockEnd && !EndsOperand(previous_)) {
            marks_.push_back('-');
            handledAs = kNegate;
        } else if (cls == kOpen) {
            takeMarks(token);
            // "&NAME(" opens the element's key, which closes onto the name.
            if (i > 0 && tokens[i - 1]->cls == kVariable && tokens[i - 1]->text[0] == '&')
                keyOpens_.push_back(token);
            operators_.push_back(token);
        } else if (IsBinary(cls)) {
            takeMarks(token);
            reduceAndPush(token);
        } else if (IsOneOperandBuiltin(cls) || IsMultiArgumentCall(cls)) {
            // A call right after a finished operand starts a new expression, so the pending one is
            // laid out first.
            if (EndsOperand(previous_)) flush(token);
            takeMarks(token);
            token->argumentCount = 0;
            reduceAndPush(token);
        } else if (IsOperand(cls)) {
            takeMarks(token);
            // Two operands in a row, as in "X Y", are separate expressions: the first is laid out
            // before the second starts.
            if (EndsOperand(previous_)) flush(token);
            operands_.push_back({token, token});
        } else if (cls == kClose) {
            close(token);
        } else if (cls == kComma) {
            comma(token);
        } else {
            flush(token);
            append(token);
        }
        return handledAs;
    }

    // A function head: the label and its parameters, without ( ) and commas, up to its body's
    // "[".
    int functionHead(const std::vector<KaloToken*>& tokens, size_t& i) {
        KaloToken* label = tokens[i];
        flush(label);
        append(label);
        int handledAs = label->cls;
        while (++i < tokens.size()) {
            KaloToken* part = tokens[i];
            part->next = nullptr;
            handledAs = part->cls;
            // Parameters follow the label in order; "(", ")" and "," are dropped, and the "[" that
            // opens the body ends the head.
            if (part->cls != kOpen && part->cls != kClose && part->cls != kComma) append(part);
            if (part->cls == kBlockBegin) break;
        }
        return handledAs;
    }

    struct Chain {
        KaloToken* head;
        KaloToken* tail;
    };

    void fail(const KaloToken* where, int code) {
        errors_.raise(code, where->line);
        failed_ = true;
    }

    void append(KaloToken* token) {
        tail_->next = token;
        tail_ = token;
        token->next = nullptr;
    }

    void takeMarks(KaloToken* token) {
        if (!marks_.empty()) token->unary = marks_;
    }

    // Takes one operator off the stack and builds its chain; false (and the run failed) when
    // there is none or it lacks operands.
    bool pop(const KaloToken* laidOut, Chain& chain) {
        // Operators are taken here with an empty stack only from popToOpen: a ")" or "," with no
        // "(" open.
        if (operators_.empty()) {
            fail(operands_.empty() ? laidOut : operands_.back().head, KaloStatus::kSyntax);
            return false;
        }
        KaloToken* op = operators_.back();
        operators_.pop_back();
        chain = {op, op};
        // For "A + B * C" at the end: "*" builds "* B C", then "+" builds "+ A * B C".
        if (IsBinary(op->cls)) {
            if (operands_.size() < 2) {
                fail(op, KaloStatus::kSyntax);
                return false;
            }
            Chain right = operands_.back();
            operands_.pop_back();
            Chain left = operands_.back();
            operands_.pop_back();
            join(chain, left);
            join(chain, right);
        } else if (IsOneOperandBuiltin(op->cls)) {
            // A builtin with no operand left stays a chain of itself alone.
            if (!operands_.empty()) {
                join(chain, operands_.back());
                operands_.pop_back();
            }
        } else if (IsMultiArgumentCall(op->cls)) {
            // The count comes from commas and the closing ")"; it is capped at the operands
            // present, so with count 2 and operands A, B, C only B and C join.
            size_t count = std::min<size_t>(op->argumentCount, operands_.size());
            for (size_t k = operands_.size() - count; k < operands_.size(); ++k)
                join(chain, operands_[k]);
            operands_.resize(operands_.size() - count);
        }
        return true;
    }

    static void join(Chain& chain, const Chain& more) {
        chain.tail->next = more.head;
        chain.tail = more.tail;
    }

    bool popAndPush(const KaloToken* laidOut) {
        Chain chain;
        if (!pop(laidOut, chain)) return false;
        operands_.push_back(chain);
        return true;
    }

    void reduceAndPush(KaloToken* op) {
        if (!operators_.empty() &&
            KaloBindingStrength(operators_.back()->cls) >= KaloBindingStrength(op->cls) &&
            !popAndPush(op))
            return;
        operators_.push_back(op);
    }

    void flush(const KaloToken* laidOut) {
        while (!operators_.empty())
            if (!popAndPush(laidOut)) return;
        // Operands left after every operator is popped go out in order, each as its own
        // expression.
        for (const Chain& chain : operands_) {
            tail_->next = chain.head;
            tail_ = chain.tail;
        }
        tail_->next = nullptr;
        operands_.clear();
    }

    // Pops up to the matching "(", which comes off and is dropped.
    bool popToOpen(const KaloToken* laidOut, Chain& open) {
        for (;;) {
            if (!pop(laidOut, open)) return false;
            // Operators above the "(" have been folded into operands; the "(" comes off with no
            // operands and goes back to the caller.
            if (open.head->cls == kOpen) return true;
            operands_.push_back(open);
        }
    }

    void close(KaloToken* token) {
        Chain open;
        if (!popToOpen(token, open)) return;
        KaloToken* paren = open.head;
        // The parenthesis's own marks apply outside those of the operand inside it.
        if (!paren->unary.empty() && !operands_.empty())
            operands_.back().head->unary.insert(0, paren->unary);
        // Only an element's key joins its name: in "F(&A(1), G(2))" the "(2)" is G's.
        const bool key = !keyOpens_.empty() && keyOpens_.back() == paren;
        if (key) keyOpens_.pop_back();
        if (key && operands_.size() >= 2) {
            // The array name lies just below the key's value, so "&A(1)" becomes the chain "&A 1".
            Chain& array = operands_[operands_.size() - 2];
            if (array.head->cls == kVariable && array.head->text[0] == '&') {
                join(array, operands_.back());
                operands_.pop_back();
            }
        }
        if (operators_.empty()) return;
        KaloToken* top = operators_.back();
        if (IsOneOperandBuiltin(top->cls)) {
            popAndPush(token);
        } else if (IsMultiArgumentCall(top->cls)) {
            // Right after "(" the list is empty, so "F()" has 0 arguments; otherwise the last
            // argument counts too: in "F(A, B)" the comma gives 1 and the ")" gives 2.
            top->argumentCount = previous_ == kOpen ? 0 : top->argumentCount + 1;
            popAndPush(token);
        }
    }

    void comma(KaloToken* token) {
        Chain open;
        if (!popToOpen(token, open)) return;
        if (!operators_.empty() && IsMultiArgumentCall(operators_.back()->cls))
            ++operators_.back()->argumentCount;
        // The "(" goes back on the stack so the next argument is read inside the same call.
        operators_.push_back(open.head);
    }

    // Every marked token heads its chain, so a token inserted before it applies to the whole
    // operand; the outermost mark comes first.
    void insertUnaryTokens(KaloToken* head) {
        // Marks "-!" on X give "- ! X"; `before` moves onto each inserted token, so the loop then
        // steps past the marked token itself.
        for (KaloToken* before = head; before->next; before = before->next) {
            KaloToken* marked = before->next;
            if (marked->unary.empty()) continue;
            for (char mark : marked->unary) {
                KaloToken& unary = store_.emplace_back();
                unary.text = std::string(1, mark);
                unary.cls = mark == '-' ? kNegate : kNot;
                unary.line = marked->line;
                before->next = &unary;
                unary.next = marked;
                before = &unary;
            }
        }
    }

    KaloErrorSink& errors_;
    std::deque<KaloToken>& store_;
    KaloToken* tail_ = nullptr;
    int previous_ = kNeutral;
    std::string marks_;
    bool failed_ = false;
    std::vector<KaloToken*> operators_;
    std::vector<const KaloToken*> keyOpens_;  // the "(" of element keys still open, innermost last
    std::vector<Chain> operands_;
};

}  // namespace

KaloToken* KaloLayOut(KaloErrorSink& errors, const std::vector<KaloToken*>& tokens,
                      std::deque<KaloToken>& store) {
    return Layout(errors, store).run(tokens);
}
