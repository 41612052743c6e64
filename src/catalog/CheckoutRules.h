#pragma once

#include <string>
#include <string_view>

// How a store takes orders. The vendor's cart service is the default and needs no more settings;
// PayPal needs the account's e-mail address or merchant ID; e-mail orders need the address that
// receives them. Both of those charge in a three-letter ISO 4217 currency.
inline constexpr char kVendorCheckout[] = "vendor";
inline constexpr char kPayPalCheckout[] = "paypal";
inline constexpr char kEmailCheckout[] = "email";
inline constexpr char kDefaultCurrency[] = "USD";

// Why these settings cannot take an order, as a sentence for the owner; empty when they can.
std::string CheckoutProblem(std::string_view checkout, std::string_view account,
                            std::string_view currency);

// An address as a mailto: link can carry it unencoded: local part, "@", a dotted domain.
bool IsEmailAddress(std::string_view text);
// PayPal's merchant IDs are 13 capital letters and digits.
bool IsPayPalMerchantId(std::string_view text);
// Three capital letters.
bool IsCurrencyCode(std::string_view text);

// How the store takes orders, in one line for the owner: "PayPal: owner@example.com (EUR)" or
// "Orders by e-mail: orders@example.com (EUR)"; empty for the vendor's cart, whose account the
// caller shows itself.
std::string CheckoutSummary(std::string_view checkout, std::string_view account,
                            std::string_view currency);
