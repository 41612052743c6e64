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

// Where one request may go, given with each request. The vendor's requests take the defaults: a
// redirect is no file, and the vendor's server may be anywhere. Pictures named in an imported
// file take PicturePolicy.
struct HttpPolicy {
    int maxRedirects = 0;  // redirects followed, each one checked as the first address is
    // Addresses from a file anyone may have written must not reach this computer or the owner's
    // network: a host that resolves to a loopback, link-local, private or unspecified address is
    // refused before anything is sent, whatever the port, also when a proxy carries the request
    // (the host itself is resolved and checked, and the connection held to the checked address).
    bool publicAddressesOnly = false;
};

// A picture named by address in a file anyone may have written: redirects followed (up to 5),
// each checked, and only public addresses unless the owner allows local ones.
HttpPolicy PicturePolicy(bool localAddresses);

// How long and how large fetching one picture may be: the vendor link's limits for one file.
inline constexpr HttpLimits kPictureLimits{30000, 120000, int64_t{20} * 1024 * 1024};

// Why a request failed, for callers that word it themselves. Stopped: the progress callback
// asked to stop.
enum class HttpFailure { None, Status, TooLarge, TimedOut, LocalAddress, Stopped, Other };

// The reason given for an address HttpPolicy::publicAddressesOnly refuses.
inline constexpr char kLocalAddressRefused[] =
    "the address leads into this computer or its local network";

// Plain HTTP GET over libcurl, blocking: the one client of the vendor link and of picture
// downloads. TLS certificates are verified, and a proxy comes from the environment (http_proxy,
// https_proxy, no_proxy) as libcurl reads it. A request fails when the server cannot be reached,
// when it answers with anything but success (2xx: a redirect or an error page is no file), when it
// stays silent for longer than the silence time-out, when the whole request passes its deadline,
// or when the reply grows beyond its size limit. The reason says which.
class HttpClient {
public:
    // Bytes received so far and the body's announced size (0 when the server does not say),
    // also while nothing arrives; false stops the request (HttpFailure::Stopped).
    using Progress = std::function<bool(std::int64_t received, std::int64_t total)>;

    explicit HttpClient(const HttpLimits& limits);

    // The whole reply body in `body`. On failure `error` (when given) holds the reason and
    // `failure` (when given) its kind.
    bool GetText(const std::string& url, std::string& body, std::string* error = nullptr,
                 const HttpPolicy& policy = {}, HttpFailure* failure = nullptr,
                 const Progress& progress = {}) const;

    // Writes the reply body into the file `path`, replacing it. A failed request leaves no file
    // at `path`.
    bool GetFile(const std::string& url, const std::string& path, const Progress& progress,
                 std::string* error = nullptr, const HttpPolicy& policy = {},
                 HttpFailure* failure = nullptr) const;

private:
    HttpLimits limits_;
};

// "1 MB" for whole mebibytes, otherwise "N bytes"; "30 s" for whole seconds, otherwise "N ms".
std::string SizeText(int64_t bytes);
std::string DurationText(long ms);
