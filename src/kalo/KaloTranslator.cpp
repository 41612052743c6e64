/*
 * Translates tokens, linked by `next` in prefix order, into a tree of KaloNode with one recursive
 * method per construct. Each node records `last`, the final token it covers, so the caller resumes
 * at last->next. Results are cached in per-token marks: node() records each node made, compile()
 * records the failure of the token it was asked for, and translate() returns cached results first.
 * A failure anywhere returns null up the chain. `mayFlag` carries whether a subtree may leave
 * early through RETURN, BREAK or CONTINUE, and value positions refuse such subtrees. Nodes live in
 * a deque, so their addresses stay fixed as more are added.
 */
#include "kalo/KaloTranslator.h"

using namespace KaloClass;

namespace {

// Translation recurses once per nesting level; deeper programs are left to the walk, which
// limits its own nesting.
constexpr int kDeepest = 1000;

bool IsBinary(int cls) {
    // This relies on the binary operators being one unbroken run of classes, which the
    // static_assert in KaloToken.h enforces.
    return cls >= kEqual && cls <= kCaret;
}

// A closed block: "[" with the "]" the walk would pair it with.
bool IsClosedBlock(const KaloToken* token) {
    // `target` is filled in by KaloProgram. A "[" without it has no closing bracket the walk would
    // use.
    return token && token->cls == kBlockBegin && token->target;
}

}  // namespace

KaloNode* KaloTranslator::compile(const KaloToken* token) {
    KaloNode* code = translate(token, 0);
    // Only the requested token is marked. Inner tokens whose translation succeeded before the
    // outer one failed keep their cached nodes.
    if (!code) mark(token).untranslatable = true;
    return code;
}

KaloNode* KaloTranslator::node(int cls, const KaloToken* token) {
    KaloNode& made = nodes_.emplace_back();
    made.cls = cls;
    made.token = token;
    // Registering the node here makes any later translate of the same token return this node
    // instead of building a second one.
    mark(token).code = &made;
    return &made;
}

// A node whose value is used: it must not leave early with RETURN, BREAK or CONTINUE, which the
// walk would follow to wherever they leave the position.
KaloNode* KaloTranslator::translateValue(const KaloToken* token, int depth) {
    KaloNode* value = token ? translate(token, depth) : nullptr;
    return value && !value->mayFlag ? value : nullptr;
}

KaloNode* KaloTranslator::translate(const KaloToken* token, int depth) {
    const Mark& known = mark(token);
    if (known.code) return known.code;
    // Depth is counted per nested construct. Past kDeepest, null is returned without marking the
    // token, so a shallower compile of it may still succeed.
    if (known.untranslatable || depth > kDeepest) return nullptr;
    ++depth;
    const int cls = token->cls;
    // BREAK and CONTINUE become leaves with mayFlag set; a literal leaf points at the token's own
    // value.
    if (cls == kLiteral || cls == kBreak || cls == kContinue) return translateLeaf(token);
    if (cls == kVariable) return translateVariable(token, depth);
    // RETURN goes through the operator path with one operand, and SUBSTR with three.
    if (IsBinary(cls) || KaloIsOneOperand(cls) || cls == kSubstr || cls == kReturn)
        return translateOperator(token, depth);
    switch (cls) {
        case kBlockBegin:
            return translateBlock(token, depth);
        case kIdentifier:
            return translateCall(token, depth);
        case kSet:
            return translateSet(token, depth);
        case kIf:
            return translateIf(token, depth);
        case kWhile:
            return translateWhile(token, depth);
        case kFor:
            return translateFor(token, depth);
        case kPrint:
        case kPrintln:
            return translatePrint(token, depth);
        default:
            // Every other class, such as ELSE, SORT, ZAP or KYBD, is left to the walk.
            return nullptr;
    }
}

KaloNode* KaloTranslator::translateLeaf(const KaloToken* token) {
    KaloNode* made = node(token->cls, token);
    if (token->cls == kLiteral) made->constant = &token->literal;
    made->last = token;
    made->mayFlag = token->cls != kLiteral;
    return made;
}

KaloNode* KaloTranslator::translateVariable(const KaloToken* token, int depth) {
    KaloNode* key = nullptr;
    // A variable starting with '&' takes the value after it as its key and gets id -1. Any other
    // variable needs a nameId of 0 or more.
    if (token->text[0] == '&') {
        if (!(key = translateValue(token->next, depth))) return nullptr;
    } else if (token->nameId < 0) {
        return nullptr;
    }
    KaloNode* made = node(kVariable, token);
    made->a = key;
    made->id = key ? -1 : token->nameId;
    made->last = key ? key->last : token;
    return made;
}

