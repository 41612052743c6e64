#include "S3Target.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "FtpUpload.h"
#include "HttpSession.h"
#include "catalog/ContentHash.h"
#include "catalog/ContentTypes.h"
#include "catalog/MXCatalog.h"

namespace {

const char kScheme[] = "s3://";
// Sent as x-amz-content-sha256 by the requests without a body (the listing, GET and DELETE); Store
// sends the file's own digest instead.
const char kEmptyHash[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Returns the raw HMAC-SHA256 bytes, not hex, because S3Authorization uses each result as the key
// of the next step and hex-encodes only the last one.
std::string Hmac(const std::string& key, const std::string& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &length);
    return std::string(reinterpret_cast<char*>(out), length);
}

// Two lower-case digits per byte, high nibble first: the byte 0xA7 gives "a7".
std::string Hex(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += kHex[c >> 4];
        text += kHex[c & 15];
    }
    return text;
}

std::string AmzDateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // Twenty bytes hold the sixteen characters of "YYYYMMDDTHHMMSSZ" and the terminating NUL.
    // gmtime_r gives UTC, so the date is the same wherever the machine is.
    char text[20];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

class S3Target : public UploadTarget {
public:
    S3Target(const UploadPlan& plan, const MXCatalog& catalog, const UploadOptions& options)
        : http_(options.limits, options.trust) {
        std::string rest = plan.host.substr(sizeof kScheme - 1);
        const size_t slash = rest.find('/');
        bucket_ = rest.substr(0, slash);
        if (slash != std::string::npos) prefix_ = rest.substr(slash + 1);
        while (!prefix_.empty() && prefix_.back() == '/') prefix_.pop_back();
        signing_.accessKey = plan.username;
        signing_.secret = plan.password;
        // kDefaultS3Region is used only when the catalog names no region. The region enters both
        // the AWS host name and the signature's scope.
        signing_.region = catalog.S3Region.empty() ? kDefaultS3Region : catalog.S3Region;
        std::string endpoint = catalog.S3Endpoint;
        if (endpoint.empty()) {
            // The AWS endpoint of the region, the bucket in the host name.
            base_ = "https://";
            authority_ = bucket_ + ".s3." + signing_.region + ".amazonaws.com";
        } else {
            const size_t scheme = endpoint.find("://");
            base_ =
                scheme == std::string::npos ? "https://" : Lowered(endpoint.substr(0, scheme + 3));
            authority_ = scheme == std::string::npos ? endpoint : endpoint.substr(scheme + 3);
            authority_ = authority_.substr(0, authority_.find('/'));
            bucketPath_ = "/" + PercentEncoded(bucket_, false);  // path style
        }
    }

