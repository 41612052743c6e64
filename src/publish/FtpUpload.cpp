/*
 * Runs an upload of a generated catalog's output folder to its server, and a connection test of
 * that server. An upload claims the Uploading flag and refuses output that is unfinished or stale.
 * It then connects and enters the folder, and sets the listed output against the publish record
 * and the server's copy of the manifest to plan what to send and delete. Files are sent before
 * deletions; the manifest's copy is stored last, and only then is the record committed. Session
 * retries each server step after a lost connection, and clearing Uploading from elsewhere cancels
 * between files.
 */
#include "FtpUpload.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

#include "PublishRecord.h"
#include "UploadHost.h"
#include "UploadPlan.h"
#include "UploadTarget.h"
#include "catalog/FileHelpers.h"
#include "catalog/MXCatalog.h"
#include "catalog/OutputFingerprint.h"
#include "catalog/UnfinishedBuild.h"

namespace {

// Shown only when the upload is not forced and OutputCurrent says the output is older than the
// catalog.
const char* const kStaleOutput =
    "Upload Refused: The store was generated before the last change to the catalog. Run marlix "
    "publish (or generate again; --force sends it as it is).";
const char* const kNothingGenerated =
    "Upload Refused: The output folder holds nothing to publish. Generate the store first.";
const char* const kRecordDamaged =
    "Upload: The record of published files is damaged and was set aside; sending every file and "
    "deleting none.";
const char* const kServerCopyDiffers =
    "Upload: The server's manifest differs from this computer's (published from elsewhere?); "
    "sending every file.";

// Clears the upload flag however the upload ends.
struct UploadFlagHold {
    // Must outlive the hold; the destructor clears it on every return path, early failures
    // included.
    std::atomic<bool>& flag;
    ~UploadFlagHold() { flag = false; }
};

// Puts a comma before each digit whose count of digits left, itself included, is a multiple of
// three: for 1234567 (7 digits) the commas go before index 1 (6 left) and index 4 (3 left), giving
// "1,234,567"; 0 stays "0".
std::string WithThousands(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string Summary(const TransferPlan& plan) {
    return "files to send: " + WithThousands(plan.send.size()) + " (" + WithThousands(plan.bytes) +
           " bytes), to delete: " + WithThousands(plan.remove.size()) +
           ", unchanged: " + WithThousands(plan.unchanged) + ".";
}

// Binary mode keeps line ends as they are; the result is true only when the file opened and the
// write and flush succeeded.
bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(out << text << std::flush);
}

// One upload's connection: every step that fails because the connection broke is tried again
// on a new connection, after the next of the delays.
class Session {
public:
    Session(UploadTarget& target, const UploadOptions& options, ActivityFlags& flags,
            UploadHost& host)
        : target_(target), options_(options), flags_(flags), host_(host) {}

    // A dry run changes nothing on the server, so it makes no missing folder.
    bool EnterFolder() { return target_.EnterFolder(!options_.dryRun); }

    // Calls `step` until it succeeds. It gives up when the failure was not a lost connection, when
    // every delay has been used, or when Uploading has been cleared. With two delays, a step that
    // keeps losing the connection is tried three times. A reconnect that fails uses up its delay
    // too, and ends the retries unless that failure also counts as a lost connection.
    template <class Step>
    bool Run(const Step& step) {
        size_t attempt = 0;
        while (!step()) {
            for (;;) {
                if (!target_.ConnectionLost() || attempt >= options_.reconnectDelays.size() ||
                    !flags_.Uploading)
                    return false;
                host_.ShowStatus("Upload: The connection was lost; reconnecting (" +
                                 std::to_string(attempt + 1) + " of " +
                                 std::to_string(options_.reconnectDelays.size()) + ")...");
                std::this_thread::sleep_for(options_.reconnectDelays[attempt++]);
                // A new connection starts outside the remote directory, so the folder has to be
                // entered again before the step is repeated.
                if (target_.Connect() && EnterFolder()) break;
            }
        }
        return true;
    }

private:
    UploadTarget& target_;
    const UploadOptions& options_;
    ActivityFlags& flags_;
    UploadHost& host_;
};

// The plan of an upload or a connection test (the one the caller made, if any), or nothing after
// showing why there is none.
std::optional<UploadPlan> PlanOrShowFailure(const MXCatalog& catalog, UploadHost& host,
                                            const UploadOptions& options) {
    // A plan given by the caller is used as it stands; otherwise one is made from the catalog and
    // the options' probe.
    UploadPlan plan = options.plan ? *options.plan : PlanUpload(catalog, options.probe());
    if (!plan.failure.empty()) {
        host.ShowStatus(plan.failure);
        return std::nullopt;
    }
    return plan;
}

}  // namespace

