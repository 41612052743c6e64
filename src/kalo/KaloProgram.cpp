#include "kalo/KaloProgram.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "kalo/KaloLayout.h"
#include "kalo/KaloLexer.h"

using namespace KaloClass;

std::shared_ptr<const KaloProgram> KaloProgram::prepare(std::string_view text) {
    std::shared_ptr<KaloProgram> program(new KaloProgram);
    KaloErrorSink errors;
    errors.start(nullptr);
    std::vector<KaloToken*> lexed = KaloLex(errors, text, program->tokens_);
    if (errors.running()) KaloMarkComments(errors, lexed);
    KaloToken* head = errors.running() ? KaloLayOut(errors, lexed, program->tokens_) : nullptr;
    if (!errors.running()) {
        program->failure_ = errors.status();
        program->failureLine_ = errors.line();
        program->failureArgument_ = errors.argument();
        program->tokens_.clear();
        return program;
    }
    program->head_ = head;
    program->resolve();
    return program;
}

bool KaloProgram::reportFailure(KaloErrorSink& errors) const {
    if (failure_ == 0) return false;
    errors.raise(failure_, failureLine_, failureArgument_);
    return true;
}

namespace {

char Sigil(const KaloToken* token) {
    return token->text.empty() ? '\0' : token->text[0];
}

KaloValue LiteralValue(const std::string& text) {
    KaloValue value;
    if (text[0] == '"')
        value = KaloValue::text(std::string_view(text).substr(1));
    else if (text == "TRUE" || text == "FALSE")
        value = KaloValue::truth(text == "TRUE");
    else
        value = KaloValue::number(KaloParseNumber(text));
    value.freeze();  // shared by every run
    return value;
}

}  // namespace

// One pass finds every label, pairs every "[" with its "]", reads the literals and numbers the
// plain variable names, so that no run ever scans the program and frames are arrays.
void KaloProgram::resolve() {
    std::vector<KaloToken*> open;
    std::vector<KaloToken*> bys;
    std::unordered_map<std::string_view, const KaloToken*> labels;  // the first of each name
    std::unordered_map<std::string_view, int> ids;
    auto idOf = [&](std::string_view name) {
        return ids.emplace(name, static_cast<int>(ids.size())).first->second;
    };
    for (KaloToken* t = head_; t; t = t->next) {
        if (t->cls == kLabel) {
            labels.emplace(std::string_view(t->text).substr(1), t);
            if (t->text == "\\START") start_ = t;
        } else if (t->cls == kBlockBegin) {
            open.push_back(t);
        } else if (t->cls == kBlockEnd && !open.empty()) {
            open.back()->target = t;
            open.pop_back();
        } else if (t->cls == kLiteral) {
            t->literal = LiteralValue(t->text);
        } else if (t->cls == kBy && t->next) {
            bys.push_back(t->next);
        }
        const char sigil = Sigil(t);
        if (sigil == '%' || sigil == '$' || sigil == '@' || sigil == '?') t->nameId = idOf(t->text);
    }
    sortIds_[0] = idOf(kSortNames[0]);
    sortIds_[1] = idOf(kSortNames[1]);
    names_ = ids.size();
    for (KaloToken* by : bys) makeComparisonCall(by);
    // A call finds its function by its text, whatever class the walk found it in.
    int index = 0;
    for (KaloToken& t : tokens_) {
        t.index = index++;
        if (t.cls == kBlockBegin) continue;
        auto found = labels.find(t.text);
        if (found != labels.end()) t.function = found->second;
    }
}

// The comparison call of a SORT ... BY: the function's name, the two comparison variables and a
// HALT, so that it is translated like any call.
void KaloProgram::makeComparisonCall(KaloToken* by) {
    if (by->comparison) return;
    const char* texts[] = {nullptr, kSortNames[0], kSortNames[1], "HALT"};
    const int classes[] = {by->cls, kVariable, kVariable, kHalt};
    KaloToken* previous = nullptr;
    for (int i = 0; i < 4; ++i) {
        KaloToken& token = tokens_.emplace_back();
        token.text = i == 0 ? by->text : texts[i];
        token.cls = classes[i];
        token.line = by->line;
        token.nameId = i == 1 || i == 2 ? sortIds_[i - 1] : -1;
        if (previous) previous->next = &token;
        previous = &token;
        if (i == 0) by->comparison = &token;
    }
}
