// marlix upload CATALOG [--full] [--dry-run] [--force] [--test] [--accept-new-host-key]
// [--allow-plain]: publishes the catalog's output folder with its upload settings.

#include "CliCommand.h"
#include "TerminalUpload.h"
#include "catalog/MXCatalog.h"

namespace {

// Declared ahead so kUpload can name it before its body.
int RunUpload(const CliContext& context, const std::vector<std::string>& args);

const CliCommand kUpload{
    "upload",
    "upload CATALOG [--full] [--dry-run] [--force] [--test] [--accept-new-host-key] "
    "[--allow-plain]",
    "send what changed in the catalog's output folder to its server",
    RunUpload,
    "--full --dry-run --force --test --accept-new-host-key --allow-plain",
    "--full sends every file; --dry-run prints the plan and sends nothing;\n"
    "--force sends a store generated before the last change to the catalog;\n"
    "--test logs in, reads the folder and writes and deletes a probe file there, sending\n"
    "nothing else, and says what failed;\n"
    "--accept-new-host-key trusts an SFTP server's key that known_hosts does not hold;\n"
    "--allow-plain logs in without encryption to a server (named without ftp://) that offers\n"
    "none, and the catalog remembers it for that server.\n"
    "Refuses an output folder whose last generation did not finish. Exit 0 after\n"
    "\"FTP Upload Succeeded.\", 1 when the upload failed, was refused or cancelled, 2 when\n"
    "the catalog cannot be loaded.\n"};
const CliCommandRegistration registration(kUpload);

int RunUpload(const CliContext& context, const std::vector<std::string>& args) {
    CliArguments arguments;
    // No error string is needed because main has already split these words with an error report
    // for this command, whose option list is not null.
    SplitArguments(kUpload, args, arguments, nullptr);  // checked before the command runs
    const std::vector<std::string>& folders = arguments.words;
    UploadOptions options;
    options.everything = arguments.has("--full");
    options.dryRun = arguments.has("--dry-run");
    options.force = arguments.has("--force");
    // Options are read first; with zero or several folder words the command ends with a usage
    // error before any catalog is loaded.
    if (folders.size() != 1) return UsageError(kUpload, "upload takes one catalog folder");
    MXCatalog catalog;
    if (!LoadCatalogFolder(context, folders[0], catalog)) return kCatalogLoadFailed;
    // Every outcome other than Succeeded, including refused and cancelled, exits 1.
    return UploadOnTerminal(catalog, arguments, options) == UploadOutcome::Succeeded ? 0 : 1;
}

}  // namespace
