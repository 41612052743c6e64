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
// The store's own cart sends weights in one of PayPal's two units.
inline constexpr char kDefaultWeightUnit[] = "lbs";

struct MXItem;

// Why these settings cannot take an order, as a sentence for the owner; empty when they can.
std::string CheckoutProblem(std::string_view checkout, std::string_view account,
                            std::string_view currency);

// An address as a mailto: link can carry it unencoded: local part, "@", a dotted domain.
bool IsEmailAddress(std::string_view text);
// PayPal's merchant IDs are 13 capital letters and digits.
bool IsPayPalMerchantId(std::string_view text);
// Three capital letters.
bool IsCurrencyCode(std::string_view text);

// ShipFromCountry: empty (the cart then asks "Domestic" or "International") or an ISO 3166 code.
bool IsCountryCode(std::string_view text);
// WeightUnit: "lbs" or "kgs".
bool IsWeightUnit(std::string_view text);
// Why the ship-from country or the weight unit cannot be used; empty when they can.
std::string ShippingProblem(std::string_view shipFromCountry, std::string_view weightUnit);
// The country's name in `language` ("de", "en-GB"); the code itself when ICU has no name.
std::string CountryName(std::string_view code, std::string_view language);

// Why the store's own cart cannot charge for this item (a negative price, rate or weight), naming
// the item; empty when it can.
std::string ItemCheckoutProblem(const MXItem& item);
