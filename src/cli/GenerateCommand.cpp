// marlix generate CATALOG: one generation run of a catalog folder, its status lines on
// standard output. Ctrl+C cancels the run as the Cancel Generation button does.

#include <signal.h>

#include <cstdlib>

#include "CliCommand.h"
#include "TerminalGeneration.h"
#include "catalog/ActivityFlags.h"
#include "catalog/MXCatalog.h"

namespace {

int RunGenerate(const CliContext& context, const std::vector<std::string>& args);

// The fifth field lists the options this command accepts; "--jobs=" is the one that takes a value,
// which is read through arguments.value.
const CliCommand kGenerate{
    "generate",
    "generate [--jobs N] [--no-cache] [--verbose] [--dry-run] CATALOG",
    "generate the web store of a catalog folder into its output/",
    RunGenerate,
    "--jobs= --no-cache --verbose --dry-run",
    "Status lines go to standard output; failures, template warnings and the place of a\n"
    "script error to standard error. Exit 0 after success, 1 after a failure or Ctrl+C,\n"
    "2 when the catalog cannot be loaded.\n"
    "On a terminal one line counts the pages and pictures done and the time left; otherwise\n"
    "a count is printed at every tenth of the work. --verbose also prints the page, file and\n"
    "picture being worked on. Pictures are made by N threads at once (--jobs, default one\n"
    "per core) and kept in the catalog's .cache/renditions/ for later runs; --no-cache makes\n"
    "every picture anew. --dry-run prints every page, copy and picture a run would write\n"
    "and writes nothing.\n"};
const CliCommandRegistration registration(kGenerate);

// File-scope because the signal handler receives only the signal number and has no other way to
// reach the run's flags.
ActivityFlags flags;

void OnInterrupt(int) {
    // Clearing Running is how the running generation learns that it was cancelled.
    flags.Running.store(false);  // lock-free, so safe in a signal handler
}

int RunGenerate(const CliContext& context, const std::vector<std::string>& args) {
    CliArguments arguments;
    std::string error;
    // This rejects an unknown option or a value-taking option given without its value before
    // anything else is checked.
    if (!SplitArguments(kGenerate, args, arguments, &error)) return UsageError(kGenerate, error);
    if (arguments.words.size() != 1)
        return UsageError(kGenerate, "generate takes one catalog folder");
    TerminalGenerationOptions options;
    options.verbose = arguments.has("--verbose");
    options.useCache = !arguments.has("--no-cache");
    if (arguments.has("--jobs")) {
        const std::string jobs = arguments.value("--jobs");
        char* end = nullptr;
        // strtol has to consume the whole text: "8x" leaves end at 'x' and is rejected, as are "0"
        // and "300" for being out of range.
        const long n = std::strtol(jobs.c_str(), &end, 10);
        if (jobs.empty() || *end != '\0' || n < 1 || n > 256)
            return UsageError(kGenerate, "--jobs takes a number from 1 to 256");
        options.jobs = static_cast<int>(n);
    }
    MXCatalog catalog;
    // A catalog that fails to load gives kCatalogLoadFailed, the exit status 2 described in the
    // help text.
    if (!LoadCatalogFolder(context, arguments.words[0], catalog)) return kCatalogLoadFailed;
    // A dry run returns before the handler is installed, so Ctrl+C during the listing ends the
    // process in the default way.
    if (arguments.has("--dry-run")) return ListGenerationPlan(context, catalog) ? 0 : 1;

    // sa_flags stays zero and the mask is empty, so no other signal is blocked while the handler
    // runs.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    // The handler is installed just before the run, so the Ctrl+C that cancels the run falls
    // inside it.
    return GenerateOnTerminal(context, catalog, flags, options) ? 0 : 1;
}

}  // namespace
