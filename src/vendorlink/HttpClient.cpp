#include "HttpClient.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace {

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

// Where the body of one request goes, and how much of it may come. The callbacks run inside
// libcurl, a C library: they never throw, they stop the transfer by taking nothing.
struct Sink {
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
        (*static_cast<const HttpClient::Progress*>(target))(received, total);
        return 0;
    } catch (...) {
        return 1;  // ends the transfer; nothing may cross into libcurl
    }
}

// A handle for one GET of `url` within the limits. Only http and https are spoken, so a
// configured server address can never make the program read local files or other protocols.
Easy NewRequest(const std::string& url, const HttpLimits& limits, Sink& sink) {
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
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.deadlineMs);
    // An announced size beyond the limit fails before the body arrives.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    sink.maxBytes = limits.maxBytes;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    return curl;
}

bool Perform(CURL* curl, const HttpLimits& limits, Sink& sink, std::string* error) {
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_FILESIZE_EXCEEDED) sink.tooLarge = true;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    std::string reason;
    if (code == CURLE_OK && status >= 200 && status <= 299) return true;
    if (code == CURLE_OK || code == CURLE_HTTP_RETURNED_ERROR) {
        reason = "the server answered " + std::to_string(status);
    } else if (sink.tooLarge) {
        reason = "the reply is larger than " + SizeText(limits.maxBytes);
    } else if (sink.writeFailed) {
        reason = std::strerror(sink.writeErrno);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        curl_off_t spentUs = 0;
        curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &spentUs);
        // The clocks of the deadline and of the measured time differ by a little.
        reason = spentUs / 1000 + 100 >= limits.deadlineMs
                     ? "no complete reply within " + DurationText(limits.deadlineMs)
                     : "the server did not answer for " + DurationText(limits.silenceMs);
    } else {
        reason = curl_easy_strerror(code);
    }
    if (error) *error = reason;
    return false;
}

}  // namespace

std::string SizeText(int64_t bytes) {
    if (bytes > 0 && bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

std::string DurationText(long ms) {
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms) + " ms";
}

HttpClient::HttpClient(const HttpLimits& limits) : limits_(limits) {}

bool HttpClient::GetText(const std::string& url, std::string& body, std::string* error) const {
    body.clear();
    Sink sink;
    sink.text = &body;
    Easy curl = NewRequest(url, limits_, sink);
    if (!curl) {
        if (error) *error = "cannot start an HTTP request";
        return false;
    }
    if (Perform(curl.get(), limits_, sink, error)) return true;
    body.clear();
    return false;
}

bool HttpClient::GetFile(const std::string& url, const std::string& path, const Progress& progress,
                         std::string* error, bool* tooLarge) const {
    Sink sink;
    Easy curl = NewRequest(url, limits_, sink);
    if (!curl) {
        if (error) *error = "cannot start an HTTP request";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    sink.file = file;
    if (progress) {
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, ReportProgress);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &progress);
        curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    }
    bool ok = Perform(curl.get(), limits_, sink, error);
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        if (error) *error = std::strerror(errno);
    }
    if (tooLarge) *tooLarge = sink.tooLarge;
    // A cut-off body must not pass for a complete file.
    if (!ok) std::remove(path.c_str());
    return ok;
}
