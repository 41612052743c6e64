#include "PictureFetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct Download {
    std::string* bytes;
    int64_t maxBytes;
    bool tooLarge = false;
};

size_t Keep(char* data, size_t size, size_t count, void* target) {
    auto* download = static_cast<Download*>(target);
    if (static_cast<int64_t>(download->bytes->size() + size * count) > download->maxBytes) {
        download->tooLarge = true;
        return 0;  // ends the transfer
    }
    download->bytes->append(data, size * count);
    return size * count;
}

}  // namespace

bool FetchPicture(const std::string& url, std::string& bytes, const PictureFetchLimits& limits,
                  std::string* error) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    bytes.clear();
    std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), curl_easy_cleanup);
    auto fail = [&](const std::string& why) {
        bytes.clear();
        if (error) *error = why;
        return false;
    };
    if (!handle) return fail("cannot start an HTTP request");
    CURL* c = handle.get();
    Download download{&bytes, limits.maxBytes};
    // Addresses come from a file anyone may have written: never local files or other protocols.
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.silenceMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.deadlineMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, (limits.silenceMs + 999) / 1000);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Keep);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &download);
    const CURLcode code = curl_easy_perform(c);
    if (download.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return fail("the picture is larger than " +
                    (limits.maxBytes % (1 << 20) == 0
                         ? std::to_string(limits.maxBytes >> 20) + " MB"
                         : std::to_string(limits.maxBytes) + " bytes"));
    if (code == CURLE_OPERATION_TIMEDOUT) return fail("no picture within the time allowed");
    if (code != CURLE_OK) return fail(curl_easy_strerror(code));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return fail("the server answered " + std::to_string(status));
    return true;
}
