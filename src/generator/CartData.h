#pragma once

#include <map>
#include <string>

class MXCatalog;

// The price list of the store's own cart: every amount is rounded once, to the minor unit of the
// store's currency, and the pages, the cart, PayPal and the e-mail order all use that amount.

// Digits after the decimal point of the store's currency's minor unit; 2 for a code ICU does not
// know, and for the vendor's cart, which takes two whatever the currency setting says.
int priceDigits(const MXCatalog& catalog);
// The MASK pattern that prints an amount with those digits ("%0.2f", "%0.0f").
std::string priceMask(int digits);
// The amount in minor units, rounded exactly as priceMask prints it.
long long minorUnits(float amount, int digits);

// The script cart.js reads (window.marlixCartData): the store's currency and shipping settings,
// and per article (an item without variants, or each variant under ITEMID_N as the pages number
// them) its SKU, name, page, price, flat rates, tax mark, weight and item count, whether it is
// available (not sold out) and its counted stock (none when not counted). An article that is not
// in the list is no longer sold. `itemPages` names each item's page (index.html without).
std::string cartDataScript(const MXCatalog& catalog,
                           const std::map<std::string, std::string>& itemPages);
