#pragma once

#include "CliCommand.h"
#include "publish/FtpUpload.h"

class MXCatalog;

// One upload of a loaded catalog with the terminal as its window: status lines on standard
// output (failures and refusals on standard error), progress on a terminal, Ctrl+C as Cancel
// Upload. With --test, runs the connection test instead. Heeds --accept-new-host-key and
// --allow-plain; an unencrypted login that was allowed
// and needed is remembered in the catalog for that server.
UploadOutcome UploadOnTerminal(MXCatalog& catalog, const CliArguments& arguments,
                               const UploadOptions& options);
