#pragma once

#include <vector>

#include "kalo/KaloToken.h"

// A piece of a program translated for repeated runs: what stepping onto `token` evaluates, with
// its operands and statements found once instead of on every pass. A node stands only for a
// piece whose extent is fixed (where the position ends after a normal evaluation is known
// beforehand); the evaluator makes one the second time it steps onto a token (a loop's, the
// first time) and walks the tokens for anything it cannot translate. See KaloTranslator.
struct KaloNode {
    int cls = KaloClass::kNeutral;     // the token class it evaluates (a call: kIdentifier)
    const KaloToken* token = nullptr;  // the token it was made from
    const KaloToken* last = nullptr;   // the position after a normal evaluation
    bool mayFlag = false;  // may yield RETURN, BREAK or CONTINUE (which leave the position early)
    int id = -1;           // a plain variable (SET, FOR: the one assigned): its name's id in frames
    const KaloValue* constant = nullptr;  // a literal: its value
    bool leafArithmetic = false;          // +, - or * of two literals or plain variables
    KaloNode* single = nullptr;           // a block of one statement: that statement
    // Operands in order. IF: a the condition, b the block, c the ELSE block (or null). WHILE:
    // a the condition, b the block. FOR: a from, b to, c the step (or null), body the block. A
    // call: body the function's translated body, once there is one.
    KaloNode* a = nullptr;
    KaloNode* b = nullptr;
    KaloNode* c = nullptr;
    KaloNode* body = nullptr;
    std::vector<KaloNode*> list;          // a block's statements, a call's arguments, PRINT's items
    const KaloToken* variable = nullptr;  // SET, FOR: the variable
    // FOR: the token before the block; a call: the last token of its function's head.
    const KaloToken* mark = nullptr;
    const KaloToken* label = nullptr;  // a call: the function's label
};
