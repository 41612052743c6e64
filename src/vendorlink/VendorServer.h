#pragma once

#include <cstdint>
#include <string>

// The vendor's web server: the notes file and the downloadable templates live on it.
inline constexpr const char kDefaultVendorServer[] = "http://www.zelmokrant.example";

// Paths on the vendor's web server.
inline constexpr const char kNotesFilePath[] = "/marlix/info.txt";
inline constexpr const char kTemplatesPath[] = "/marlix/Templates/";

// How long and how large the server's replies may be; a hostile or broken server can neither
// keep a request going for ever nor fill the memory or the disk. Tests shorten them.
struct VendorLimits {
    long notesSilenceMs = 10'000;      // the notes file: the longest wait for the server
    long templateSilenceMs = 5'000;    // each template request: the longest wait
    long pageDeadlineMs = 30'000;      // the notes file and each index page, whole
    long fileDeadlineMs = 120'000;     // each template file, whole
    int64_t pageBytes = 1 << 20;       // the notes file and each index page
    int64_t fileBytes = 20 << 20;      // each template file
    int64_t packageBytes = 100 << 20;  // all files of one template together
};

// The server's address (scheme, host and optional port, no trailing "/"): the environment
// variable MARLIX_VENDOR_URL when it is set and not empty, otherwise kDefaultVendorServer.
std::string VendorServerUrl();
