#include "HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>

namespace {

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

// Where the body of one request goes, and how much of it may come. The callbacks run inside
// libcurl, a C library: they never throw, they stop the transfer by taking nothing.
struct Sink {
    CURL* curl = nullptr;
    bool skipRedirectBodies = false;  // a redirect's own body is no part of the reply
    std::string* text = nullptr;
    std::FILE* file = nullptr;
    int64_t received = 0;
    int64_t maxBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    int writeErrno = 0;
};

size_t Receive(char* data, size_t size, size_t count, void* target) {
    Sink& sink = *static_cast<Sink*>(target);
    const size_t n = size * count;
    if (sink.skipRedirectBodies) {
        long status = 0;
        curl_easy_getinfo(sink.curl, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 300 && status <= 399) return n;
    }
    if (static_cast<int64_t>(n) > sink.maxBytes - sink.received) {
        sink.tooLarge = true;
        return 0;
    }
    sink.received += static_cast<int64_t>(n);
    if (sink.file) {
        if (std::fwrite(data, 1, n, sink.file) == n) return n;
        sink.writeFailed = true;
        sink.writeErrno = errno;
        return 0;
    }
    try {
        sink.text->append(data, n);
    } catch (const std::bad_alloc&) {
        sink.writeFailed = true;
        sink.writeErrno = ENOMEM;
        return 0;
    }
    return n;
}

int ReportProgress(void* target, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    try {
        return (*static_cast<const HttpClient::Progress*>(target))(received, total) ? 0 : 1;
    } catch (...) {
        return 1;  // ends the transfer; nothing may cross into libcurl
    }
}

// A handle for one GET of `url` within the limits, `deadlineMs` left of the whole request. Only
// http and https are spoken, so a configured server address can never make the program read
// local files or other protocols.
Easy NewRequest(const std::string& url, const HttpLimits& limits, long deadlineMs, Sink& sink) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Easy curl(curl_easy_init());
    if (!curl) return curl;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.silenceMs);
    // Less than one byte a second for the whole silence time-out counts as a silent server.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, (limits.silenceMs + 999) / 1000);
    // A server that sends a little now and then is caught by the deadline.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, std::max(deadlineMs, 1L));
    // An announced size beyond the limit fails before the body arrives.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    sink.curl = c;
    sink.maxBytes = limits.maxBytes;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    return curl;
}

bool PublicIpv4(const unsigned char* a) {
    return !(a[0] == 0 ||                             // "this network", unspecified
             a[0] == 10 ||                            // private
             (a[0] == 100 && (a[1] & 0xC0) == 64) ||  // shared (carrier NAT)
             a[0] == 127 ||                           // loopback
             (a[0] == 169 && a[1] == 254) ||          // link-local
             (a[0] == 172 && (a[1] & 0xF0) == 16) ||  // private
             (a[0] == 192 && a[1] == 168) ||          // private
             a[0] >= 224);                            // multicast, reserved, broadcast
}

bool PublicAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET)
        return PublicIpv4(reinterpret_cast<const unsigned char*>(
            &reinterpret_cast<const sockaddr_in*>(address)->sin_addr));
    if (address->sa_family != AF_INET6) return false;
    const unsigned char* a = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr.s6_addr;
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    static const unsigned char nat64[12] = {0, 0x64, 0xFF, 0x9B};
    static const unsigned char zeros[12] = {};
    // IPv4 carried in IPv6 is judged as IPv4 (::1 and :: by the zero prefix too).
    if (std::memcmp(a, mapped, 12) == 0 || std::memcmp(a, nat64, 12) == 0 ||
        std::memcmp(a, zeros, 12) == 0)
        return PublicIpv4(a + 12);
    return !((a[0] & 0xFE) == 0xFC ||                    // unique local (private)
             (a[0] == 0xFE && (a[1] & 0xC0) == 0x80) ||  // link-local
             (a[0] == 0xFE && (a[1] & 0xC0) == 0xC0) ||  // site-local
             a[0] == 0xFF);                              // multicast
}

// Resolves the host of `url` and refuses it when any of its addresses is not public; otherwise
// holds the request to the addresses checked, so that a second answer of the name server cannot
// lead elsewhere. `pins` keeps the list libcurl reads.
bool HoldToPublicAddress(CURL* curl, const std::string& url, curl_slist*& pins, std::string* error,
                         HttpFailure& failure) {
    auto fail = [&](HttpFailure kind, const std::string& why) {
        failure = kind;
        if (error) *error = why;
        return false;
    };
    std::unique_ptr<CURLU, void (*)(CURLU*)> parts(curl_url(), curl_url_cleanup);
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (parts && curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parts.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) {
        const bool web = std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0;
        curl_free(scheme);
        if (!web) return true;  // never spoken: the request fails on its protocol
    }
    if (!parts || curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parts.get(), CURLUPART_HOST, &host, CURLU_PUNYCODE) != CURLUE_OK ||
        curl_url_get(parts.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) != CURLUE_OK) {
        curl_free(host);
        return fail(HttpFailure::Other, "URL using bad/illegal format or missing URL");
    }
    std::string name(host), service(port);
    curl_free(host);
    curl_free(port);
    const bool literal = !name.empty() && name.front() == '[';
    if (literal) name = name.substr(1, name.find(']') - 1);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        return fail(HttpFailure::Other, "Couldn't resolve host name");
    std::string addresses;
    std::set<std::string> seen;
    bool local = false;
    for (const addrinfo* at = found; at; at = at->ai_next) {
        local = local || !PublicAddress(at->ai_addr);
        char text[INET6_ADDRSTRLEN] = "";
        const void* raw =
            at->ai_family == AF_INET
                ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(at->ai_addr)->sin_addr)
                : static_cast<const void*>(
                      &reinterpret_cast<sockaddr_in6*>(at->ai_addr)->sin6_addr);
        inet_ntop(at->ai_family, raw, text, sizeof text);
        if (!seen.insert(text).second) continue;
        if (!addresses.empty()) addresses += ',';
        addresses += at->ai_family == AF_INET6 ? "[" + std::string(text) + "]" : text;
    }
    freeaddrinfo(found);
    if (local) return fail(HttpFailure::LocalAddress, kLocalAddressRefused);
    if (!literal) {
        pins = curl_slist_append(pins, (name + ":" + service + ":" + addresses).c_str());
        curl_easy_setopt(curl, CURLOPT_RESOLVE, pins);
    }
    return true;
}

