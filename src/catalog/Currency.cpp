#include "Currency.h"

#include <unicode/ucurr.h>
#include <unicode/uenum.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace {

// ICU's list of the codes in common, non-deprecated use, read once.
const std::set<std::string, std::less<>>& CurrentCodes() {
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
    const UChar wide[4] = {static_cast<UChar>(code[0]), static_cast<UChar>(code[1]),
                           static_cast<UChar>(code[2]), 0};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t digits = ucurr_getDefaultFractionDigits(wide, &status);
    return U_FAILURE(status) ? -1 : digits;
}

namespace {

std::u16string Wide(std::string_view text) {
    std::u16string wide(text.size() * 2 + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(wide.data(), static_cast<int32_t>(wide.size()), &length, text.data(),
                  static_cast<int32_t>(text.size()), &status);
    wide.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return wide;
}

std::string Narrow(std::u16string_view wide) {
    std::string text(wide.size() * 3 + 1, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(text.data(), static_cast<int32_t>(text.size()), &length, wide.data(),
                static_cast<int32_t>(wide.size()), &status);
    text.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return text;
}

std::string Symbol(const UNumberFormat* format, UNumberFormatSymbol which) {
    UChar text[32];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unum_getSymbol(format, which, text, 32, &status);
    return U_FAILURE(status) ? std::string() : Narrow(std::u16string_view(text, length));
}

UNumberFormat* OpenCurrencyFormat(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* format = unum_open(UNUM_CURRENCY, nullptr, 0, locale.c_str(), nullptr, &status);
    if (U_FAILURE(status)) {
        unum_close(format);
        return nullptr;
    }
    return format;
}

}  // namespace

MoneyFormat MoneyFormatFor(std::string_view language, std::string_view currency,
                           std::string_view symbol) {
    MoneyFormat result;
    // Latin digits whatever the language would write, so the cart can count them.
    std::string tag(language);
    std::replace(tag.begin(), tag.end(), '-', '_');
    UNumberFormat* format = OpenCurrencyFormat(tag + "@numbers=latn");
    if (format) {
        UErrorCode status = U_ZERO_ERROR;
        const char* found = unum_getLocaleByType(format, ULOC_VALID_LOCALE, &status);
        // For a language it has no data for, ICU falls back to the process's default locale or
        // its root: whatever it found must be of the language asked for.
        char asked[16] = "", got[16] = "";
        uloc_getLanguage(tag.c_str(), asked, sizeof asked, &status);
        if (found) uloc_getLanguage(found, got, sizeof got, &status);
        if (U_FAILURE(status) || !found || asked[0] == '\0' || std::strcmp(asked, got) != 0) {
            unum_close(format);
            format = nullptr;
        }
    }
    if (!format) format = OpenCurrencyFormat("en@numbers=latn");
    if (!format) return result;

    const std::string code = IsCurrentCurrencyCode(currency) ? std::string(currency) : "USD";
    const std::u16string wideCode = Wide(code);
    UErrorCode status = U_ZERO_ERROR;
    unum_setTextAttribute(format, UNUM_CURRENCY_CODE, wideCode.data(), 3, &status);
    if (!symbol.empty()) {
        const std::u16string wideSymbol = Wide(symbol);
        unum_setSymbol(format, UNUM_CURRENCY_SYMBOL, wideSymbol.data(),
                       static_cast<int32_t>(wideSymbol.size()), &status);
    }
    result.digits = unum_getAttribute(format, UNUM_MAX_FRACTION_DIGITS);
    result.groupSize = unum_getAttribute(format, UNUM_GROUPING_USED)
                           ? unum_getAttribute(format, UNUM_GROUPING_SIZE)
                           : 0;
    const int secondary = unum_getAttribute(format, UNUM_SECONDARY_GROUPING_SIZE);
    result.secondaryGroupSize = secondary > 0 ? secondary : result.groupSize;
    result.minimumGrouping =
        std::max(1, static_cast<int>(unum_getAttribute(format, UNUM_MINIMUM_GROUPING_DIGITS)));
    result.group = Symbol(format, UNUM_MONETARY_GROUPING_SEPARATOR_SYMBOL);
    result.decimal = Symbol(format, UNUM_MONETARY_SEPARATOR_SYMBOL);

    // The symbol's place and ICU's spacing around it, read from a formatted 1: what stands before
    // its first digit and after its last.
    UChar text[128];
    const int32_t length = unum_formatDouble(format, 1.0, text, 128, nullptr, &status);
    unum_close(format);
    if (U_FAILURE(status)) return result;
    const std::u16string_view written(text, static_cast<size_t>(length));
    const size_t first = written.find_first_of(u"0123456789");
    const size_t last = written.find_last_of(u"0123456789");
    if (first == std::u16string_view::npos) return result;
    result.prefix = Narrow(written.substr(0, first));
    result.suffix = Narrow(written.substr(last + 1));
    return result;
}

std::string FormatMoney(const MoneyFormat& format, long long minorUnits) {
    const bool negative = minorUnits < 0;
    const std::string digits = std::to_string(negative ? -minorUnits : minorUnits);
    const size_t fraction = static_cast<size_t>(std::max(0, format.digits));
    const std::string padded =
        std::string(digits.size() <= fraction ? fraction + 1 - digits.size() : 0, '0') + digits;
    const std::string whole = padded.substr(0, padded.size() - fraction);
    std::string grouped;
    const bool grouping =
        format.groupSize > 0 &&
        whole.size() >= static_cast<size_t>(format.groupSize + format.minimumGrouping);
    size_t next = static_cast<size_t>(format.groupSize);
    size_t sinceBreak = 0;
    for (size_t i = whole.size(); i-- > 0;) {
        grouped.insert(0, 1, whole[i]);
        if (grouping && ++sinceBreak == next && i > 0) {
            grouped.insert(0, format.group);
            sinceBreak = 0;
            next = static_cast<size_t>(format.secondaryGroupSize);
        }
    }
    std::string out = negative ? "-" : "";
    out += format.prefix + grouped;
    if (fraction > 0) out += format.decimal + padded.substr(padded.size() - fraction);
    return out + format.suffix;
}
