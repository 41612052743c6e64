#include "PageScripts.h"

#include <cctype>
#include <cstdlib>

#include "ScriptVariables.h"
#include "kalo/KaloOutput.h"

PageScripts::PageScripts(const MXCatalog& catalog, const GenerationState& state,
                         const DataFolderIndex& data, const std::atomic<bool>& running)
    : catalog_(catalog), state_(state), data_(data), input_(stdin) {
    interpreter_.setCancelCheck([&running] { return !running.load(); });
}

int PageScripts::run(const std::string& script, const std::string& categoryId,
                     const std::string& itemId, std::string& page) {
    if (!prepared_) {
        interpreter_.setGlobals(makeRunGlobals(catalog_, state_, data_));
        prepared_ = true;
    }
    definePageVariables(interpreter_, categoryId, itemId);
    KaloStringOutput out(page);
    // The report is kept apart so that the run can point at it; the page shows it after what
    // the script printed, as one sink would.
    report_.clear();
    KaloStringOutput error(report_);
    const int status = interpreter_.runProgram(KaloProgramSource::fromText(script),
                                               KaloStreams{&input_, &out, &error});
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
