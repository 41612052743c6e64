/*
 * Answers currency questions from ICU's data: the current ISO 4217 codes are read once into a
 * static set on first use, and a code must be three capitals found in that set before ICU is asked
 * for its minor-unit digits.
 */
#include "Currency.h"

#include <unicode/ucurr.h>
#include <unicode/uenum.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// ICU's list of the codes in common, non-deprecated use, read once.
const std::set<std::string, std::less<>>& CurrentCodes() {
    // A function-local static is initialised once even across threads; if ICU cannot list the
    // codes, the set stays empty and every code is refused.
    static const std::set<std::string, std::less<>> codes = [] {
        std::set<std::string, std::less<>> found;
        UErrorCode status = U_ZERO_ERROR;
        UEnumeration* all = ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status);
        if (U_FAILURE(status)) return found;
        int32_t length = 0;
        while (const char* code = uenum_next(all, &length, &status)) {
            if (U_FAILURE(status)) break;
            found.emplace(code, static_cast<size_t>(length));
        }
        uenum_close(all);
        return found;
    }();
    return codes;
}

}  // namespace

bool IsCurrentCurrencyCode(std::string_view code) {
    return code.size() == 3 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
           CurrentCodes().count(code) != 0;
}

int CurrencyFractionDigits(std::string_view code) {
    if (!IsCurrentCurrencyCode(code)) return -1;
    // The code is three ASCII capitals by now, so each char maps straight to its UTF-16 unit,
    // null-terminated for ICU.
    const UChar wide[4] = {static_cast<UChar>(code[0]), static_cast<UChar>(code[1]),
                           static_cast<UChar>(code[2]), 0};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t digits = ucurr_getDefaultFractionDigits(wide, &status);
    return U_FAILURE(status) ? -1 : digits;
}
