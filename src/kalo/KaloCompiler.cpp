// Translation of laid-out tokens into nodes. A node is made only where the walk's path through
// the tokens is fixed, so that the node can do the same without reading them: every operand and
// statement found where the walk would step, every "[" closed where the walk would close it.
// Anything else (a construct this does not know, a malformed one, one nested too deep) is left to
// the walk, which reports its errors as it always has.

#include <vector>

#include "kalo/KaloEvaluator.h"

using namespace KaloClass;

namespace {

// Translation recurses once per nesting level; deeper programs are left to the walk, which
// limits its own nesting.
constexpr int kDeepest = 1000;

// The binary operator classes form one contiguous range of class numbers, kEqual through kCaret,
// and each of them takes exactly two operands.
bool IsBinary(int cls) {
    return cls >= kEqual && cls <= kCaret;
}

// A closed block: "[" with the "]" the walk would pair it with.
bool IsClosedBlock(const KaloToken* token) {
    return token && token->cls == kBlockBegin && token->target;
}

}  // namespace

// Only the root token is marked on failure, so a later compile of it returns null at once; nodes
// already made for inner tokens stay with those tokens.
KaloNode* KaloEvaluator::compile(KaloToken* token) {
    KaloNode* code = translate(token, 0);
    if (!code) token->untranslatable = true;
    return code;
}

KaloNode* KaloEvaluator::node(int cls, KaloToken* token) {
    KaloNode& made = nodes_.emplace_back();
    made.cls = cls;
    made.token = token;
    // Linking the token to its node lets translate and translateBlock return that same node when
    // the token is reached again.
    token->code = &made;
    return &made;
}

// A node whose value is used: it must not leave early with RETURN, BREAK or CONTINUE, which the
// walk would follow to wherever they leave the position.
KaloNode* KaloEvaluator::translateValue(KaloToken* token, int depth) {
    KaloNode* value = token ? translate(token, depth) : nullptr;
    // A null token (the end of the tokens) yields no value. A flagged node is refused: an operand
    // that is BREAK gets a node with mayFlag set, and this returns null for it.
    return value && !value->mayFlag ? value : nullptr;
}

