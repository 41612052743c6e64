#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FtpClient.h"

// One HTTP request's outcome.
struct HttpReply {
    long status = 0;       // 0 when no reply came
    std::string body;      // up to the request's limit
    std::string location;  // of a redirect
    std::string contentType;
    bool oversized = false;  // the body passed the limit and was not read further
};

// A small HTTP client on libcurl for the object-store and WebDAV targets: one handle that keeps
// its connection between requests, the catalog's limits and trust, never following a redirect.
class HttpSession {
public:
    HttpSession(FtpLimits limits, FtpTrust trust);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // Sends `method` to `url` with `headers` ("Name: value") and, when `uploadPath` is set, that
    // local regular file as the body. False when no reply came: ErrorText() says why, and
    // ConnectionLost() whether the connection broke after it was made.
    bool Perform(const std::string& method, const std::string& url,
                 const std::vector<std::string>& headers, const std::string& uploadPath,
                 uint64_t bodyLimit, const FtpProgress& progress, HttpReply& reply);
    // Basic authentication for the next requests.
    void SetLogin(const std::string& user, const std::string& password);
    const std::string& ErrorText() const { return error_; }
    bool ConnectionLost() const { return lost_; }

private:
    FtpLimits limits_;
    FtpTrust trust_;
    void* curl_ = nullptr;
    std::string user_, password_;
    std::string error_;
    bool lost_ = false;
};

// The text of `bytes` with every byte but the unreserved ones (letters, digits, "-._~") written
// as %XX; "/" stays when `keepSlash`.
std::string PercentEncoded(const std::string& bytes, bool keepSlash);
// The text between <NAME> and </NAME> in an XML reply; empty when there is none.
std::string XmlElement(const std::string& xml, const std::string& name);
