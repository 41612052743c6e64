#pragma once

#include <cstdint>
#include <functional>
#include <string>

// How long and how large one request may be.
struct HttpLimits {
    long silenceMs;    // the longest wait for the server: connecting, the answer, each part
    long deadlineMs;   // the whole request, however steadily the server sends
    int64_t maxBytes;  // the reply body
};

// Plain HTTP GET over libcurl, blocking. A request fails when the server cannot be reached, when
// it answers with anything but success (2xx: a redirect or an error page is no file), when it
// stays silent for longer than the silence time-out, when the whole request passes its deadline,
// or when the reply grows beyond its size limit. The reason says which.
class HttpClient {
public:
    // Bytes received so far and the body's announced size (0 when the server does not say).
    using Progress = std::function<void(std::int64_t received, std::int64_t total)>;

    explicit HttpClient(const HttpLimits& limits);

    // The whole reply body in `body`. On failure `error` (when given) holds the reason.
    bool GetText(const std::string& url, std::string& body, std::string* error = nullptr) const;

    // Writes the reply body into the file `path`, replacing it; `progress` is called as data
    // arrives. A failed request leaves no file at `path`. `tooLarge` (when given) tells whether
    // the request failed on the size limit.
    bool GetFile(const std::string& url, const std::string& path, const Progress& progress,
                 std::string* error = nullptr, bool* tooLarge = nullptr) const;

private:
    HttpLimits limits_;
};

// "1 MB" for whole mebibytes, otherwise "N bytes"; "30 s" for whole seconds, otherwise "N ms".
std::string SizeText(int64_t bytes);
std::string DurationText(long ms);