KaloNode* KaloTranslator::translateOperator(const KaloToken* token, int depth) {
    const int cls = token->cls;
    const int count = IsBinary(cls) ? 2 : cls == kSubstr ? 3 : 1;
    KaloNode* operands[3] = {};
    const KaloToken* at = token;
    for (int i = 0; i < count; ++i) {
        if (!(operands[i] = translateValue(at->next, depth))) return nullptr;
        // Operands follow one another in prefix order. For "+ A B", the first operand starts at A,
        // and the second at A's last->next.
        at = operands[i]->last;
    }
    KaloNode* made = node(cls, token);
    made->a = operands[0];
    made->b = operands[1];
    made->c = operands[2];
    made->last = at;
    // A RETURN node sets mayFlag, so translateValue refuses it wherever a value is needed.
    made->mayFlag = cls == kReturn;
    auto leaf = [](const KaloNode* n) {
        return n->constant || (n->cls == kVariable && n->id >= 0);
    };
    // This covers PLUS, MINUS and TIMES only, and only when both operands are constants or plain
    // named variables; a keyed variable has id -1 and does not count.
    made->leafArithmetic = cls >= kPlus && cls <= kTimes && leaf(operands[0]) && leaf(operands[1]);
    return made;
}

KaloNode* KaloTranslator::translateCall(const KaloToken* token, int depth) {
    const KaloToken* head = token->function;
    if (!head) return nullptr;
    std::vector<KaloNode*> arguments;
    const KaloToken* at = token;
    const KaloToken* headEnd = head;
    // The number of arguments is the number of variable tokens that directly follow the function's
    // label. headEnd ends on the last of those tokens, or on the label itself when there are none.
    for (const KaloToken* p = head->next; p && p->cls == kVariable; p = p->next) {
        KaloNode* argument = translateValue(at->next, depth);
        if (!argument) return nullptr;
        arguments.push_back(argument);
        at = argument->last;
        headEnd = p;
    }
    KaloNode* made = node(kIdentifier, token);
    made->list = std::move(arguments);
    made->label = head;
    made->mark = headEnd;
    made->last = at;
    return made;
}

KaloNode* KaloTranslator::translateSet(const KaloToken* token, int depth) {
    const KaloToken* variable = token->next;
    if (!variable || variable->cls != kVariable) return nullptr;
    const KaloToken* at = variable;
    KaloNode *key = nullptr, *value = nullptr;
    if (variable->text[0] == '&') {
        if (!(key = translateValue(variable->next, depth))) return nullptr;
        at = key->last;
    } else if (variable->nameId < 0) {
        return nullptr;
    }
    // The one token after the variable, or after its key, is skipped without checking its class;
    // the value starts after it.
    if (!at->next || !(value = translateValue(at->next->next, depth))) return nullptr;
    KaloNode* made = node(kSet, token);
    made->variable = variable;
    made->id = key ? -1 : variable->nameId;
    made->a = key;
    made->b = value;
    made->last = value->last;
    return made;
}

// The block that `open` begins, ending at the "]" the walk pairs with it; null otherwise.
KaloNode* KaloTranslator::translateClosedBlock(const KaloToken* open, int depth) {
    if (!IsClosedBlock(open)) return nullptr;
    KaloNode* block = translateBlock(open, depth);
    // The block must end exactly at the "]" KaloProgram paired with this "["; a block that ends
    // elsewhere is refused.
    return block && block->last == open->target ? block : nullptr;
}

KaloNode* KaloTranslator::translateIf(const KaloToken* token, int depth) {
    KaloNode *condition, *then, *otherwise = nullptr;
    if (!(condition = translateValue(token->next, depth))) return nullptr;
    const KaloToken* thenToken = condition->last->next;
    // THEN must come directly after the condition's last token.
    if (!thenToken || thenToken->cls != kThen) return nullptr;
    if (!(then = translateClosedBlock(thenToken->next, depth))) return nullptr;
    const KaloToken* after = then->last->next;
    // A token must follow the THEN block even when there is no ELSE, so an IF whose block ends the
    // token chain is left to the walk.
    if (!after) return nullptr;
    if (after->cls == kElse && !(otherwise = translateClosedBlock(after->next, depth)))
        return nullptr;
    KaloNode* made = node(kIf, token);
    made->a = condition;
    made->b = then;
    made->c = otherwise;
    made->last = otherwise ? otherwise->last : then->last;
    // An IF may leave early if either branch may; the condition never can, because translateValue
    // refused that.
    made->mayFlag = then->mayFlag || (otherwise && otherwise->mayFlag);
    return made;
}

