/*
 * Turns catalog amounts into whole numbers of the currency's minor unit, for the pages' prices and
 * for the cart's data script. minorUnits rounds each float once, from its shortest decimal text.
 * storePrice, the flat rates and cartDataScript all go through it, so the pages and the cart show
 * the same rounded amount. cartDataScript writes one JavaScript assignment of a JSON object: the
 * store's settings, one article per item or variant, then any phrases.
 */
#include "CartData.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "catalog/CatalogRules.h"
#include "catalog/CheckoutRules.h"
#include "catalog/Currency.h"
#include "catalog/MXCatalog.h"
#include "catalog/StoreTextDefaults.h"
#include "kalo/KaloEvaluator.h"

namespace {

// Wraps the EscapeJson result in double quotes, giving a JSON string literal.
std::string quoted(std::string_view text) {
    return "\"" + EscapeJson(text) + "\"";
}

std::string boolean(bool value) {
    return value ? "true" : "false";
}

// A weight as the catalog holds it, without needless digits.
std::string weightText(float weight) {
    // %.6g drops trailing zeros, so 0.5 prints as 0.5 and 2 as 2.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(weight));
    return text;
}

}  // namespace

int priceDigits(const MXCatalog& catalog) {
    if (catalog.Checkout == kVendorCheckout) return 2;
    const int digits = CurrencyFractionDigits(catalog.Currency);
    return digits < 0 ? 2 : digits;
}

std::string priceMask(int digits) {
    return "%0." + std::to_string(digits) + "f";
}

long long minorUnits(float amount, int digits) {
    // The shortest decimal that reads back as this float, so 2.675 rounds as the owner typed it.
    char text[64];
    // Without a precision, to_chars writes the shortest fixed text that reads back as the same
    // float: "2.675" rather than the slightly smaller value 2.675f holds. A failed conversion
    // counts as 0.
    const auto written = std::to_chars(text, text + sizeof text, amount, std::chars_format::fixed);
    if (written.ec != std::errc()) return 0;
    long long units = 0;
    bool negative = false;
    bool inFraction = false;
    int fraction = 0;
    bool roundUp = false;
    // The sign and the point are only noted. Digits accumulate until `digits` fraction digits are
    // taken, and the next digit alone decides the rounding: for 2.675 at 2 digits, 2, 26, 267,
    // then 5 sets roundUp, giving 268.
    for (const char* c = text; c != written.ptr; ++c) {
        if (*c == '-') negative = true;
        if (*c == '.') inFraction = true;
        if (*c < '0' || *c > '9') continue;
        if (inFraction && fraction == digits) {
            roundUp = *c >= '5';  // half up, as shops round
            break;
        }
        units = units * 10 + (*c - '0');
        if (inFraction) ++fraction;
    }
    // A shorter fraction is padded: "3.5" at 2 digits gives 35, then 350.
    for (; fraction < digits; ++fraction) units *= 10;
    if (roundUp) ++units;
    // Rounding works on the magnitude, so -1.005 becomes -101: halves go away from zero.
    return negative ? -units : units;
}

std::string plainAmount(long long minorUnits, int digits) {
    // Only grouping and digits are set; the other fields keep MoneyFormat's defaults.
    MoneyFormat plain;
    plain.group.clear();
    plain.groupSize = 0;
    plain.digits = digits;
    return FormatMoney(plain, minorUnits);
}

MoneyFormat storeMoneyFormat(const MXCatalog& catalog) {
    const std::string& money = catalog.Money;
    MoneyFormat format = MoneyFormatFor(
        catalog.Language.empty() ? StoreTextDefaults::Language : catalog.Language, catalog.Currency,
        money.empty() || money == StoreTextDefaults::Money ? std::string_view() : money);
    // The amounts are rounded to the cart's digits, so the pages show those.
    format.digits = priceDigits(catalog);
    return format;
}

std::string storePrice(const MoneyFormat& format, float amount) {
    return FormatMoney(format, minorUnits(amount, format.digits));
}

