/*
 * Validates a store's checkout and shipping settings and its items, returning each problem as a
 * sentence for the owner or an empty string when there is none. CheckoutProblem picks the account
 * rule by checkout kind and only then checks the currency. ShippingProblem and ItemCheckoutProblem
 * stop at the first bad value. The character tests here are ASCII-only, so any other byte fails
 * them. Country codes and names come from ICU's locale data.
 */
#include "CheckoutRules.h"

#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <algorithm>

#include "MXItem.h"

namespace {

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetterOrDigit(char c) {
    return IsUpper(c) || (c >= 'a' && c <= 'z') || IsDigit(c);
}

// Needs at least one dot, then splits at every dot: each label must be non-empty, made of ASCII
// letters, digits and '-', and neither start nor end with '-'. A leading, trailing or doubled dot
// gives an empty label, so "shop.example." fails, and "localhost" fails for lacking a dot.
bool IsDomain(std::string_view domain) {
    if (domain.find('.') == std::string_view::npos) return false;
    size_t start = 0;
    while (start <= domain.size()) {
        size_t end = std::min(domain.find('.', start), domain.size());
        std::string_view label = domain.substr(start, end - start);
        if (label.empty() || label.front() == '-' || label.back() == '-') return false;
        if (!std::all_of(label.begin(), label.end(),
                         [](char c) { return IsLetterOrDigit(c) || c == '-'; }))
            return false;
        start = end + 1;
    }
    return true;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

// Splits at the first '@', so any further '@' lands in the domain and fails there; an empty local
// part (at == 0) is refused.
bool IsEmailAddress(std::string_view text) {
    const size_t at = text.find('@');
    if (at == 0 || at == std::string_view::npos) return false;
    const std::string_view local = text.substr(0, at);
    // Characters that a mailto: address would need encoded (?, &, %, #) are left out on purpose.
    constexpr std::string_view kLocalMarks = ".!$'*+=^_`{|}~-";
    return std::all_of(local.begin(), local.end(),
                       [&](char c) {
                           return IsLetterOrDigit(c) ||
                                  kLocalMarks.find(c) != std::string_view::npos;
                       }) &&
           IsDomain(text.substr(at + 1));
}

bool IsPayPalMerchantId(std::string_view text) {
    return text.size() == 13 &&
           std::all_of(text.begin(), text.end(), [](char c) { return IsUpper(c) || IsDigit(c); });
}

bool IsCurrencyCode(std::string_view text) {
    return text.size() == 3 && std::all_of(text.begin(), text.end(), IsUpper);
}

std::string CheckoutProblem(std::string_view checkout, std::string_view account,
                            std::string_view currency) {
    // The vendor's cart needs no account or currency, so neither is looked at.
    if (checkout == kVendorCheckout) return {};
    if (checkout == kPayPalCheckout) {
        if (account.empty())
            return "PayPal checkout needs the PayPal account's e-mail address or merchant ID.";
        if (!IsEmailAddress(account) && !IsPayPalMerchantId(account))
            return Quoted(account) + " is neither an e-mail address nor a PayPal merchant ID.";
    } else if (checkout == kEmailCheckout) {
        if (account.empty()) return "E-mail checkout needs the address that receives the orders.";
        if (!IsEmailAddress(account)) return Quoted(account) + " is not an e-mail address.";
    } else {
        return "The checkout " + Quoted(checkout) + " is unknown: use vendor, paypal or email.";
    }
    // Reached only for paypal and email once the account passed; "usd" fails because the code must
    // be capitals.
    if (!IsCurrencyCode(currency))
        return "The currency " + Quoted(currency) +
               " is not a three-letter code such as USD or EUR.";
    return {};
}

bool IsCountryCode(std::string_view text) {
    // The shape check runs first; only then is ICU's null-terminated list of two-letter codes
    // walked, so an unlisted "XX" is refused.
    if (text.size() != 2 || !IsUpper(text[0]) || !IsUpper(text[1])) return false;
    for (const char* const* code = uloc_getISOCountries(); *code; ++code)
        if (text == *code) return true;
    return false;
}

bool IsWeightUnit(std::string_view text) {
    return text == "lbs" || text == "kgs";
}

std::string ShippingProblem(std::string_view shipFromCountry, std::string_view weightUnit) {
    // An empty country is allowed. The weight unit is checked only after the country passes, so at
    // most one message comes back.
    if (!shipFromCountry.empty() && !IsCountryCode(shipFromCountry))
        return "The country " + Quoted(shipFromCountry) +
               " is not a two-letter code such as US or DE.";
    if (!IsWeightUnit(weightUnit))
        return "The weight unit " + Quoted(weightUnit) + " is neither lbs nor kgs.";
    return {};
}

std::string CountryName(std::string_view code, std::string_view language) {
    // The "und_" prefix gives an undetermined language with this region, e.g. "und_DE", whose
    // region name ICU renders in the display language.
    const std::string locale = "und_" + std::string(code);
    const std::string display(language);
    UChar name[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        uloc_getDisplayCountry(locale.c_str(), display.c_str(), name, 128, &status);
    // A length of 128 or more means the name did not fit with room for a terminator, so the bare
    // code is returned instead of a cut name.
    if (U_FAILURE(status) || length <= 0 || length >= 128) return std::string(code);
    // At most 127 UTF-16 units, each at most 3 UTF-8 bytes, fit in 512 bytes.
    char text[512];
    int32_t written = 0;
    u_strToUTF8(text, sizeof text, &written, name, length, &status);
    if (U_FAILURE(status) || written >= static_cast<int32_t>(sizeof text)) return std::string(code);
    return std::string(text, static_cast<size_t>(written));
}

std::string ItemCheckoutProblem(const MXItem& item) {
    // Every message starts with this, e.g. "The item "Mug" (M-1) has a negative price."
    const std::string named = "The item " + Quoted(item.Name) + " (" + item.SKU + ")";
    if (item.Price < 0) return named + " has a negative price.";
    if (item.Weight < 0) return named + " has a negative weight.";
    if (item.UseFlatShip && (item.FlatShip < 0 || item.FlatShipMore < 0 || item.IntlFlatShip < 0 ||
                             item.IntlFlatShipMore < 0))
        return named + " has a negative flat shipping rate.";
    // Variants are checked only after the item itself passes; the first negative price or weight
    // found is returned.
    for (const auto& [id, variant] : item.Variants) {
        const std::string variantNamed = "The variant " + Quoted(variant.Name) + " (" +
                                         variant.SKU + ") of " + Quoted(item.Name);
        if (variant.Price < 0) return variantNamed + " has a negative price.";
        if (variant.Weight < 0) return variantNamed + " has a negative weight.";
    }
    return {};
}
