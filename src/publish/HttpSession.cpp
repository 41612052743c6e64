/*
 * Runs single HTTP requests over one libcurl easy handle kept for the session's life. Perform
 * resets the handle and points curl's body, header, read, seek and progress callbacks at a
 * Transfer record on its own stack. It then runs the request and sorts any failure into an error
 * text and a lost-connection flag. The Transfer points at the caller's reply, body limit, upload
 * descriptor and progress callback, and is only valid while curl_easy_perform runs. PercentEncoded
 * and XmlElement are separate helpers for building URLs and reading short XML replies.
 */
#include "HttpSession.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace {

// Per-request state that every callback reaches through its user pointer; fd stays -1 when no body
// is uploaded, and size is the upload file's length passed to progress (0 otherwise).
struct Transfer {
    HttpReply* reply;
    uint64_t limit;
    int fd = -1;
    const FtpProgress* progress;
    uint64_t size = 0;
};

// Appends received body bytes until a chunk would pass the limit. Returning less than n makes
// libcurl stop with CURLE_WRITE_ERROR, which Perform still counts as a reply because oversized is
// set. Example: limit 1000, 900 bytes held, a 200-byte chunk gives 1100 > 1000, so the body keeps
// 900 bytes.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->reply->body.size() + n > t->limit) {
        t->reply->oversized = true;
        return 0;  // ends the transfer
    }
    t->reply->body.append(data, n);
    return n;
}

// Called once per header line, status lines and the closing blank line included; trailing CR/LF is
// stripped, and only Location and Content-Type are kept, with names matched case-insensitively.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // A new reply (after "100 Continue") starts its headers afresh.
    if (line.rfind("HTTP/", 0) == 0) {
        t->reply->location.clear();
        t->reply->contentType.clear();
    }
    const size_t colon = line.find(':');
    // Lines without a colon are accepted but not stored; returning anything other than n would
    // abort the transfer.
    if (colon == std::string::npos) return n;
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    if (name == "location") t->reply->location = value;
    if (name == "content-type") t->reply->contentType = value;
    return n;
}

// Feeds the upload body straight from the file: 0 at end of file ends the body, and a read error
// aborts the request.
size_t OnRead(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const ssize_t n = ::read(t->fd, buffer, size * count);
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

// Lets libcurl rewind the file when it must send the body again; offset and origin go to lseek
// unchanged.
int OnSeek(void* user, curl_off_t offset, int origin) {
    auto* t = static_cast<Transfer*>(user);
    return ::lseek(t->fd, static_cast<off_t>(offset), origin) < 0 ? CURL_SEEKFUNC_FAIL
                                                                  : CURL_SEEKFUNC_OK;
}

// Reports only the upload count against the file size, ignoring download counts; returning 0 never
// cancels the transfer.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
    auto* t = static_cast<Transfer*>(user);
    if (*t->progress) (*t->progress)(static_cast<uint64_t>(sent), t->size);
    return 0;
}

}  // namespace

// curl_easy_init may return null; Perform then fails with a fixed message instead of using the
// handle.
HttpSession::HttpSession(FtpLimits limits, FtpTrust trust)
    : limits_(limits), trust_(std::move(trust)), curl_(curl_easy_init()) {}

HttpSession::~HttpSession() {
    if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
}

void HttpSession::SetLogin(const std::string& user, const std::string& password) {
    user_ = user;
    password_ = password;
}