std::string moneyFormatJson(const MoneyFormat& format) {
    return "{\"prefix\":" + quoted(format.prefix) + ",\"suffix\":" + quoted(format.suffix) +
           ",\"group\":" + quoted(format.group) + ",\"decimal\":" + quoted(format.decimal) +
           ",\"digits\":" + std::to_string(format.digits) +
           ",\"groupSize\":" + std::to_string(format.groupSize) +
           ",\"secondaryGroupSize\":" + std::to_string(format.secondaryGroupSize) +
           ",\"minimumGrouping\":" + std::to_string(format.minimumGrouping) + "}";
}

std::string cartDataScript(const MXCatalog& catalog,
                           const std::map<std::string, std::string>& itemPages,
                           const std::map<std::string, std::string>& phrases) {
    const int digits = priceDigits(catalog);
    // Amounts reach the cart as integers of minor units, 1999 for 19.99 at 2 digits.
    auto amount = [&](float value) { return std::to_string(minorUnits(value, digits)); };
    const std::string language = catalog.Language.empty() ? "en" : catalog.Language;
    const std::string shipFromName =
        catalog.ShipFromCountry.empty() ? "" : CountryName(catalog.ShipFromCountry, language);

    // A byte order mark: the names reach the cart as UTF-8 whatever charset a web host claims.
    std::string out = "\xEF\xBB\xBF";
    out += "/* The store's price list for cart.js, written by marlix at each generation. */\n";
    out += "window.marlixCartData = {\"currency\":" + quoted(catalog.Currency) +
           ",\"digits\":" + std::to_string(digits) +
           ",\"shipFrom\":" + quoted(catalog.ShipFromCountry) +
           ",\"shipFromName\":" + quoted(shipFromName) +
           ",\"weightUnit\":" + quoted(catalog.WeightUnit) + ",\"articles\":{";
    // `first` spans all items and variants, so only the very first article has no leading comma.
    bool first = true;
    for (const auto& [id, item] : catalog.Items) {
        const auto page = itemPages.find(id);
        // Built once per item and shared with its variants: the flat rates go in the order
        // FlatShip, FlatShipMore, IntlFlatShip, IntlFlatShipMore, or null when flat shipping is
        // off.
        const std::string common =
            ",\"page\":" + quoted(page == itemPages.end() ? "index.html" : page->second) +
            ",\"ship\":" +
            (item.UseFlatShip
                 ? "[" + amount(item.FlatShip) + "," + amount(item.FlatShipMore) + "," +
                       amount(item.IntlFlatShip) + "," + amount(item.IntlFlatShipMore) + "]"
                 : std::string("null")) +
            ",\"nonTaxable\":" + boolean(item.NonTaxable) +
            ",\"itemCount\":" + std::to_string(item.ItemCount);
        // A stock below zero leaves out the stock field, while availability still comes from
        // StockAvailability.
        auto article = [&](const std::string& key, const std::string& sku, const std::string& name,
                           float price, float weight, int32_t stock) {
            out += first ? "\n" : ",\n";
            first = false;
            out += quoted(key) + ":{\"sku\":" + quoted(sku) + ",\"name\":" + quoted(name) +
                   ",\"price\":" + amount(price) + ",\"weight\":" + weightText(weight) + common +
                   ",\"available\":" + boolean(StockAvailability(stock) != Availability::SoldOut) +
                   (stock >= 0 ? ",\"stock\":" + std::to_string(stock) : std::string()) + "}";
        };
        if (item.Variants.empty())
            article(id, item.SKU, item.Name, item.Price, item.Weight, item.Stock);
        // An item with variants is no article itself. Its variants are numbered from 1 in the
        // order Variants iterates, and a variant weight of zero or less takes the item's weight.
        size_t n = 0;
        for (const auto& [variantId, variant] : item.Variants)
            article(id + "_" + std::to_string(++n), variant.SKU, item.Name + " " + variant.Name,
                    variant.Price, variant.Weight > 0 ? variant.Weight : item.Weight,
                    variant.Stock);
    }
    out += "\n}";
    if (!phrases.empty()) {
        out += ",\"phrases\":{";
        for (auto it = phrases.begin(); it != phrases.end(); ++it)
            out +=
                (it == phrases.begin() ? "" : ",") + quoted(it->first) + ":" + quoted(it->second);
        out += "}";
    }
    out += "};\n";
    return out;
}