    bool Connect() override {
        if (bucket_.empty()) {
            error_ = "The S3 address names no bucket (s3://BUCKET/FOLDER).";
            return false;
        }
        // Lists the folder as far as the manifest's key: proves the keys, the bucket, the
        // clock and the right to list, and the listing never runs on to a second page.
        HttpReply reply;
        std::vector<std::pair<std::string, std::string>> query = {
            {"list-type", "2"},
            {"max-keys", "1"},
            {"prefix", PercentEncoded(KeyOf(kServerManifestName), false)}};
        // In virtual-host style bucketPath_ is empty, and the listing asks for the root of the
        // bucket's own host.
        if (!Send("GET", bucketPath_.empty() ? "/" : bucketPath_, query, "", kEmptyHash, {},
                  1 << 20, {}, reply))
            return false;
        if (reply.status != 200) return Refused(reply);
        // A 200 without a ListBucketResult means some other kind of server answered, so the check
        // turns it into an error instead of a success.
        if (reply.body.find("<ListBucketResult") == std::string::npos) {
            error_ = "The server answered with something other than S3's XML (" +
                     (reply.contentType.empty() ? "no type" : reply.contentType) +
                     "); is S3Endpoint the address of an S3 service?";
            return false;
        }
        return true;
    }
    bool EnterFolder(bool) override { return true; }  // keys need no folders
    bool MakeFolder(const std::string&) override { return true; }
    bool Store(const std::string& localPath, const std::string& name,
               const FtpProgress& progress) override {
        uint64_t size = 0;
        std::string digest;
        // An unreadable local file is not a lost connection, so lost_ is cleared and a new
        // connection is not suggested.
        if (!HashPlainFile(localPath, size, digest)) {
            error_ = "The file cannot be read: " + localPath;
            lost_ = false;
            return false;
        }
        HttpReply reply;
        const std::vector<std::pair<std::string, std::string>> extra = {
            {"content-type", ContentTypeOf(name)}, {"cache-control", CacheControlOf(name)}};
        // The file's digest is signed as the payload hash, so the service can check the body it
        // receives against it.
        if (!Send("PUT", KeyPath(name), {}, localPath, digest, extra, 1 << 20, progress, reply))
            return false;
        // Refused always returns false, so any status other than 200 fails after error_ has been
        // set.
        return reply.status == 200 || Refused(reply);
    }
    bool Fetch(const std::string& name, std::optional<std::string>& bytes,
               uint64_t limit) override {
        // Cleared first so that a failed or refused fetch never leaves the bytes or the oversized
        // flag of an earlier call.
        bytes.reset();
        oversized_ = false;
        HttpReply reply;
        if (!Send("GET", KeyPath(name), {}, "", kEmptyHash, {}, limit, {}, reply)) return false;
        // A body over `limit` counts as a successful fetch with nothing in `bytes`; the caller
        // tells it apart from a missing object through Oversized().
        if (reply.oversized) {
            oversized_ = true;
            return true;
        }
        // Only a 404 whose code is NoSuchKey means the object is missing; a 404 with another code,
        // such as NoSuchBucket, goes to Refused.
        if (reply.status == 404 && XmlElement(reply.body, "Code") == "NoSuchKey") return true;
        if (reply.status != 200) return Refused(reply);
        bytes = reply.body;
        return true;
    }
    bool Oversized() const override { return oversized_; }
    bool Delete(const std::string& name) override {
        HttpReply reply;
        if (!Send("DELETE", KeyPath(name), {}, "", kEmptyHash, {}, 1 << 20, {}, reply))
            return false;
        // 404 counts as success because a delete of an object that is already gone counts as done.
        return reply.status == 204 || reply.status == 200 || reply.status == 404 || Refused(reply);
    }
    void Disconnect() override {}
    const std::string& ErrorText() const override { return error_; }
    bool ConnectionLost() const override { return lost_; }
    PublishDestination Destination() const override {
        return {false, authority_, 0, bucket_ + "/" + prefix_, signing_.accessKey, "s3"};
    }

    std::string ConnectionName() const override { return authority_ + " over S3"; }
    std::string FolderName() const override {
        return "s3://" + bucket_ + (prefix_.empty() ? "" : "/" + prefix_);
    }

private:
    std::string KeyOf(const std::string& name) const {
        return prefix_.empty() ? name : prefix_ + "/" + name;
    }
    std::string KeyPath(const std::string& name) const {
        return bucketPath_ + "/" + PercentEncoded(KeyOf(name), true);
    }

    bool Send(const std::string& method, const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& query,
              const std::string& uploadPath, const std::string& payloadHash,
              const std::vector<std::pair<std::string, std::string>>& extra, uint64_t limit,
              const FtpProgress& progress, HttpReply& reply) {
        // Works on a copy, so each request gets its own date without touching the keys kept in
        // signing_.
        S3Signing signing = signing_;
        signing.amzDate = AmzDateNow();
        std::vector<std::pair<std::string, std::string>> headers = {
            {"host", authority_},
            {"x-amz-content-sha256", payloadHash},
            {"x-amz-date", signing.amzDate}};
        headers.insert(headers.end(), extra.begin(), extra.end());
        std::string url = base_ + authority_ + path;
        std::vector<std::pair<std::string, std::string>> sorted = query;
        // The query is sorted the same way as in S3Authorization, so the URL and the signed
        // canonical query list the pairs in the same order.
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 0; i < sorted.size(); ++i)
            url += (i == 0 ? "?" : "&") + sorted[i].first + "=" + sorted[i].second;
        std::vector<std::string> lines;
        // The header names are written in lower case, and the Authorization header is built from
        // this same list. A header added to `lines` alone would be sent but not signed.
        for (const auto& [name, value] : headers) lines.push_back(name + ": " + value);
        lines.push_back("Authorization: " +
                        S3Authorization(signing, method, path, query, headers, payloadHash));
        const bool replied = http_.Perform(method, url, lines, uploadPath, limit, progress, reply);
        // A reply of any status counts as replied. Only a failed exchange takes its reason and
        // lost-connection state from the session.
        lost_ = !replied && http_.ConnectionLost();
        if (!replied) error_ = http_.ErrorText();
        return replied;
    }

    // Names the cause of a refusal in the service's own terms; always false.
    bool Refused(const HttpReply& reply) {
        // A refusal means the service answered, so the connection is not lost.
        lost_ = false;
        if (reply.status >= 300 && reply.status < 400) {
            // A 3xx from S3 usually means that the bucket lives in another region. The Location
            // header is used when there is one, else the Endpoint element of the XML body.
            error_ =
                "The server redirected the request to " +
                (reply.location.empty() ? XmlElement(reply.body, "Endpoint") : reply.location) +
                "; set S3Endpoint and S3Region to the bucket's own.";
            return false;
        }
        const std::string code = XmlElement(reply.body, "Code");
        const std::string status = "HTTP " + std::to_string(reply.status);
        if (code.empty()) {
            error_ = "The server answered " + status +
                     " without S3's XML; is S3Endpoint the address of an S3 service?";
        } else if (code == "NoSuchBucket") {
            error_ = "The bucket " + bucket_ + " does not exist.";
        } else if (code == "InvalidAccessKeyId") {
            error_ = "The access key ID (the user name) is not known to the service.";
        } else if (code == "SignatureDoesNotMatch") {
            error_ =
                "The secret access key (the password) is wrong; the service refused the "
                "request's signature.";
        } else if (code == "RequestTimeTooSkewed") {
            error_ =
                "This computer's clock differs from the service's by more than 15 minutes; "
                "set the clock right.";
        } else if (code == "AccessDenied") {
            error_ = "Access denied: the key may not do this in the bucket " + bucket_ + ".";
        } else {
            // An unknown code keeps the service's own Message and the HTTP status, for example
            // "SlowDown: Please reduce your request rate. (HTTP 503)".
            const std::string message = XmlElement(reply.body, "Message");
            error_ = code + (message.empty() ? "" : ": " + message) + " (" + status + ")";
        }
        return false;
    }

    HttpSession http_;
    S3Signing signing_;
    std::string bucket_, prefix_;
    std::string base_;        // "https://"
    std::string authority_;   // "host[:port]"
    std::string bucketPath_;  // "/BUCKET" in path style, empty in virtual-host style
    std::string error_;
    bool lost_ = false;
    bool oversized_ = false;
};

}  // namespace

