// marlix generate CATALOG: one generation run of a catalog folder, its status lines on
// standard output. Ctrl+C cancels the run as the Cancel Generation button does.

#include <signal.h>

#include "CliCommand.h"
#include "TerminalGeneration.h"
#include "catalog/ActivityFlags.h"
#include "catalog/MXCatalog.h"

namespace {

int RunGenerate(const CliContext& context, const std::vector<std::string>& args);

const CliCommand kGenerate{
    "generate",
    "generate CATALOG",
    "generate the web store of a catalog folder into its output/",
    RunGenerate,
    "",
    "Status lines go to standard output; failures, template warnings and the place of a\n"
    "script error to standard error. Exit 0 after success, 1 after a failure or Ctrl+C,\n"
    "2 when the catalog cannot be loaded.\n"};
const CliCommandRegistration registration(kGenerate);

ActivityFlags flags;

void OnInterrupt(int) {
    flags.Running.store(false);  // lock-free, so safe in a signal handler
}

int RunGenerate(const CliContext& context, const std::vector<std::string>& args) {
    if (args.size() != 1) return UsageError(kGenerate, "generate takes one catalog folder");
    MXCatalog catalog;
    if (!LoadCatalogFolder(context, args[0], catalog)) return kCatalogLoadFailed;

    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    return GenerateOnTerminal(context, catalog, flags) ? 0 : 1;
}

}  // namespace
