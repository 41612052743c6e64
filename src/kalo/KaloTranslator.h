#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "kalo/KaloNode.h"
#include "kalo/KaloProgram.h"

// Translates a run's laid-out tokens into nodes (KaloNode) that do exactly what the walk does,
// without reading the tokens again. A node is made only where the walk's path through the tokens
// is fixed: every operand and statement found where the walk would step, every "[" closed where
// the walk would close it. Anything else (a construct this does not know, a malformed one, one
// nested too deep) is left to the walk, which reports its errors as it always has.
//
// One translator serves one run: it remembers, by token, what it made and what it could not.
class KaloTranslator {
public:
    explicit KaloTranslator(const KaloProgram& program) : tokens_(program.tokenCount()) {}
    KaloTranslator(const KaloTranslator&) = delete;
    KaloTranslator& operator=(const KaloTranslator&) = delete;

    // What the run knows of one token.
    struct Mark {
        KaloNode* code = nullptr;     // the translation of what stepping onto it evaluates
        uint8_t visits = 0;           // steps onto it before it was translated
        bool untranslatable = false;  // ... or translation was tried and cannot be done
    };
    Mark& mark(const KaloToken* token) { return tokens_[token->index]; }
    KaloNode* code(const KaloToken* token) const { return tokens_[token->index].code; }

    // The translation of what stepping onto `token` evaluates, made now; null (and the token
    // marked untranslatable) when the walk must do it.
    KaloNode* compile(const KaloToken* token);
    // The translation made before, or made now unless tried before in vain.
    KaloNode* compiled(const KaloToken* token) {
        const Mark& known = mark(token);
        return known.code || known.untranslatable ? known.code : compile(token);
    }

private:
    KaloNode* translate(const KaloToken* token, int depth);
    KaloNode* translateValue(const KaloToken* token, int depth);
    KaloNode* translateBlock(const KaloToken* open, int depth);
    KaloNode* translateClosedBlock(const KaloToken* open, int depth);
    KaloNode* translateLeaf(const KaloToken* token);
    KaloNode* translateVariable(const KaloToken* token, int depth);
    KaloNode* translateOperator(const KaloToken* token, int depth);
    KaloNode* translateCall(const KaloToken* token, int depth);
    KaloNode* translateSet(const KaloToken* token, int depth);
    KaloNode* translateIf(const KaloToken* token, int depth);
    KaloNode* translateWhile(const KaloToken* token, int depth);
    KaloNode* translateFor(const KaloToken* token, int depth);
    KaloNode* translatePrint(const KaloToken* token, int depth);
    KaloNode* node(int cls, const KaloToken* token);

    std::vector<Mark> tokens_;  // by token index
    std::deque<KaloNode> nodes_;
};