// Trusts only the system store unless MARLIX_TEST_CA_FILE names a file; without HOME the SSH
// folder becomes "/.ssh". No host-key callback is set and plain logins stay refused, so the caller
// has to supply both.
FtpTrust DefaultFtpTrust() {
    FtpTrust trust;
    if (const char* ca = std::getenv("MARLIX_TEST_CA_FILE")) trust.caFile = ca;
    const char* home = std::getenv("HOME");
    trust.sshFolder = std::string(home ? home : "") + "/.ssh";
    return trust;
}

UploadOutcome UploadCatalog(const MXCatalog& catalog, ActivityFlags& flags, UploadHost& host,
                            const UploadOptions& options) {
    // exchange sets the flag and returns its old value in one step, so of two uploads started
    // together only one goes on; a running activity or an upload already under way leaves
    // everything untouched.
    if (flags.Running || flags.Uploading.exchange(true)) return UploadOutcome::Ignored;
    // The flag is held from here on, so that nothing else starts while the upload still checks
    // and connects; a cancel before the first file then sends nothing.
    UploadFlagHold hold{flags.Uploading};

    const std::optional<UploadPlan> planned = PlanOrShowFailure(catalog, host, options);
    if (!planned) return UploadOutcome::Failed;
    const UploadPlan& plan = *planned;
    if (const std::string refusal = UnfinishedOutputRefusal(plan.outputFolder); !refusal.empty()) {
        host.ShowStatus(refusal);
        return UploadOutcome::Failed;
    }
    // --force skips only this check of staleness; the check for unfinished output above always
    // applies.
    if (!options.force && !OutputCurrent(catalog)) {
        host.ShowStatus(kStaleOutput);
        return UploadOutcome::Failed;
    }

    host.ShowStatus("Upload: Connecting...");
    std::unique_ptr<UploadTarget> made = MakeUploadTarget(plan, catalog, options, host);
    UploadTarget& target = *made;
    Session session(target, options, flags, host);
    // The first connection is not retried; only steps run through the Session reconnect.
    if (!target.Connect()) {
        host.ShowStatus(target.FailureLine());
        return UploadOutcome::Failed;
    }
    auto fail = [&](const std::string& status) {
        host.ShowProgress(false);
        target.Disconnect();
        host.ShowStatus(status);
        return UploadOutcome::Failed;
    };
    // A dry run that finds no folder plans against an empty one.
    bool entered = session.EnterFolder();
    // The only failure let through is a dry run that found no folder while the connection still
    // stands; `entered` stays false, so no manifest is fetched and serverCopy stays empty.
    if (!entered && !(options.dryRun && !target.ConnectionLost())) {
        target.Disconnect();
        host.ShowStatus(target.FolderFailureLine());
        return UploadOutcome::Failed;
    }
    OutputListing listing;
    if (!ListOutput(plan.outputFolder, listing)) {
        target.Disconnect();
        host.ShowStatus("FTP ERROR: Upload Failed.");
        return UploadOutcome::Failed;
    }
    // Links are reported and never sent.
    for (const std::string& link : listing.links)
        host.ShowStatus(SkippedFileLine(link, CopyResult::Link));

    // What the output holds against what was published; the manifest's copy and the
    // generation's fingerprint are never taken from the output.
    std::vector<UploadFile>& files = listing.files;
    // Both are written by this code or the generator, so they are neither planned as ordinary
    // files nor put in the record.
    std::erase_if(files, [](const UploadFile& f) {
        return f.remoteName == kServerManifestName || f.remoteName == kFingerprintName;
    });
    // Even when forced, a folder never generated does not empty the server's record.
    if (files.empty() && options.force && !OutputCurrent(catalog)) {
        target.Disconnect();
        host.ShowStatus(kNothingGenerated);
        return UploadOutcome::Failed;
    }
    std::vector<PublishedFile> output;
    for (const UploadFile& file : files)
        output.push_back(DescribeFile(file.localPath, file.remoteName));
    PublishRecord record(catalog.CatalogFolder, target.Destination());
    // Load fails only when the record cannot be read; a damaged record loads, is set aside and
    // gives an empty list, so every file is sent.
    if (!record.Load()) return fail("FTP ERROR: Upload Failed- " + record.Error());
    if (record.Damaged()) host.ShowStatus(kRecordDamaged);
    std::optional<std::string> serverCopy;
    if (entered && !session.Run([&] {
            return target.Fetch(kServerManifestName, serverCopy, record.ServerCopyLimit());
        }))
        return fail("FTP ERROR: Upload Failed- " + target.ErrorText());
    // Larger than any copy this record could expect: it differs, without being read.
    if (target.Oversized()) serverCopy = std::string();
    const bool matches = record.MatchesServer(serverCopy);
    // The warning is skipped when the record is empty, as on a first upload, where every file is
    // sent anyway.
    if (!matches && !record.Files().empty()) host.ShowStatus(kServerCopyDiffers);
    const TransferPlan transfer =
        PlanTransfer(output, record.Files(), options.everything || !matches);

    // A dry run disconnects and lists what would happen, and returns before the record's Begin, so
    // neither the server nor the record changes.
    if (options.dryRun) {
        target.Disconnect();
        for (const PublishedFile& file : transfer.send)
            host.ShowStatus("Plan: send " + file.path + " (" + WithThousands(file.size) +
                            " bytes)");
        for (const std::string& path : transfer.remove) host.ShowStatus("Plan: delete " + path);
        host.ShowStatus("Plan: " + Summary(transfer) + " Nothing was sent (dry run).");
        return UploadOutcome::Succeeded;
    }
    host.ShowStatus("Upload: " + Summary(transfer));
    // Begin comes before the first change on the server, so that whatever follows is journalled
    // against the server copy seen now.
    if (!record.Begin(serverCopy)) return fail("FTP ERROR: Upload Failed- " + record.Error());

    host.ShowProgress(true);
    UploadProgress progress;
    progress.filesPlanned = transfer.send.size();
    progress.bytesPlanned = transfer.bytes;
    std::set<std::string> madeFolders;
    for (const PublishedFile& file : transfer.send) {
        // A cancel before a file leaves the loop; the deletions and the manifest are then skipped
        // as well, and the result is Cancelled.
        if (!flags.Uploading) break;
        host.ShowStatus("Upload: sending " + file.path);
        // Bytes sent by earlier files; `report` adds this file's own count on top of them.
        const uint64_t before = progress.bytesSent;
        progress.filePercent = 0;
        host.SetProgress(progress);
        // Clamps `sent` to the file's size, shows an empty file as 100%, and redraws only when the
        // percent or the byte count changed: a 200-byte file with 50 sent shows 25% and before +
        // 50 bytes.
        auto report = [&](uint64_t sent, uint64_t size) {
            sent = std::min(sent, size);
            int percent = size == 0 ? 100 : static_cast<int>(sent * 100 / size);
            if (percent == progress.filePercent && before + sent == progress.bytesSent) return;
            progress.filePercent = percent;
            progress.bytesSent = before + sent;
            host.SetProgress(progress);
        };
        const std::string localPath = plan.outputFolder + "/" + file.path;
        // Each folder below the directory is made once per upload, before its first file; one
        // that is already there refuses, which is fine.
        for (size_t slash = file.path.find('/'); slash != std::string::npos;
             slash = file.path.find('/', slash + 1)) {
            const std::string folder = file.path.substr(0, slash);
            if (!madeFolders.insert(folder).second) continue;
            if (!session.Run([&] { return target.MakeFolder(folder); }))
                return fail("FTP ERROR: File Upload Failed. " + file.path + ": " +
                            target.ErrorText());
        }
        if (!session.Run([&] { return target.Store(localPath, file.path, report); }))
            return fail("FTP ERROR: File Upload Failed. " + file.path + ": " + target.ErrorText());
        ++progress.filesDone;
        // Set from the file's size, whatever the last progress report said.
        progress.bytesSent = before + file.size;
        progress.filePercent = 100;
        host.SetProgress(progress);
        // Each file is recorded as soon as it is stored, so a cancelled or failed upload still
        // leaves in the journal what reached the server.
        if (!record.RecordSent(file)) return fail("FTP ERROR: Upload Failed- " + record.Error());
    }
    // Deletions run only after every send, each recorded as soon as it is done.
    for (const std::string& path : transfer.remove) {
        if (!flags.Uploading) break;
        host.ShowStatus("Upload: deleting " + path);
        if (!session.Run([&] { return target.Delete(path); }))
            return fail("FTP ERROR: Delete Failed. " + path + ": " + target.ErrorText());
        if (!record.RecordDeleted(path)) return fail("FTP ERROR: Upload Failed- " + record.Error());
    }
    bool finished = false;
    if (flags.Uploading) {
        // The manifest's copy goes last: while it is missing or old, the record's journal tells
        // the next upload what this one finished.
        host.ShowStatus("Upload: recording the published files");
        // A temporary copy beside the record's manifest; it is removed whether or not the store
        // succeeded.
        const std::string copy = record.ManifestPath() + ".sending";
        if (!WriteText(copy, ServerManifestText(record.Files())))
            return fail(
                "FTP ERROR: Upload Failed- The record of published files cannot be "
                "written: " +
                copy);
        bool sent = session.Run([&] { return target.Store(copy, kServerManifestName, {}); });
        ::unlink(copy.c_str());
        if (!sent)
            return fail("FTP ERROR: File Upload Failed. " + std::string(kServerManifestName) +
                        ": " + target.ErrorText());
        // Only here, once the manifest's copy is stored, is the record committed.
        if (!record.Commit()) return fail("FTP ERROR: Upload Failed- " + record.Error());
        finished = true;
    }
    // An upload cancelled before the manifest step leaves the record uncommitted, with its journal
    // intact.
    target.Disconnect();
    host.ShowProgress(false);
    if (!finished) {
        host.ShowStatus("FTP Upload Cancelled.");
        return UploadOutcome::Cancelled;
    }
    host.ShowStatus("FTP Upload Succeeded.");
    return UploadOutcome::Succeeded;
}

