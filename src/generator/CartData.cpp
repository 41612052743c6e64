#include "CartData.h"

#include <cstdio>
#include <string_view>

#include "catalog/CatalogRules.h"
#include "catalog/CheckoutRules.h"
#include "catalog/Currency.h"
#include "catalog/MXCatalog.h"
#include "kalo/KaloEvaluator.h"

namespace {

std::string quoted(std::string_view text) {
    return "\"" + EscapeJson(text) + "\"";
}

std::string boolean(bool value) {
    return value ? "true" : "false";
}

// A weight as the catalog holds it, without needless digits.
std::string weightText(float weight) {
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
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, static_cast<double>(amount));
    long long units = 0;
    bool negative = false;
    for (const char* c = text; *c; ++c) {
        if (*c == '-') negative = true;
        if (*c >= '0' && *c <= '9') units = units * 10 + (*c - '0');
    }
    return negative ? -units : units;
}

std::string cartDataScript(const MXCatalog& catalog,
                           const std::map<std::string, std::string>& itemPages) {
    const int digits = priceDigits(catalog);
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
    bool first = true;
    for (const auto& [id, item] : catalog.Items) {
        const auto page = itemPages.find(id);
        const std::string common =
            ",\"page\":" + quoted(page == itemPages.end() ? "index.html" : page->second) +
            ",\"ship\":" +
            (item.UseFlatShip
                 ? "[" + amount(item.FlatShip) + "," + amount(item.FlatShipMore) + "," +
                       amount(item.IntlFlatShip) + "," + amount(item.IntlFlatShipMore) + "]"
                 : std::string("null")) +
            ",\"nonTaxable\":" + boolean(item.NonTaxable) +
            ",\"itemCount\":" + std::to_string(item.ItemCount);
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
        size_t n = 0;
        for (const auto& [variantId, variant] : item.Variants)
            article(id + "_" + std::to_string(++n), variant.SKU, item.Name + " " + variant.Name,
                    variant.Price, variant.Weight > 0 ? variant.Weight : item.Weight,
                    variant.Stock);
    }
    out += "\n}};\n";
    return out;
}
