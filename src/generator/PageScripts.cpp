#include "PageScripts.h"

#include <ctime>

#include "GenerationState.h"
#include "ScriptVariables.h"
#include "kalo/KaloGlobals.h"
#include "kalo/KaloOutput.h"

namespace {

// Appends to the page until it is one byte past the limit; the rest is dropped.
class PageOutput : public KaloOutput {
public:
    PageOutput(std::string& page, size_t limit) : page_(page), limit_(limit) {}
    void write(std::string_view bytes) override {
        if (page_.size() <= limit_) page_.append(bytes.substr(0, limit_ + 1 - page_.size()));
    }

private:
    std::string& page_;
    size_t limit_;
};

}  // namespace

PageScripts::PageScripts(const MXCatalog& catalog, const GenerationState& state,
                         const DataFolderIndex& data, const std::atomic<bool>& running)
    : catalog_(catalog), state_(state), data_(data) {
    interpreter_.setCancelCheck([this, &running] {
        return !running.load() || (page_ && page_->size() > state_.pageSizeLimit);
    });
}

int PageScripts::run(const std::string& script, const std::string& categoryId,
                     const std::string& itemId, std::string& page) {
    if (!prepared_) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        auto globals = std::make_shared<KaloGlobals>();
        defineRunVariables(*globals, catalog_, state_, data_, local.tm_year + 1900);
        interpreter_.setGlobals(std::move(globals));
        prepared_ = true;
    }
    definePageVariables(interpreter_, categoryId, itemId);
    PageOutput out(page, state_.pageSizeLimit);
    page_ = &page;
    // Without input KYBD gives the empty value, as at the end of input, and never waits.
    const int result = interpreter_.runProgram(KaloProgramSource::fromText(script),
                                               KaloStreams{nullptr, &out, &out});
    page_ = nullptr;
    return result;
}