bool IsS3Address(const std::string& host) {
    return Lowered(host.substr(0, sizeof kScheme - 1)) == kScheme;
}

std::unique_ptr<UploadTarget> MakeS3Target(const UploadPlan& plan, const MXCatalog& catalog,
                                           const UploadOptions& options) {
    return std::make_unique<S3Target>(plan, catalog, options);
}

std::string CacheControlOf(const std::string& path) {
    const std::string type = ContentTypeOf(path);
    // The check matches any type that begins with "image/". Those and "text/css" are cached for a
    // day (86400 seconds); every other type for 60 seconds.
    if (type.rfind("image/", 0) == 0 || type == "text/css") return "public, max-age=86400";
    return "public, max-age=60";
}

std::string S3Authorization(const S3Signing& signing, const std::string& method,
                            const std::string& path,
                            std::vector<std::pair<std::string, std::string>> query,
                            std::vector<std::pair<std::string, std::string>> headers,
                            const std::string& payloadHash) {
    // Pairs sort by name, then by value. The canonical query and the header block both need this
    // order, whatever order the caller gave.
    std::sort(query.begin(), query.end());
    std::sort(headers.begin(), headers.end());
    // Canonical request: the method, the path, the query joined by "&", one "name:value" line per
    // header, an empty line, the names joined by ";", and the payload hash.
    std::string canonical = method + "\n" + path + "\n";
    for (size_t i = 0; i < query.size(); ++i)
        canonical += (i ? "&" : "") + query[i].first + "=" + query[i].second;
    canonical += "\n";
    std::string signedHeaders;
    for (const auto& [name, value] : headers) {
        canonical += name + ":" + value + "\n";
        signedHeaders += (signedHeaders.empty() ? "" : ";") + name;
    }
    canonical += "\n" + signedHeaders + "\n" + payloadHash;
    // The first eight characters of amzDate, its YYYYMMDD part, form the day. Day, region, service
    // and "aws4_request" form the credential scope.
    const std::string day = signing.amzDate.substr(0, 8);
    const std::string scope = day + "/" + signing.region + "/s3/aws4_request";
    const std::string toSign =
        "AWS4-HMAC-SHA256\n" + signing.amzDate + "\n" + scope + "\n" + Sha256Hex(canonical);
    // The signing key is derived by HMAC in four steps: the secret prefixed with "AWS4" keys the
    // day, and each result keys the region, then "s3", then "aws4_request". The final key signs
    // the string to sign.
    std::string key = Hmac("AWS4" + signing.secret, day);
    key = Hmac(key, signing.region);
    key = Hmac(key, "s3");
    key = Hmac(key, "aws4_request");
    return "AWS4-HMAC-SHA256 Credential=" + signing.accessKey + "/" + scope +
           ", SignedHeaders=" + signedHeaders + ", Signature=" + Hex(Hmac(key, toSign));
}
