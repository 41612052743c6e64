#include "FtpUpload.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "PublishRecord.h"
#include "UploadHost.h"
#include "UploadPlan.h"
#include "catalog/MXCatalog.h"
#include "catalog/UnfinishedBuild.h"

namespace {

const char* const kPlainWarning =
    "Warning: The server does not offer encryption; the password was sent unencrypted. Use "
    "ftps:// or sftp:// if your host offers them.";
const char* const kServerCopyDiffers =
    "Upload: The server's manifest differs from this computer's (published from elsewhere?); "
    "sending every file.";

// The folder's entries in the order the system lists them.
bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    return ::closedir(dir) == 0;
}

// Clears the upload flag however the upload ends.
struct UploadFlagHold {
    std::atomic<bool>& flag;
    ~UploadFlagHold() { flag = false; }
};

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

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(out << text << std::flush);
}

// One upload's connection: every step that fails because the connection broke is tried again
// on a new connection, after the next of the delays.
class Session {
public:
    Session(const UploadPlan& plan, const UploadOptions& options, FtpTrust trust,
            ActivityFlags& flags, UploadHost& host)
        : plan_(plan),
          options_(options),
          ftp_(options.limits, std::move(trust)),
          flags_(flags),
          host_(host) {}

    FtpClient& Ftp() { return ftp_; }

    bool EnterDirectory() {
        return ftp_.ChangeDirectory(plan_.directory) ||
               (!ftp_.ConnectionLost() && ftp_.MakeDirectory(plan_.directory) &&
                ftp_.ChangeDirectory(plan_.directory));
    }

    template <class Step>
    bool Run(const Step& step) {
        size_t attempt = 0;
        while (!step()) {
            for (;;) {
                if (!ftp_.ConnectionLost() || attempt >= options_.reconnectDelays.size() ||
                    !flags_.Uploading)
                    return false;
                host_.ShowStatus("Upload: The connection was lost; reconnecting (" +
                                 std::to_string(attempt + 1) + " of " +
                                 std::to_string(options_.reconnectDelays.size()) + ")...");
                std::this_thread::sleep_for(options_.reconnectDelays[attempt++]);
                if (ftp_.Connect(plan_.host, plan_.username, plan_.password) && EnterDirectory())
                    break;
            }
        }
        return true;
    }

private:
    const UploadPlan& plan_;
    const UploadOptions& options_;
    FtpClient ftp_;
    ActivityFlags& flags_;
    UploadHost& host_;
};

}  // namespace

FtpTrust DefaultFtpTrust() {
    FtpTrust trust;
    if (const char* ca = std::getenv("MARLIX_TEST_CA_FILE")) trust.caFile = ca;
    const char* home = std::getenv("HOME");
    trust.sshFolder = std::string(home ? home : "") + "/.ssh";
    return trust;
}

