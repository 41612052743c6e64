// marlix publish CATALOG: generates the store when it is not current, then uploads it.

#include <signal.h>

#include <cstdio>

#include "CliCommand.h"
#include "TerminalGeneration.h"
#include "TerminalUpload.h"
#include "catalog/ActivityFlags.h"
#include "catalog/MXCatalog.h"
#include "catalog/OutputFingerprint.h"

namespace {

int RunPublish(const CliContext& context, const std::vector<std::string>& args);

// Names the four options SplitArguments may accept. RunPublish returns 0 only when
// UploadOnTerminal reports Succeeded, 1 after a failed or cancelled generation or upload, and
// kCatalogLoadFailed when loading fails.
const CliCommand kPublish{
    "publish",
    "publish CATALOG [--full] [--dry-run] [--accept-new-host-key] [--allow-plain]",
    "generate the store when it changed, then send what changed to its server",
    RunPublish,
    "--full --dry-run --accept-new-host-key --allow-plain",
    "Generates when the catalog, its data folder or its template package changed since the last\n"
    "finished generation (or when output/ is missing or unfinished), then uploads as upload does.\n"
    "--dry-run generates nothing, reads the server's state and prints the plan. The other options\n"
    "are upload's. Exit 0 after \"FTP Upload Succeeded.\", 1 when the generation or the upload\n"
    "failed or was cancelled, 2 when the catalog cannot be loaded.\n"};
const CliCommandRegistration registration(kPublish);

// At file scope so that OnInterrupt can reach it. The same object is passed to GenerateOnTerminal,
// so clearing its Running flag reaches the run in progress.
ActivityFlags generationFlags;

void OnInterrupt(int) {
    generationFlags.Running.store(false);  // lock-free, so safe in a signal handler
}

int RunPublish(const CliContext& context, const std::vector<std::string>& args) {
    CliArguments arguments;
    SplitArguments(kPublish, args, arguments, nullptr);  // checked before the command runs
    if (arguments.words.size() != 1)
        return UsageError(kPublish, "publish takes one catalog folder");
    MXCatalog catalog;
    if (!LoadCatalogFolder(context, arguments.words[0], catalog)) return kCatalogLoadFailed;
    UploadOptions options;
    options.everything = arguments.has("--full");
    options.dryRun = arguments.has("--dry-run");

    // There are three paths. An up-to-date store goes straight to the upload. A dry run with a
    // stale store only plans. Otherwise the store is generated before the upload.
    if (!OutputNeedsGeneration(catalog)) {
        std::printf("Publish: The store is up to date with the catalog; nothing to generate.\n");
    } else if (options.dryRun) {
        // A dry run leaves the output folder as it is, so the upload is planned from it.
        std::printf(
            "Plan: generate the store (it changed since the last generation); the files below "
            "are those of the store as it is now.\n");
        // force is set only on this path, where the store needs generating but none runs.
        options.force = true;
    } else {
        std::printf("Publish: The store changed since the last generation; generating it.\n");
        // Flushed so that the message comes out before any of the generation's output.
        std::fflush(stdout);
        // The handler is in place only while GenerateOnTerminal runs. The empty sa_mask adds no
        // signals to block, and sa_flags stays zero.
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, nullptr);
        const bool generated = GenerateOnTerminal(context, catalog, generationFlags);
        // With the default action back, Ctrl+C during the upload ends the process instead of only
        // clearing generationFlags.
        signal(SIGINT, SIG_DFL);
        // A failed or cancelled generation returns 1 and uploads nothing.
        if (!generated) return 1;
    }
    std::fflush(stdout);
    // Every path that reaches this line uploads, including the dry run, which reads the server
    // with options.dryRun set.
    return UploadOnTerminal(catalog, arguments, options) == UploadOutcome::Succeeded ? 0 : 1;
}

}  // namespace
