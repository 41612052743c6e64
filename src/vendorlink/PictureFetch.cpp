/*
 * Fetches a picture with HttpClient, following up to 5 redirects and refusing local addresses
 * unless allowed, then rewords size and time-out failures for pictures.
 */
#include "PictureFetch.h"

#include "HttpClient.h"

bool FetchPicture(const std::string& url, std::string& bytes, const PictureFetchLimits& limits,
                  std::string* error) {
    HttpPolicy policy;
    policy.maxRedirects = 5;
    policy.publicAddressesOnly = !limits.localAddresses;
    HttpFailure failure = HttpFailure::None;
    std::string reason;
    if (HttpClient({limits.silenceMs, limits.deadlineMs, limits.maxBytes})
            .GetText(url, bytes, &reason, policy, &failure))
        return true;
    // Other failure kinds keep HttpClient's reason unchanged.
    if (failure == HttpFailure::TooLarge)
        reason = "the picture is larger than " + SizeText(limits.maxBytes);
    else if (failure == HttpFailure::TimedOut)
        reason = "no picture within the time allowed";
    if (error) *error = reason;
    return false;
}
