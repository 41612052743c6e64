/*
 * Adapts FtpClient to the UploadTarget interface, so that the upload and the connection test can
 * drive an FTP, FTPS or SFTP server through the same calls. The target keeps a reference to the
 * plan and builds its one client up front, with trust taken from the options, the catalog and the
 * host. Connect may retry once with a plain login when the server offered no TLS and the host
 * agrees. EnterFolder and MakeFolder add fallbacks of their own, and the other methods pass
 * straight through to the client.
 */
#include "FtpTarget.h"

#include "FtpUpload.h"
#include "UploadHost.h"
#include "catalog/MXCatalog.h"

namespace {

const char* const kPlainWarning =
    "Warning: The server does not offer encryption; the password was sent unencrypted. Use "
    "ftps:// or sftp:// if your host offers them.";
const char* const kPlainRefused =
    "FTP ERROR: Upload Failed- The server does not offer encryption; the password was not sent.";

class FtpTarget : public UploadTarget {
public:
    FtpTarget(const UploadPlan& plan, const MXCatalog& catalog, const UploadOptions& options,
              UploadHost& host)
        : plan_(plan), ftp_(options.limits, Trust(plan, catalog, options, host)), host_(host) {}

    bool Connect() override {
        // Reset on each attempt, so that FailureLine reports a refused plain login only for the
        // attempt that was refused.
        plainRefused_ = false;
        bool connected = ftp_.Connect(plan_.host, plan_.username, plan_.password);
        if (!connected && ftp_.TlsNotOffered()) {
            // When the host declines, the password was never sent, and FailureLine then answers
            // kPlainRefused.
            if (!host_.AllowPlainLogin(plan_.host)) {
                plainRefused_ = true;
                return false;
            }
            // The permission stays set on the client, so later reconnects by this target log in
            // without asking the host again.
            ftp_.AllowPlainLogin();
            connected = ftp_.Connect(plan_.host, plan_.username, plan_.password);
        }
        // warned_ limits the warning to the first unencrypted connection of this target, so
        // reconnects during one upload do not repeat it; only the TlsIfOffered protocol warns.
        if (connected && !warned_ && !ftp_.Encrypted() &&
            ftp_.Endpoint().protocol == FtpProtocol::TlsIfOffered) {
            warned_ = true;
            host_.ShowStatus(kPlainWarning);
        }
        return connected;
    }
    std::string FailureLine() const override {
        return plainRefused_ ? kPlainRefused : UploadTarget::FailureLine();
    }
    // FTP uploads have always ended so when the folder cannot be had.
    std::string FolderFailureLine() const override { return "FTP ERROR: Upload Failed"; }
    bool EnterFolder(bool make) override {
        // The folder is made only when changing into it failed, the connection still stands and
        // `make` is set; a lost connection returns false so that the caller can reconnect.
        return ftp_.ChangeDirectory(plan_.directory) ||
               (!ftp_.ConnectionLost() && make && ftp_.MakeDirectory(plan_.directory) &&
                ftp_.ChangeDirectory(plan_.directory));
    }
    bool MakeFolder(const std::string& name) override {
        // A failed make counts as success unless the connection broke, because the folder may
        // already be there; a folder that truly cannot be made then shows up when the file is
        // stored.
        return ftp_.MakeFolder(name) || !ftp_.ConnectionLost();
    }
    bool Store(const std::string& localPath, const std::string& name,
               const FtpProgress& progress) override {
        return ftp_.Store(localPath, name, progress);
    }
    bool Fetch(const std::string& name, std::optional<std::string>& bytes,
               uint64_t limit) override {
        return ftp_.Fetch(name, bytes, limit);
    }
    bool Oversized() const override { return ftp_.Oversized(); }
    bool Delete(const std::string& name) override { return ftp_.Delete(name); }
    void Disconnect() override { ftp_.Disconnect(); }
    const std::string& ErrorText() const override { return ftp_.ErrorText(); }
    bool ConnectionLost() const override { return ftp_.ConnectionLost(); }
    // Names where this upload publishes (SFTP or not, host, port, directory, user), which the
    // publish record is kept for.
    PublishDestination Destination() const override {
        const FtpEndpoint& endpoint = ftp_.Endpoint();
        return {endpoint.protocol == FtpProtocol::Sftp, endpoint.host, endpoint.port,
                plan_.directory, plan_.username};
    }

    std::string ConnectionName() const override {
        const char* protocol = ftp_.Endpoint().protocol == FtpProtocol::Sftp ? "SFTP"
                               : ftp_.Encrypted()                            ? "FTPS"
                                                                             : "FTP";
        return ftp_.Endpoint().host + " over " + protocol;
    }
    std::string FolderName() const override {
        // The text completes "the folder ..." in the connection test's messages.
        return plan_.directory.empty() ? "you log in to" : plan_.directory;
    }

private:
    // Copies the configured trust, then sets plainLoginAllowed from the catalog alone: true only
    // when AllowPlain is non-empty and equal to FTPHost word for word. `host` is captured by
    // reference, so the host must outlive the target.
    static FtpTrust Trust(const UploadPlan& plan, const MXCatalog& catalog,
                          const UploadOptions& options, UploadHost& host) {
        FtpTrust trust = options.trust;
        trust.acceptNewHostKey = [&host, name = plan.host](const std::string& fingerprint) {
            return host.AcceptNewHostKey(name, fingerprint);
        };
        trust.plainLoginAllowed =
            !catalog.AllowPlain.empty() && catalog.AllowPlain == catalog.FTPHost;
        return trust;
    }

    // A reference: the plan must outlive the target.
    const UploadPlan& plan_;
    FtpClient ftp_;
    UploadHost& host_;
    bool plainRefused_ = false;
    bool warned_ = false;
};

}  // namespace

// The caller owns the returned target; the plan, catalog and host it was given must stay alive as
// long as the target does.
std::unique_ptr<UploadTarget> MakeFtpTarget(const UploadPlan& plan, const MXCatalog& catalog,
                                            const UploadOptions& options, UploadHost& host) {
    return std::make_unique<FtpTarget>(plan, catalog, options, host);
}