KaloNode* KaloEvaluator::translate(KaloToken* token, int depth) {
    if (token->code) return token->code;
    // A nesting deeper than kDeepest, or a token already found untranslatable, gives up at once.
    if (token->untranslatable || depth > kDeepest) return nullptr;
    ++depth;
    const int cls = token->cls;
    KaloNode *a = nullptr, *b = nullptr, *c = nullptr;
    // These are leaves, so each node ends at its own token. BREAK and CONTINUE set mayFlag: they
    // cannot serve as values, but an enclosing block passes their flag on.
    if (cls == kLiteral || cls == kBreak || cls == kContinue) {
        KaloNode* made = node(cls, token);
        if (cls == kLiteral) {
            // literal fills token->literal, and the node keeps a pointer into the token rather
            // than its own value.
            literal(token);
            made->constant = &token->literal;
        }
        made->last = token;
        made->mayFlag = cls != kLiteral;
        return made;
    }
    if (cls == kVariable) {
        // A variable written with '&' takes the expression after it as operand a, gets id -1 and
        // ends where that expression ends. A plain variable needs a resolved nameId.
        if (token->text[0] == '&') {
            if (!(a = translateValue(token->next, depth))) return nullptr;
        } else if (token->nameId < 0) {
            return nullptr;
        }
        KaloNode* made = node(cls, token);
        made->a = a;
        made->id = a ? -1 : token->nameId;
        made->last = a ? a->last : token;
        return made;
    }
    if (IsBinary(cls) || KaloIsOneOperand(cls) || cls == kSubstr || cls == kReturn) {
        // Operands follow in prefix order, each starting just after the previous one's last token.
        // For OP x OP2 y 2, with two binary operators, the first operand is x; the second runs
        // from OP2 to 2, so the outer node's last is 2.
        const int count = IsBinary(cls) ? 2 : cls == kSubstr ? 3 : 1;
        KaloNode* operands[3] = {};
        KaloToken* at = token;
        for (int i = 0; i < count; ++i) {
            if (!(operands[i] = translateValue(at->next, depth))) return nullptr;
            at = operands[i]->last;
        }
        KaloNode* made = node(cls, token);
        made->a = operands[0];
        made->b = operands[1];
        made->c = operands[2];
        made->last = at;
        // RETURN flags its node, so it can stand as a statement but is refused wherever a value is
        // needed.
        made->mayFlag = cls == kReturn;
        auto leaf = [](const KaloNode* n) {
            return n->constant || (n->cls == kVariable && n->id >= 0);
        };
        // Set only for classes kPlus through kTimes whose two operands are each a constant or a
        // named variable (id 0 or more).
        made->leafArithmetic =
            cls >= kPlus && cls <= kTimes && leaf(operands[0]) && leaf(operands[1]);
        return made;
    }
    switch (cls) {
        case kBlockBegin:
            return translateBlock(token, depth);
        case kIdentifier: {
            // Each kVariable token right after the head stands for one argument expression, taken
            // in prefix order after the call token. mark ends at the last such token, or at the
            // head when there is none.
            KaloToken* head = label(token);
            if (!head) return nullptr;
            std::vector<KaloNode*> arguments;
            KaloToken* at = token;
            KaloToken* headEnd = head;
            for (KaloToken* p = head->next; p && p->cls == kVariable; p = p->next) {
                KaloNode* argument = translateValue(at->next, depth);
                if (!argument) return nullptr;
                arguments.push_back(argument);
                at = argument->last;
                headEnd = p;
            }
            KaloNode* made = node(cls, token);
            made->list = std::move(arguments);
            made->label = head;
            made->mark = headEnd;
            made->last = at;
            return made;
        }
        case kSet: {
            KaloToken* variable = token->next;
            if (!variable || variable->cls != kVariable) return nullptr;
            KaloToken* at = variable;
            if (variable->text[0] == '&') {
                if (!(a = translateValue(variable->next, depth))) return nullptr;
                at = a->last;
            } else if (variable->nameId < 0) {
                return nullptr;
            }
            // After the variable (and after its expression, when written with '&'), one token is
            // passed over unread, and the value starts just after it.
            if (!at->next || !(b = translateValue(at->next->next, depth))) return nullptr;
            KaloNode* made = node(cls, token);
            made->variable = variable;
            made->id = a ? -1 : variable->nameId;
            made->a = a;
            made->b = b;
            made->last = b->last;
            return made;
        }
        case kIf: {
            if (!(a = translateValue(token->next, depth))) return nullptr;
            KaloToken* then = a->last->next;
            // translateBlock stops at the first "]" that follows a statement, so its last must
            // also be the "]" the walk pairs with this "[", or else the walk would take another
            // path.
            if (!then || then->cls != kThen || !IsClosedBlock(then->next)) return nullptr;
            if (!(b = translateBlock(then->next, depth)) || b->last != then->next->target)
                return nullptr;
            KaloToken* after = b->last->next;
            // An If whose block ends at the last token is not translated.
            if (!after) return nullptr;
            KaloToken* otherwise = after->cls == kElse ? after : nullptr;
            if (otherwise) {
                if (!IsClosedBlock(otherwise->next)) return nullptr;
                if (!(c = translateBlock(otherwise->next, depth)) ||
                    c->last != otherwise->next->target)
                    return nullptr;
            }
            KaloNode* made = node(cls, token);
            made->a = a;
            made->b = b;
            made->c = c;
            made->last = c ? c->last : b->last;
            made->mayFlag = b->mayFlag || (c && c->mayFlag);
            return made;
        }
        case kWhile: {
            if (!(a = translateValue(token->next, depth))) return nullptr;
            KaloToken* doToken = a->last->next;
            if (!doToken || doToken->cls != kDo || !IsClosedBlock(doToken->next)) return nullptr;
            if (!(b = translateBlock(doToken->next, depth)) || b->last != doToken->next->target)
                return nullptr;
            KaloNode* made = node(cls, token);
            made->a = a;
            made->b = b;
            made->last = b->last;
            made->mayFlag = b->mayFlag;
            return made;
        }
        case kFor: {
            KaloToken* variable = token->next;
            if (!variable || variable->nameId < 0 ||
                (variable->text[0] != '%' && variable->text[0] != '?'))
                return nullptr;
            KaloToken* assignMark = variable->next;
            if (!assignMark || assignMark->cls != kAssignMark) return nullptr;
            if (!(a = translateValue(assignMark->next, depth))) return nullptr;
            KaloToken* to = a->last->next;
            if (!to || to->cls != kTo || !(b = translateValue(to->next, depth))) return nullptr;
            KaloToken* start = b->last;
            if (start->next && start->next->cls == kStep) {
                if (!(c = translateValue(start->next->next, depth))) return nullptr;
                start = c->last;
            }
            KaloToken* open = start->next;
            KaloNode* body;
            if (!IsClosedBlock(open) || !(body = translateBlock(open, depth)) ||
                body->last != open->target)
                return nullptr;
            KaloNode* made = node(cls, token);
            made->variable = variable;
            made->id = variable->nameId;
            made->a = a;
            made->b = b;
            made->c = c;
            made->body = body;
            // mark is the last token before the body: the end value, or the step value when STEP
            // is given.
            made->mark = start;
            made->last = body->last;
            made->mayFlag = body->mayFlag;
            return made;
        }
        case kPrint:
        case kPrintln: {
            KaloToken* at = token->next;
            // The "[" after PRINT is stepped over, not translated as a block. Values follow one
            // after another until "]", and "[ ]" gives an empty list; a PRINT or PRINTLN met where
            // a value should start leaves the whole statement untranslated.
            if (!at || at->cls != kBlockBegin) return nullptr;
            std::vector<KaloNode*> items;
            for (;;) {
                KaloToken* next = at->next;
                if (!next || next->cls == kPrint || next->cls == kPrintln) return nullptr;
                if (next->cls == kBlockEnd) {
                    at = next;
                    break;
                }
                KaloNode* item = translateValue(next, depth);
                if (!item) return nullptr;
                items.push_back(item);
                at = item->last;
            }
            KaloNode* made = node(cls, token);
            made->list = std::move(items);
            made->last = at;
            return made;
        }
        default:
            return nullptr;
    }
}