bool HttpSession::Perform(const std::string& method, const std::string& url,
                          const std::vector<std::string>& headers, const std::string& uploadPath,
                          uint64_t bodyLimit, const FtpProgress& progress, HttpReply& reply) {
    // Cleared first, so that after any return reply, ErrorText and ConnectionLost describe this
    // request alone.
    reply = {};
    error_.clear();
    lost_ = false;
    CURL* curl = static_cast<CURL*>(curl_);
    if (!curl) {
        error_ = "The HTTP client could not start.";
        return false;
    }
    // Options left by the last request, such as UPLOAD or NOBODY, are dropped here, so every
    // option this request needs is set again below.
    curl_easy_reset(curl);  // keeps the connection
    Transfer transfer{&reply, bodyLimit, -1, &progress};
    if (!uploadPath.empty()) {
        // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from waiting on a
        // FIFO, which the S_ISREG check then rejects.
        transfer.fd = ::open(uploadPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat info;
        if (transfer.fd < 0 || ::fstat(transfer.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            if (transfer.fd >= 0) ::close(transfer.fd);
            error_ = "The file cannot be read: " + uploadPath;
            return false;
        }
        transfer.size = static_cast<uint64_t>(info.st_size);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, OnRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, OnSeek);
        curl_easy_setopt(curl, CURLOPT_SEEKDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(transfer.size));
    }
    // Must outlive curl_easy_perform; libcurl writes its detailed message here.
    char errorBuffer[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    // CUSTOMREQUEST only changes the verb; NOBODY also makes libcurl expect no body after a HEAD
    // reply.
    if (method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // A redirect is returned as is, with its target in reply.location, and only http and https are
    // allowed at all.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
    // A transfer slower than 1 byte per second for stallSeconds ends as a timeout, which counts
    // below as a lost connection.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits_.stallSeconds);
    // Timeouts then work without signals, which matters when other threads are running.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (!trust_.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, trust_.caFile.c_str());
    if (!user_.empty()) {
        // Sent with the first request: a body is then never sent twice.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(curl, CURLOPT_USERNAME, user_.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
    }
    curl_slist* list = nullptr;
    for (const std::string& header : headers) list = curl_slist_append(list, header.c_str());
    // An empty "Expect:" removes libcurl's "Expect: 100-continue", so an upload does not wait for
    // the server's interim reply.
    list = curl_slist_append(list, "Expect:");  // the body goes at once, without a wait
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(list);
    if (transfer.fd >= 0) ::close(transfer.fd);
    // Read even on failure; it stays 0 when no reply arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    // A body cut at the limit still counts as a reply; the caller checks reply.oversized.
    if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && reply.oversized)) return true;
    error_ = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
    // Name, refusal and TLS failures happen while the connection is made and leave lost_ false.
    // Send, receive, empty-reply, short-body and timeout failures set lost_, because the
    // connection broke after it was made.
    switch (result) {
        case CURLE_COULDNT_RESOLVE_HOST:
            error_ = "The server's name was not found (" + error_ + ").";
            break;
        case CURLE_COULDNT_CONNECT:
            error_ = "The server refused the connection or cannot be reached (" + error_ + ").";
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
            error_ = "The secure (TLS) connection failed: " + error_;
            break;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_OPERATION_TIMEDOUT:
            lost_ = true;
            break;
        default:
            break;
    }
    return false;
}

// Each byte outside the kept set becomes "%" and the uppercase hex digits of its high and low four
// bits: a space (0x20) gives "%20", and "a/b c" gives "a%2Fb%20c", or "a/b%20c" with keepSlash.
std::string PercentEncoded(const std::string& bytes, bool keepSlash) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || (keepSlash && c == '/')) {
            text += static_cast<char>(c);
        } else {
            text += '%';
            text += kHex[c >> 4];
            text += kHex[c & 15];
        }
    }
    return text;
}

// Finds only the first plain "<name>" tag, so a tag with attributes or a namespace prefix is not
// matched, and entities are not decoded. Example: "Key" in "<Key>a/b</Key>" gives start 0, from 5
// ("<Key>" is name.size() + 2 long), end 8, result "a/b".
std::string XmlElement(const std::string& xml, const std::string& name) {
    const size_t start = xml.find("<" + name + ">");
    if (start == std::string::npos) return {};
    const size_t from = start + name.size() + 2;
    const size_t end = xml.find("</" + name + ">", from);
    return end == std::string::npos ? std::string() : xml.substr(from, end - from);
}
