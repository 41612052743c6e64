/*
 * Uploads to a WebDAV folder through an HttpSession behind the UploadTarget interface. The
 * constructor splits the address into scheme, authority and folder. Connect must run first: it
 * checks consent for plain HTTP and probes the folder, and its result in exists_ lets EnterFolder
 * skip creating it. Every request goes through Send, to origin_ plus folder_ and a percent-encoded
 * name. Refused turns an unexpected status into error_, which ErrorText, FailureLine and
 * ConnectionLost then report.
 */
#include "WebDavTarget.h"

#include <cctype>

#include "FtpUpload.h"
#include "HttpSession.h"
#include "UploadHost.h"
#include "catalog/MXCatalog.h"

namespace {

// Shown instead of the base failure line when Connect stopped because the password would have gone
// unencrypted.
const char* const kPlainRefused =
    "FTP ERROR: Upload Failed- The server does not offer encryption; the password was not sent.";

// Casting to unsigned char keeps bytes above 0x7F valid input for tolower.
std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class WebDavTarget : public UploadTarget {
public:
    // Plain HTTP needs no question only when catalog.AllowPlain is non-empty and equals
    // catalog.FTPHost.
    WebDavTarget(const UploadPlan& plan, const MXCatalog& catalog, const UploadOptions& options,
                 UploadHost& host)
        : http_(options.limits, options.trust),
          address_(plan.host),
          user_(plan.username),
          host_(host),
          plainAllowed_(!catalog.AllowPlain.empty() && catalog.AllowPlain == catalog.FTPHost) {
        const size_t scheme = plan.host.find("://");
        plain_ = Lowered(plan.host.substr(0, scheme)) == "http";
        const std::string rest = plan.host.substr(scheme + 3);
        const size_t slash = rest.find('/');
        authority_ = rest.substr(0, slash);
        folder_ = slash == std::string::npos ? "/" : rest.substr(slash);
        if (folder_.back() != '/') folder_ += '/';
        origin_ = Lowered(plan.host.substr(0, scheme + 3)) + authority_;
        http_.SetLogin(plan.username, plan.password);
    }

    // Over http without consent the host is asked; a yes sets plainAllowed_ so later calls skip
    // the question, a no sets plainRefused_ for FailureLine. PROPFIND with Depth: 0 probes only
    // the folder itself: 207 means it exists, 404 means EnterFolder may create it.
    bool Connect() override {
        plainRefused_ = false;
        if (plain_ && !plainAllowed_) {
            if (!host_.AllowPlainLogin(address_)) {
                plainRefused_ = true;
                return false;
            }
            plainAllowed_ = true;
        }
        HttpReply reply;
        if (!Send("PROPFIND", folder_, {"Depth: 0"}, "", reply)) return false;
        exists_ = reply.status == 207;
        if (exists_ || reply.status == 404) return true;
        // A plain web server shows its page, or knows no PROPFIND (405, 501).
        if (reply.status == 200 || reply.status == 405 || reply.status == 501)
            error_ =
                "The server answered with a web page, not WebDAV; is the address a WebDAV "
                "folder?";
        else
            Refused(reply);
        return false;
    }
    std::string FailureLine() const override {
        return plainRefused_ ? kPlainRefused : UploadTarget::FailureLine();
    }
    // With make, creates each level from the top: for "/a/b/" MKCOL goes to "/a/", then "/a/b/",
    // and a level already there (405) counts as made.
    bool EnterFolder(bool make) override {
        if (exists_) return true;
        if (!make) {
            error_ = "The folder " + folder_ + " does not exist on the server.";
            return false;
        }
        // Each missing folder on the way, from the top.
        for (size_t slash = folder_.find('/', 1); slash != std::string::npos;
             slash = folder_.find('/', slash + 1))
            if (!MakeCollection(folder_.substr(0, slash + 1))) return false;
        exists_ = true;
        return true;
    }
    bool MakeFolder(const std::string& name) override {
        return MakeCollection(folder_ + PercentEncoded(name, true) + "/");
    }
    bool Store(const std::string& localPath, const std::string& name,
               const FtpProgress& progress) override {
        HttpReply reply;
        if (!Send("PUT", folder_ + PercentEncoded(name, true), {}, localPath, reply, progress))
            return false;
        // Any status but 200, 201 or 204 sets error_ through Refused and yields false.
        return reply.status == 200 || reply.status == 201 || reply.status == 204 || Refused(reply);
    }
    // True with bytes empty when the file is absent (404) or larger than limit, Oversized telling
    // the two apart; false on a lost request or any other status.
    bool Fetch(const std::string& name, std::optional<std::string>& bytes,
               uint64_t limit) override {
        bytes.reset();
        oversized_ = false;
        HttpReply reply;
        if (!Send("GET", folder_ + PercentEncoded(name, true), {}, "", reply, {}, limit))
            return false;
        if (reply.oversized) {
            oversized_ = true;
            return true;
        }
        if (reply.status == 404) return true;
        if (reply.status != 200) return Refused(reply);
        bytes = reply.body;
        return true;
    }
    bool Oversized() const override { return oversized_; }
    bool Delete(const std::string& name) override {
        HttpReply reply;
        if (!Send("DELETE", folder_ + PercentEncoded(name, true), {}, "", reply)) return false;
        // A file already missing (404) counts as deleted.
        return reply.status == 200 || reply.status == 204 || reply.status == 404 || Refused(reply);
    }
    void Disconnect() override {}
    const std::string& ErrorText() const override { return error_; }
    bool ConnectionLost() const override { return lost_; }
    PublishDestination Destination() const override {
        return {false, authority_, 0, folder_, user_, "webdav"};
    }

    std::string ConnectionName() const override {
        return authority_ + (plain_ ? " over WebDAV (HTTP, unencrypted)" : " over WebDAV (HTTPS)");
    }
    std::string FolderName() const override { return folder_; }

private:
    bool MakeCollection(const std::string& path) {
        HttpReply reply;
        if (!Send("MKCOL", path, {}, "", reply)) return false;
        // 405: it is there already.
        return reply.status == 201 || reply.status == 405 || Refused(reply);
    }
    // Without a limit a reply may hold 1 << 20 bytes (1 MiB). Only a request that got no reply
    // sets error_ here; lost_ turns true only for a lost connection and is cleared by every reply.
    bool Send(const std::string& method, const std::string& path,
              const std::vector<std::string>& headers, const std::string& uploadPath,
              HttpReply& reply, const FtpProgress& progress = {}, uint64_t limit = 1 << 20) {
        const bool replied =
            http_.Perform(method, origin_ + path, headers, uploadPath, limit, progress, reply);
        lost_ = !replied && http_.ConnectionLost();
        if (!replied) error_ = http_.ErrorText();
        return replied;
    }
    // Names the cause of a refusal; always false.
    bool Refused(const HttpReply& reply) {
        lost_ = false;
        const std::string status = std::to_string(reply.status);
        if (reply.status >= 300 && reply.status < 400)
            error_ = "The server redirected the request to " + reply.location +
                     "; enter that address as the server.";
        else if (reply.status == 401)
            error_ = "The user name or password is wrong (the server answered 401).";
        else if (reply.status == 403)
            error_ = "The server does not allow this user to write there (403).";
        else if (reply.status == 404 || reply.status == 409)
            error_ = "The folder " + folder_ + " does not exist on the server (" + status + ").";
        else if (reply.status == 507)
            error_ = "The server's storage is full (507).";
        else
            error_ = "The server answered HTTP " + status + ".";
        return false;
    }

    HttpSession http_;
    std::string address_, user_;
    UploadHost& host_;
    bool plainAllowed_;
    bool plain_ = false;
    std::string authority_, folder_, origin_;
    std::string error_;
    bool lost_ = false;
    bool oversized_ = false;
    bool exists_ = false;
    bool plainRefused_ = false;
};

}  // namespace

bool IsWebDavAddress(const std::string& host) {
    const std::string start = Lowered(host.substr(0, 8));
    return start.rfind("https://", 0) == 0 || start.rfind("http://", 0) == 0;
}

std::unique_ptr<UploadTarget> MakeWebDavTarget(const UploadPlan& plan, const MXCatalog& catalog,
                                               const UploadOptions& options, UploadHost& host) {
    return std::make_unique<WebDavTarget>(plan, catalog, options, host);
}
