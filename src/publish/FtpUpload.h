#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "FtpClient.h"
#include "NetworkProbe.h"
#include "UploadPlan.h"
#include "catalog/ActivityFlags.h"

class MXCatalog;
class UploadHost;

enum class UploadOutcome {
    Ignored,    // a generation or another upload was running: nothing happened
    Failed,     // the status line says why
    Cancelled,  // the upload flag was cleared while files were sent
    Succeeded,
};

// The trust of a real upload: the system's certificates (and those of the PEM file named by
// MARLIX_TEST_CA_FILE, which the tests set), and the user's ~/.ssh.
FtpTrust DefaultFtpTrust();

struct UploadOptions {
    NetworkProbe probe = LocalIpAddress;
    FtpLimits limits;
    FtpTrust trust = DefaultFtpTrust();
    bool everything = false;  // send every file, changed or not
    bool dryRun = false;      // report the plan; send and delete nothing
    // Send output that was generated before the last change to the catalog, its data folder or
    // its template package, or never generated here.
    bool force = false;
    // The plan the caller already made for this upload, which is then not made again: the
    // keyring is asked once per upload.
    std::optional<UploadPlan> plan;
    // The waits before each new connection after the connection was lost.
    std::vector<std::chrono::milliseconds> reconnectDelays = {
        std::chrono::seconds(1), std::chrono::seconds(2), std::chrono::seconds(4)};
};

// The Upload command: brings `FTPDirectory` on `FTPHost` up to date with the catalog's output
// folder, sending the files that are new or changed since the last upload to that destination
// and deleting the ones it published that the output no longer holds, and reports status lines
// and progress to `host`. The upload flag of `flags` is held from the first network step to the
// end; clearing it cancels the upload before the next file (the file in transfer completes).
UploadOutcome UploadCatalog(const MXCatalog& catalog, ActivityFlags& flags, UploadHost& host,
                            const UploadOptions& options = {});

// The connection test: logs in to the catalog's server, reads the target folder and writes and
// deletes a small probe file there, and reports in one status line "Connected to … ; the folder
// … is writable." or "Connection Test Failed: " and the cause. Succeeded or Failed.
UploadOutcome TestConnection(const MXCatalog& catalog, ActivityFlags& flags, UploadHost& host,
                             const UploadOptions& options = {});
