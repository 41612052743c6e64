#include "CheckoutRules.h"

#include <algorithm>

#include "Currency.h"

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
    if (!IsCurrencyCode(currency))
        return "The currency " + Quoted(currency) +
               " is not a three-letter code such as USD or EUR.";
    if (!IsCurrentCurrencyCode(currency))
        return "The currency " + Quoted(currency) + " is not a current ISO 4217 currency code.";
    return {};
}
