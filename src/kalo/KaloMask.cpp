/*
 * Formats one number with a caller's printf mask, after IsSafeMask admits only masks that snprintf
 * can fill from a single double.
 */
#include "kalo/KaloMask.h"

#include <cstdio>
#include <cstring>

#include "kalo/KaloCLocale.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// strchr would also find the terminating zero byte.
bool IsOneOf(const char* set, char c) {
    return c != '\0' && std::strchr(set, c) != nullptr;
}

// Skips at most two digits; false when a third follows.
bool SkipShortNumber(std::string_view mask, size_t& at) {
    size_t start = at;
    while (at < mask.size() && IsDigit(mask[at])) ++at;
    return at - start <= 2;
}

// Admits at most one conversion, built from flags, an optional width and precision of up to two
// digits each, an optional 'l' and a floating letter. "%%" is a literal percent, so "%8.3f" and
// "100%%" pass, while "%d", "%*f", "%123f" and "%f %f" fail.
bool IsSafeMask(std::string_view mask) {
    int conversions = 0;
    for (size_t at = 0; at < mask.size(); ++at) {
        if (mask[at] == '\0') return false;  // printf would stop there
        if (mask[at] != '%') continue;
        // Skips the second percent of a "%%" pair; the loop's ++at then moves past it.
        if (++at < mask.size() && mask[at] == '%') continue;
        while (at < mask.size() && IsOneOf("-+ #0", mask[at])) ++at;
        if (!SkipShortNumber(mask, at)) return false;
        if (at < mask.size() && mask[at] == '.') {
            ++at;
            if (!SkipShortNumber(mask, at)) return false;
        }
        if (at < mask.size() && mask[at] == 'l') ++at;
        if (at >= mask.size() || !IsOneOf("fFeEgGaA", mask[at])) return false;
        ++conversions;
    }
    return conversions <= 1;
}

}  // namespace

bool KaloFormatMask(std::string_view mask, float number, std::string& out) {
    if (!IsSafeMask(mask)) return false;
    // A copy, because snprintf needs a zero-terminated format.
    std::string format(mask);
    KaloCLocaleScope c;
    double value = number;
    // Measures first with a null buffer. The second call writes into a buffer one byte longer for
    // the terminator, which is then cut off.
    int size = std::snprintf(nullptr, 0, format.c_str(), value);
    if (size < 0) return false;
    out.resize(static_cast<size_t>(size) + 1);
    std::snprintf(out.data(), out.size(), format.c_str(), value);
    out.resize(static_cast<size_t>(size));
    return true;
}
