#pragma once

#include <map>
#include <string>

#include "catalog/Currency.h"

class MXCatalog;

// The price list of the store's own cart: every amount is rounded once, to the minor unit of the
// store's currency, and the pages, the cart, PayPal and the e-mail order all use that amount.

// Digits after the decimal point of the store's currency's minor unit; 2 for a code ICU does not
// know, and for the vendor's cart, which takes two whatever the currency setting says.
int priceDigits(const MXCatalog& catalog);
// The MASK pattern that prints an amount with those digits ("%0.2f", "%0.0f").
std::string priceMask(int digits);
// The amount in minor units, rounded half up from the decimal the catalog holds.
long long minorUnits(float amount, int digits);

// Minor units as a plain decimal with the given digits ("1234.50", "1235"), as the pages hand
// amounts to the cart.
std::string plainAmount(long long minorUnits, int digits);

// How the store writes prices: its language's pattern for its currency, with the owner's `Money`
// symbol where it was changed, and the cart's digits.
MoneyFormat storeMoneyFormat(const MXCatalog& catalog);
// A price as the pages and the cart show it ("$1,234.50", "1.234,50 €").
std::string storePrice(const MoneyFormat& format, float amount);
// The format as the JSON object cart.js reads from its script tag (data-format).
std::string moneyFormatJson(const MoneyFormat& format);

// The script cart.js reads (window.marlixCartData): the store's currency and shipping settings,
// and per article (an item without variants, or each variant under ITEMID_N as the pages number
// them) its SKU, name, page, price, flat rates, tax mark, weight and item count, whether it is
// available (not sold out) and its counted stock (none when not counted). An article that is not
// in the list is no longer sold. `itemPages` names each item's page (index.html without).
// `phrases` are the package's texts in the store's language, which the cart shows in place of its
// English ones.
std::string cartDataScript(const MXCatalog& catalog,
                           const std::map<std::string, std::string>& itemPages,
                           const std::map<std::string, std::string>& phrases = {});
