// marlix get-template NAME [--yes]: installs a template from the vendor's server into the template
// library, asking on the terminal before an existing package is replaced.

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <optional>

#include "CliCommand.h"
#include "vendorlink/TemplateDownload.h"
#include "vendorlink/VendorServer.h"

namespace {

int RunGetTemplate(const CliContext& context, const std::vector<std::string>& args);

const CliCommand kGetTemplate{"get-template",
                              "get-template NAME [--yes]",
                              "download a template from the vendor into the template library",
                              RunGetTemplate,
                              "--yes",
                              "--yes replaces an existing package without asking.\n"};
const CliCommandRegistration registration(kGetTemplate);

// Status lines on standard output, the question on the terminal; no progress bar.
class TerminalDownloadHost : public TemplateDownloadHost {
public:
    explicit TerminalDownloadHost(bool assumeYes) : assumeYes_(assumeYes) {}

    bool AskOkCancel(const std::string& caption, const std::string& text) override {
        PrintPending(stdout);
        if (assumeYes_) return true;
        std::printf("%s\n%s\nOK or Cancel? [ok/cancel] ", caption.c_str(), text.c_str());
        std::fflush(stdout);
        std::string answer;
        if (!std::getline(std::cin, answer)) answer.clear();
        if (!isatty(STDIN_FILENO)) std::printf("\n");  // the terminal did not echo a line end
        for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return answer == "ok" || answer == "o" || answer == "yes" || answer == "y";
    }
    void ShowProgress(int) override {}
    void HideProgress() override {}
    // Each line is printed once the next one comes, so that the last one can go where the
    // download's outcome sends it.
    void ShowStatus(const std::string& text) override {
        PrintPending(stdout);
        pending_ = text;
    }
    // Prints the last line: on standard error after a failure.
    void PrintPending(std::FILE* stream) {
        if (!pending_) return;
        std::fflush(stdout);
        std::fprintf(stream, "%s\n", pending_->c_str());
        pending_.reset();
    }

private:
    bool assumeYes_;
    std::optional<std::string> pending_;
};

int RunGetTemplate(const CliContext& context, const std::vector<std::string>& args) {
    CliArguments arguments;
    SplitArguments(kGetTemplate, args, arguments, nullptr);  // checked before the command runs
    const std::vector<std::string>& names = arguments.words;
    if (names.size() != 1) return UsageError(kGetTemplate, "get-template takes one template name");

    TerminalDownloadHost host(arguments.has("--yes"));
    const DownloadOutcome outcome =
        TemplateDownload(host, context.home, VendorServerUrl()).Download(names[0]);
    host.PrintPending(outcome == DownloadOutcome::Failed ? stderr : stdout);
    switch (outcome) {
        case DownloadOutcome::Retrieved:
            return 0;
        case DownloadOutcome::Declined:
            std::fprintf(stderr, "marlix: kept the existing template %s\n", names[0].c_str());
            return 1;
        case DownloadOutcome::FolderUnavailable:
            std::fprintf(stderr, "marlix: cannot prepare the package folder of %s\n",
                         names[0].c_str());
            return 1;
        case DownloadOutcome::Failed:
            return 1;
    }
    return 1;
}

}  // namespace