UploadOutcome UploadCatalog(const MXCatalog& catalog, ActivityFlags& flags, UploadHost& host,
                            const UploadOptions& options) {
    if (flags.Running || flags.Uploading.exchange(true)) return UploadOutcome::Ignored;
    // The flag is held from here on, so that nothing else starts while the upload still checks
    // and connects; a cancel before the first file then sends nothing.
    UploadFlagHold hold{flags.Uploading};

    const UploadPlan plan = PlanUpload(catalog, options.probe());
    if (!plan.failure.empty()) {
        host.ShowStatus(plan.failure);
        return UploadOutcome::Failed;
    }
    if (const std::string refusal = UnfinishedOutputRefusal(plan.outputFolder); !refusal.empty()) {
        host.ShowStatus(refusal);
        return UploadOutcome::Failed;
    }

    host.ShowStatus("Upload: Connecting...");
    FtpTrust trust = options.trust;
    trust.acceptNewHostKey = [&](const std::string& fingerprint) {
        return host.AcceptNewHostKey(plan.host, fingerprint);
    };
    Session session(plan, options, std::move(trust), flags, host);
    FtpClient& ftp = session.Ftp();
    if (!ftp.Connect(plan.host, plan.username, plan.password)) {
        const std::string& why = ftp.ErrorText();
        host.ShowStatus(why.empty() ? "FTP ERROR: Upload Failed"
                                    : "FTP ERROR: Upload Failed- " + why);
        return UploadOutcome::Failed;
    }
    if (!ftp.Encrypted() && ftp.Endpoint().protocol == FtpProtocol::TlsIfOffered)
        host.ShowStatus(kPlainWarning);
    auto fail = [&](const std::string& status) {
        host.ShowProgress(false);
        ftp.Disconnect();
        host.ShowStatus(status);
        return UploadOutcome::Failed;
    };
    if (!session.EnterDirectory()) {
        ftp.Disconnect();
        host.ShowStatus("FTP ERROR: Upload Failed");
        return UploadOutcome::Failed;
    }
    std::vector<std::string> listing;
    if (!ListFolder(plan.outputFolder, listing)) {
        ftp.Disconnect();
        host.ShowStatus("FTP ERROR: Upload Failed.");
        return UploadOutcome::Failed;
    }

    // What the output holds against what was published; the manifest's copy is never taken
    // from the output.
    std::vector<UploadFile> files = PlanFiles(plan.outputFolder, listing);
    std::erase_if(files, [](const UploadFile& f) { return f.remoteName == kServerManifestName; });
    std::vector<PublishedFile> output;
    for (const UploadFile& file : files)
        output.push_back(DescribeFile(file.localPath, file.remoteName));
    const FtpEndpoint& endpoint = ftp.Endpoint();
    PublishRecord record(catalog.CatalogFolder,
                         {endpoint.protocol == FtpProtocol::Sftp, endpoint.host, endpoint.port,
                          plan.directory, plan.username});
    if (!record.Load()) return fail("FTP ERROR: Upload Failed- " + record.Error());
    std::optional<std::string> serverCopy;
    if (!session.Run([&] { return ftp.Fetch(kServerManifestName, serverCopy); }))
        return fail("FTP ERROR: Upload Failed- " + ftp.ErrorText());
    const bool matches = record.MatchesServer(serverCopy);
    if (!matches && !record.Files().empty()) host.ShowStatus(kServerCopyDiffers);
    const TransferPlan transfer =
        PlanTransfer(output, record.Files(), options.everything || !matches);

    if (options.dryRun) {
        ftp.Disconnect();
        for (const PublishedFile& file : transfer.send)
            host.ShowStatus("Plan: send " + file.path + " (" + WithThousands(file.size) +
                            " bytes)");
        for (const std::string& path : transfer.remove) host.ShowStatus("Plan: delete " + path);
        host.ShowStatus("Plan: " + Summary(transfer) + " Nothing was sent (dry run).");
        return UploadOutcome::Succeeded;
    }
    host.ShowStatus("Upload: " + Summary(transfer));
    if (!record.Begin(serverCopy)) return fail("FTP ERROR: Upload Failed- " + record.Error());

    host.ShowProgress(true);
    UploadProgress progress;
    progress.filesPlanned = transfer.send.size();
    progress.bytesPlanned = transfer.bytes;
    for (const PublishedFile& file : transfer.send) {
        if (!flags.Uploading) break;
        host.ShowStatus("Upload: sending " + file.path);
        const uint64_t before = progress.bytesSent;
        progress.filePercent = 0;
        host.SetProgress(progress);
        auto report = [&](uint64_t sent, uint64_t size) {
            sent = std::min(sent, size);
            int percent = size == 0 ? 100 : static_cast<int>(sent * 100 / size);
            if (percent == progress.filePercent && before + sent == progress.bytesSent) return;
            progress.filePercent = percent;
            progress.bytesSent = before + sent;
            host.SetProgress(progress);
        };
        const std::string localPath = plan.outputFolder + "/" + file.path;
        if (!session.Run([&] { return ftp.Store(localPath, file.path, report); }))
            return fail("FTP ERROR: File Upload Failed. " + file.path + ": " + ftp.ErrorText());
        ++progress.filesDone;
        progress.bytesSent = before + file.size;
        progress.filePercent = 100;
        host.SetProgress(progress);
        if (!record.RecordSent(file)) return fail("FTP ERROR: Upload Failed- " + record.Error());
    }
    for (const std::string& path : transfer.remove) {
        if (!flags.Uploading) break;
        host.ShowStatus("Upload: deleting " + path);
        if (!session.Run([&] { return ftp.Delete(path); }))
            return fail("FTP ERROR: Delete Failed. " + path + ": " + ftp.ErrorText());
        if (!record.RecordDeleted(path)) return fail("FTP ERROR: Upload Failed- " + record.Error());
    }
    bool finished = false;
    if (flags.Uploading) {
        // The manifest's copy goes last: while it is missing or old, the record's journal tells
        // the next upload what this one finished.
        host.ShowStatus("Upload: recording the published files");
        const std::string copy = record.ManifestPath() + ".sending";
        if (!WriteText(copy, ServerManifestText(record.Files())))
            return fail(
                "FTP ERROR: Upload Failed- The record of published files cannot be "
                "written: " +
                copy);
        bool sent = session.Run([&] { return ftp.Store(copy, kServerManifestName, {}); });
        ::unlink(copy.c_str());
        if (!sent)
            return fail("FTP ERROR: File Upload Failed. " + std::string(kServerManifestName) +
                        ": " + ftp.ErrorText());
        if (!record.Commit()) return fail("FTP ERROR: Upload Failed- " + record.Error());
        finished = true;
    }
    ftp.Disconnect();
    host.ShowProgress(false);
    if (!finished) {
        host.ShowStatus("FTP Upload Cancelled.");
        return UploadOutcome::Cancelled;
    }
    host.ShowStatus("FTP Upload Succeeded.");
    return UploadOutcome::Succeeded;
}