UploadOutcome TestConnection(const MXCatalog& catalog, ActivityFlags& flags, UploadHost& host,
                             const UploadOptions& options) {
    // Claims the same flag as an upload, but skips the checks of the output and has no Session, so
    // no step is retried.
    if (flags.Running || flags.Uploading.exchange(true)) return UploadOutcome::Ignored;
    UploadFlagHold hold{flags.Uploading};
    const std::optional<UploadPlan> planned = PlanOrShowFailure(catalog, host, options);
    if (!planned) return UploadOutcome::Failed;
    const UploadPlan& plan = *planned;
    host.ShowStatus("Connection Test: Connecting...");
    std::unique_ptr<UploadTarget> made = MakeUploadTarget(plan, catalog, options, host);
    UploadTarget& target = *made;
    auto fail = [&](const std::string& cause) {
        target.Disconnect();
        host.ShowStatus("Connection Test Failed: " + cause);
        return UploadOutcome::Failed;
    };
    if (!target.Connect()) {
        std::string cause = target.ErrorText();
        // An FTP server's refusal of the login.
        if (cause.rfind("530", 0) == 0)
            cause = "The user name or password is wrong (the server answered: " + cause + ").";
        // When the client gave no reason, the target's own failure line is shown instead.
        if (cause.empty()) cause = target.FailureLine();
        return fail(cause);
    }
    const std::string connected = "Connected to " + target.ConnectionName();
    const std::string folder = "the folder " + target.FolderName();
    // false: a test never makes the folder.
    if (!target.EnterFolder(false))
        return fail(connected + ", but " + folder + " cannot be opened: " + target.ErrorText());
    std::optional<std::string> manifest;
    // Tests only that the folder can be read: the limit is 1 << 20, which is 1,048,576 bytes, the
    // content is not used, and a missing manifest just leaves `manifest` empty.
    if (!target.Fetch(kServerManifestName, manifest, 1 << 20))
        return fail(connected + ", but " + folder + " cannot be read: " + target.ErrorText());
    // The probe is written from a file of the catalog's own, and removed again on both sides.
    const char* const probeName = ".marlix-probe";
    const std::string probe = catalog.CatalogFolder + "/published/" + probeName;
    std::error_code ec;
    // A failure here is ignored; if the folder is missing, writing the probe then fails and says
    // so.
    std::filesystem::create_directories(catalog.CatalogFolder + "/published", ec);
    if (!WriteText(probe, "marlix connection test\n"))
        return fail("The probe file cannot be written on this computer: " + probe);
    // The local probe is removed whether the store succeeded or not.
    const bool stored = target.Store(probe, probeName, {});
    ::unlink(probe.c_str());
    if (!stored)
        return fail(connected + ", but " + folder + " is not writable: " + target.ErrorText());
    // The remote probe is deleted again, so a test that passes leaves the server as it found it.
    if (!target.Delete(probeName))
        return fail(connected + " and wrote to " + folder + ", but the probe file " + probeName +
                    " cannot be deleted: " + target.ErrorText());
    target.Disconnect();
    host.ShowStatus(connected + "; " + folder + " is writable.");
    return UploadOutcome::Succeeded;
}
