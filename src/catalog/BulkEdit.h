#pragma once

#include <string>
#include <string_view>
#include <vector>

class MXCatalog;

// The items page's actions on many items at once. Each either changes every item it is given
// or, when one of them cannot take the change, none; unknown IDs are skipped.

// The decimals of the currency's minor unit (2 for USD, 0 for JPY, 3 for KWD); 2 when the code
// is unknown.
int CurrencyDecimals(std::string_view currency);
// The price rounded to `decimals`, half away from zero.
double RoundPrice(double price, int decimals);
// The price with exactly `decimals` decimals and a point ("8.50").
std::string PriceText(double price, int decimals);
// The number with a point and at least `decimals` decimals, more when the value needs them, so a
// file keeps it exactly ("8.50", "8.125"); with 0 decimals the shortest text that reads back as
// the same float ("8", "0.25"), never in exponent form.
std::string ExactPriceText(float price, int decimals);

struct PriceChange {
    bool percent = true;    // `amount` is a percentage of each price, else added to it
    double amount = 0;      // may be negative
    bool variants = false;  // the items' variants change too
};

// Changes the prices of the items (and, on request, their variants), rounded to `decimals`.
// Refuses the whole change when a new price would be negative or not a number: the answer then
// names the first such item, and nothing changed. Empty when done.
std::string ChangePrices(MXCatalog& catalog, const std::vector<std::string>& itemIds,
                         const PriceChange& change, int decimals);

// Files the items into the category, or takes them out of it.
void AddItemsToCategory(MXCatalog& catalog, const std::vector<std::string>& itemIds,
                        const std::string& categoryId);
void RemoveItemsFromCategory(MXCatalog& catalog, const std::vector<std::string>& itemIds,
                             const std::string& categoryId);

// A copy of the item under a new ID, in the same categories, with SKUs and name made unique by a
// suffix ("-2", " (copy)"), and its variants under new IDs. Answers the new ID; empty for an
// unknown item.
std::string DuplicateItem(MXCatalog& catalog, const std::string& itemId);

// Removes the items and takes them out of every category.
void RemoveItems(MXCatalog& catalog, const std::vector<std::string>& itemIds);
