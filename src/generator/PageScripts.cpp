#include "PageScripts.h"

#include <cctype>
#include <cstdlib>

#include "GenerationState.h"
#include "ScriptVariables.h"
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

std::shared_ptr<const KaloProgram> PreparedScripts::program(const std::string& script) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<const KaloProgram>& program = programs_[script];
    if (!program) program = KaloProgram::prepare(script);
    return program;
}

PageScripts::PageScripts(const MXCatalog& catalog, const GenerationState& state,
                         const DataFolderIndex& data, const std::atomic<bool>& running,
                         std::shared_ptr<PreparedScripts> prepared)
    : catalog_(catalog), state_(state), data_(data), prepared_(std::move(prepared)) {
    interpreter_.setTextBudget(state_.scriptTextBudget);
    interpreter_.setCancelCheck([this, &running] {
        return !running.load() || (page_ && page_->size() > state_.pageSizeLimit);
    });
}

int PageScripts::run(const std::string& script, const std::string& categoryId,
                     const std::string& itemId, std::string& page, const PagePosition& position) {
    if (!globalsReady_) {
        interpreter_.setGlobals(makeRunGlobals(catalog_, state_, data_));
        globalsReady_ = true;
    }
    const std::shared_ptr<const KaloProgram> program = prepared_->program(script);
    definePageVariables(interpreter_, categoryId, itemId, position);
    PageOutput out(page, state_.pageSizeLimit);
    page_ = &page;
    // The report is kept apart so that the run can point at it; the page shows it after what
    // the script printed, as one sink would. Without input KYBD gives the empty value, as at
    // the end of input, and never waits.
    report_.clear();
    KaloStringOutput error(report_);
    const int status = interpreter_.runProgram(*program, KaloStreams{nullptr, &out, &error});
    page_ = nullptr;
    page += report_;
    return status;
}

void readScriptReport(const std::string& report, int blockLine, int& line, std::string& message) {
    const std::string banner = "***ERROR***\n";
    size_t at = report.find(banner);
    at = at == std::string::npos ? 0 : at + banner.size();
    size_t end = report.rfind("Failure: Halting...");
    if (end == std::string::npos || end < at) end = report.size();
    message = report.substr(at, end - at);
    line = blockLine;
    if (message.rfind("Line ", 0) == 0) {
        const size_t colon = message.find(": ");
        if (colon != std::string::npos) {
            line = blockLine + std::atoi(message.c_str() + 5) - 1;
            message.erase(0, colon + 2);
        }
    }
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())))
        message.pop_back();
}
