#pragma once

#include <cstdint>
#include <string>

// How long and how large fetching one picture may be: the vendor link's limits for one file.
struct PictureFetchLimits {
    long silenceMs = 30000;               // the longest wait for the server
    long deadlineMs = 120000;             // the whole request
    int64_t maxBytes = 20 * 1024 * 1024;  // the picture file
    // Whether the address may lead into this computer or the owner's network; by default such
    // addresses are refused (HttpPolicy::publicAddressesOnly), on every redirect too.
    bool localAddresses = false;
};

// Fetches the picture at an http or https address (redirects followed, up to 5) into `bytes`.
// Fails with the reason when the address is refused, the server cannot be reached, answers with
// anything but success, stays silent or passes the deadline, or sends more than the size cap.
bool FetchPicture(const std::string& url, std::string& bytes, const PictureFetchLimits& limits,
                  std::string* error);