KaloNode* KaloTranslator::translateWhile(const KaloToken* token, int depth) {
    KaloNode *condition, *body;
    if (!(condition = translateValue(token->next, depth))) return nullptr;
    const KaloToken* doToken = condition->last->next;
    if (!doToken || doToken->cls != kDo) return nullptr;
    if (!(body = translateClosedBlock(doToken->next, depth))) return nullptr;
    KaloNode* made = node(kWhile, token);
    made->a = condition;
    made->b = body;
    made->last = body->last;
    made->mayFlag = body->mayFlag;
    return made;
}

KaloNode* KaloTranslator::translateFor(const KaloToken* token, int depth) {
    const KaloToken* variable = token->next;
    // Only plain named variables whose text starts with '%' or '?' are accepted as the loop
    // variable.
    if (!variable || variable->nameId < 0 || (variable->text[0] != '%' && variable->text[0] != '?'))
        return nullptr;
    const KaloToken* assignMark = variable->next;
    if (!assignMark || assignMark->cls != kAssignMark) return nullptr;
    KaloNode *from, *to, *by = nullptr, *body;
    if (!(from = translateValue(assignMark->next, depth))) return nullptr;
    const KaloToken* toToken = from->last->next;
    if (!toToken || toToken->cls != kTo || !(to = translateValue(toToken->next, depth)))
        return nullptr;
    const KaloToken* start = to->last;
    // STEP is optional. When present, its value comes after it, and the body starts after that
    // value.
    if (start->next && start->next->cls == kStep) {
        if (!(by = translateValue(start->next->next, depth))) return nullptr;
        start = by->last;
    }
    if (!(body = translateClosedBlock(start->next, depth))) return nullptr;
    KaloNode* made = node(kFor, token);
    made->variable = variable;
    made->id = variable->nameId;
    made->a = from;
    made->b = to;
    made->c = by;
    made->body = body;
    // `mark` keeps the last token before the body: the TO value or the STEP value.
    made->mark = start;
    made->last = body->last;
    made->mayFlag = body->mayFlag;
    return made;
}

KaloNode* KaloTranslator::translatePrint(const KaloToken* token, int depth) {
    const KaloToken* at = token->next;
    if (!at || at->cls != kBlockBegin) return nullptr;
    std::vector<KaloNode*> items;
    for (;;) {
        const KaloToken* next = at->next;
        // A PRINT or PRINTLN among the items makes the whole print untranslatable.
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
    KaloNode* made = node(token->cls, token);
    made->list = std::move(items);
    made->last = at;
    return made;
}

// A block as the walk runs it: its first statement whatever it is, then statements until the
// next token is "]". The caller checks that this "]" is the block's own.
KaloNode* KaloTranslator::translateBlock(const KaloToken* open, int depth) {
    // This method is reached directly from translateClosedBlock, bypassing translate(), so it
    // checks the cache itself.
    const Mark& known = mark(open);
    if (known.code) return known.code;
    if (known.untranslatable || depth > kDeepest) return nullptr;
    std::vector<KaloNode*> statements;
    bool mayFlag = false;
    const KaloToken* at = open;
    for (;;) {
        const KaloToken* next = at->next;
        if (!next) return nullptr;
        // The first token after "[" is always translated as a statement, even when it is "]". So
        // "[ ]" tries to translate "]", which the default case refuses.
        if (next->cls == kBlockEnd && !statements.empty()) {
            at = next;
            break;
        }
        KaloNode* statement = translate(next, depth + 1);
        if (!statement) return nullptr;
        mayFlag = mayFlag || statement->mayFlag;
        statements.push_back(statement);
        at = statement->last;
    }
    KaloNode* made = node(kBlockBegin, open);
    made->list = std::move(statements);
    // `single` holds the only statement of a one-statement block, and is null otherwise.
    made->single = made->list.size() == 1 ? made->list[0] : nullptr;
    made->last = at;
    made->mayFlag = mayFlag;
    return made;
}