// A block as the walk runs it: its first statement whatever it is, then statements until the
// next token is "]". The caller checks that this "]" is the block's own.
KaloNode* KaloEvaluator::translateBlock(KaloToken* open, int depth) {
    if (open->code) return open->code;
    // These are the same cache and depth checks as in translate. The depth is not raised here:
    // each statement gets depth + 1, and translate raises it once more.
    if (open->untranslatable || depth > kDeepest) return nullptr;
    std::vector<KaloNode*> statements;
    bool mayFlag = false;
    KaloToken* at = open;
    for (;;) {
        KaloToken* next = at->next;
        if (!next) return nullptr;
        // A "]" ends the block only after at least one statement; one met right after "[" is
        // passed to translate like any other statement.
        if (next->cls == kBlockEnd && !statements.empty()) {
            at = next;
            break;
        }
        // Statements go through translate, not translateValue, so RETURN, BREAK and CONTINUE are
        // accepted here and their flag passes into the block's own.
        KaloNode* statement = translate(next, depth + 1);
        if (!statement) return nullptr;
        mayFlag = mayFlag || statement->mayFlag;
        statements.push_back(statement);
        at = statement->last;
    }
    KaloNode* made = node(kBlockBegin, open);
    made->list = std::move(statements);
    made->single = made->list.size() == 1 ? made->list[0] : nullptr;
    made->last = at;
    made->mayFlag = mayFlag;
    return made;
}