std::string Reason(CURL* curl, CURLcode code, long status, const HttpLimits& limits,
                   const Sink& sink, HttpFailure& failure) {
    if (code == CURLE_OK || code == CURLE_HTTP_RETURNED_ERROR) {
        failure = HttpFailure::Status;
        return "the server answered " + std::to_string(status);
    }
    if (sink.tooLarge) {
        failure = HttpFailure::TooLarge;
        return "the reply is larger than " + SizeText(limits.maxBytes);
    }
    failure = HttpFailure::Other;
    if (sink.writeFailed) return std::strerror(sink.writeErrno);
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        failure = HttpFailure::Stopped;
        return "stopped";
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
        failure = HttpFailure::TimedOut;
        curl_off_t spentUs = 0;
        curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &spentUs);
        // The clocks of the deadline and of the measured time differ by a little.
        return spentUs / 1000 + 100 >= limits.deadlineMs
                   ? "no complete reply within " + DurationText(limits.deadlineMs)
                   : "the server did not answer for " + DurationText(limits.silenceMs);
    }
    return curl_easy_strerror(code);
}

// One GET of `url` into `sink` by `policy`, following the redirects it allows, all within the
// one deadline.
bool Perform(const std::string& url, const HttpLimits& limits, const HttpPolicy& policy, Sink& sink,
             const HttpClient::Progress* progress, std::string* error, HttpFailure* failure) {
    HttpFailure kind = HttpFailure::None;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        if (failure) *failure = kind;
        return false;
    };
    const auto start = std::chrono::steady_clock::now();
    std::string at = url;
    sink.skipRedirectBodies = policy.maxRedirects > 0;
    for (int hop = 0;; ++hop) {
        const long spentMs =
            static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
        Easy curl = NewRequest(at, limits, limits.deadlineMs - spentMs, sink);
        if (!curl) return fail("cannot start an HTTP request");
        std::unique_ptr<curl_slist, void (*)(curl_slist*)> pins(nullptr, curl_slist_free_all);
        curl_slist* list = nullptr;
        std::string why;
        const bool allowed =
            !policy.publicAddressesOnly || HoldToPublicAddress(curl.get(), at, list, &why, kind);
        pins.reset(list);
        if (!allowed) return fail(why);
        if (progress && *progress) {
            curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, ReportProgress);
            curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, progress);
            curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
        }
        const CURLcode code = curl_easy_perform(curl.get());
        if (code == CURLE_FILESIZE_EXCEEDED) sink.tooLarge = true;
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        if (code == CURLE_OK && status >= 200 && status <= 299) return true;
        char* next = nullptr;
        if (code == CURLE_OK && status >= 300 && status <= 399 && hop < policy.maxRedirects &&
            curl_easy_getinfo(curl.get(), CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next) {
            at = next;
            continue;
        }
        return fail(Reason(curl.get(), code, status, limits, sink, kind));
    }
}

}  // namespace

HttpPolicy PicturePolicy(bool localAddresses) {
    HttpPolicy policy;
    policy.maxRedirects = 5;
    policy.publicAddressesOnly = !localAddresses;
    return policy;
}

std::string SizeText(int64_t bytes) {
    if (bytes > 0 && bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

std::string DurationText(long ms) {
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms) + " ms";
}

HttpClient::HttpClient(const HttpLimits& limits) : limits_(limits) {}

bool HttpClient::GetText(const std::string& url, std::string& body, std::string* error,
                         const HttpPolicy& policy, HttpFailure* failure,
                         const Progress& progress) const {
    body.clear();
    Sink sink;
    sink.text = &body;
    if (Perform(url, limits_, policy, sink, &progress, error, failure)) return true;
    body.clear();
    return false;
}

bool HttpClient::GetFile(const std::string& url, const std::string& path, const Progress& progress,
                         std::string* error, const HttpPolicy& policy, HttpFailure* failure) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = std::strerror(errno);
        if (failure) *failure = HttpFailure::Other;
        return false;
    }
    Sink sink;
    sink.file = file;
    bool ok = Perform(url, limits_, policy, sink, &progress, error, failure);
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        if (error) *error = std::strerror(errno);
        if (failure) *failure = HttpFailure::Other;
    }
    // A cut-off body must not pass for a complete file.
    if (!ok) std::remove(path.c_str());
    return ok;
}
