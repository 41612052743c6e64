/*
 * Tests the bulk catalog edits on a small three-item shop. It covers currency decimals and price
 * texts, percentage and amount price changes with and without variants, and the refusal of any
 * change that would leave a price negative or not a number. It also covers adding items to and
 * removing them from categories, duplicating and removing items.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "catalog/BulkEdit.h"
#include "catalog/CatalogRules.h"
#include "catalog/MXCatalog.h"

namespace {

// "1" Tea (9.99, variants 50 g at 4.50 and 100 g at 8.50) and "2" Mug (12.00), both in "10";
// "3" Spoon (0.40) in none.
MXCatalog Shop() {
    MXCatalog c;
    auto item = [&](const char* id, const char* sku, const char* name, float price) -> MXItem& {
        // c.Items[id] inserts the item, so each call adds one record and returns it for the caller
        // to finish.
        MXItem& i = c.Items[id];
        i.ID = id;
        i.SKU = sku;
        i.Name = name;
        i.Price = price;
        return i;
    };
    MXItem& tea = item("1", "T", "Tea", 9.99f);
    tea.Variants["v1"] = {"v1", "T-50", "50 g", 4.5f, 50};
    tea.Variants["v2"] = {"v2", "T-100", "100 g", 8.5f, 100};
    item("2", "M", "Mug", 12);
    item("3", "S", "Spoon", 0.4f);
    c.Categories["10"].ID = "10";
    c.Categories["10"].ItemIDs = {"1", "2"};
    c.Categories["20"].ID = "20";
    c.RebuildLinks();
    return c;
}

TEST(BulkEdit, MinorUnitsAndPriceTexts) {
    EXPECT_EQ(CurrencyDecimals("USD"), 2);
    EXPECT_EQ(CurrencyDecimals("JPY"), 0);
    EXPECT_EQ(CurrencyDecimals("KWD"), 3);
    // A code the table does not know falls back to two decimals.
    EXPECT_EQ(CurrencyDecimals("ZZ"), 2);
    EXPECT_EQ(PriceText(8.5, 2), "8.50");
    EXPECT_EQ(PriceText(1234.5, 0), "1235");
    // A tiny negative rounded to two decimals gives "0.00", with no minus sign.
    EXPECT_EQ(PriceText(-0.001, 2), "0.00");
}

TEST(BulkEdit, ExactPriceTextKeepsTheCurrencysDecimalsAndAnyMore) {
    struct Case {
        float price;
        int decimals;
        const char* text;
    };
    // The currency's decimals are a minimum: 8.125 keeps its third decimal at two, and 1.5 keeps
    // one at zero.
    const Case cases[] = {
        {8.5f, 2, "8.50"}, {8.125f, 2, "8.125"}, {100, 2, "100.00"}, {100, 0, "100"},
        {1.5f, 0, "1.5"},  {0.1f, 3, "0.100"},   {0, 2, "0.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExactPriceText(c.price, c.decimals), c.text) << c.text;
}

TEST(BulkEdit, PriceChangesOfASelection) {
    struct Case {
        const char* name;
        PriceChange change;
        std::vector<std::string> items;
        std::string problem;
        float tea, small, large, mug, spoon;
    };
    // Five percent rounded to cents: 9.99 gives 10.4895, shown as 10.49; 4.50 gives 4.725, 4.73;
    // 8.50 gives 8.925, 8.93; 12 gives 12.60, and the unselected spoon keeps 0.40. Taking 0.40 off
    // leaves the spoon at exactly 0. Five off the tea's 4.50 variant gives -0.50, so the whole
    // change is refused: the mug, listed first and still positive at 7, keeps 12.
    const Case cases[] = {
        {"+5 % with variants", {true, 5, true}, {"1", "2"}, "", 10.49f, 4.73f, 8.93f, 12.6f, 0.4f},
        {"+5 % without variants", {true, 5, false}, {"1"}, "", 10.49f, 4.5f, 8.5f, 12, 0.4f},
        {"minus an amount", {false, -0.4, false}, {"3", "2"}, "", 9.99f, 4.5f, 8.5f, 11.6f, 0},
        {"negative refused whole",
         {false, -5, true},
         {"2", "1"},
         "The new price of \"Tea\" would be negative or not a number; no price was changed.",
         9.99f,
         4.5f,
         8.5f,
         12,
         0.4f},
        {"not a number refused",
         {true, std::nan(""), false},
         {"3"},
         "The new price of \"Spoon\" would be negative or not a number; no price was changed.",
         9.99f,
         4.5f,
         8.5f,
         12,
         0.4f},
    };
    // Each case starts from a fresh shop, so no change carries over into the next case.
    for (const Case& c : cases) {
        MXCatalog shop = Shop();
        EXPECT_EQ(ChangePrices(shop, c.items, c.change, 2), c.problem) << c.name;
        const MXItem& tea = shop.Items["1"];
        EXPECT_FLOAT_EQ(tea.Price, c.tea) << c.name;
        EXPECT_FLOAT_EQ(tea.Variants.at("v1").Price, c.small) << c.name;
        EXPECT_FLOAT_EQ(tea.Variants.at("v2").Price, c.large) << c.name;
        EXPECT_FLOAT_EQ(shop.Items["2"].Price, c.mug) << c.name;
        EXPECT_FLOAT_EQ(shop.Items["3"].Price, c.spoon) << c.name;
    }
    // At zero decimals four percent on 12 gives 12.48, which rounds back to 12.
    MXCatalog yen = Shop();
    EXPECT_EQ(ChangePrices(yen, {"2"}, {true, 4, false}, 0), "");
    EXPECT_FLOAT_EQ(yen.Items["2"].Price, 12);
}

TEST(BulkEdit, CategoriesDuplicateAndRemove) {
    MXCatalog shop = Shop();
    AddItemsToCategory(shop, {"2", "3"}, "20");
    EXPECT_EQ(shop.Categories["20"].ItemIDs, (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(shop.Items["2"].CategoryIDs, (std::vector<std::string>{"10", "20"}));
    RemoveItemsFromCategory(shop, {"1", "2"}, "10");
    EXPECT_EQ(shop.Categories["10"].ItemIDs, std::vector<std::string>());
    EXPECT_EQ(shop.Items["2"].CategoryIDs, (std::vector<std::string>{"20"}));

    // The copy gets a new ID and a suffixed SKU and name, and joins the original's category 20,
    // which then lists three items.
    const std::string copy = DuplicateItem(shop, "2");
    ASSERT_EQ(shop.Items.count(copy), 1u);
    EXPECT_EQ(shop.Items[copy].SKU, "M-2");
    EXPECT_EQ(shop.Items[copy].Name, "Mug (copy)");
    EXPECT_EQ(shop.Categories["20"].ItemIDs.size(), 3u);
    const std::string again = DuplicateItem(shop, "2");
    EXPECT_EQ(shop.Items[again].SKU, "M-3");
    EXPECT_EQ(shop.Items[again].Name, "Mug (copy 2)");
    // Duplicating the tea copies both variants under fresh IDs, each SKU ending in -2.
    const std::string tea = DuplicateItem(shop, "1");
    ASSERT_EQ(shop.Items[tea].Variants.size(), 2u);
    for (const auto& [id, variant] : shop.Items[tea].Variants) {
        EXPECT_NE(id, "v1");
        EXPECT_NE(id, "v2");
        EXPECT_EQ(variant.SKU.substr(variant.SKU.size() - 2), "-2");
    }
    // The tea, the mug and the tea's copy remain, and 20 keeps only the mug once the copies and
    // the spoon are gone.
    RemoveItems(shop, {copy, again, "3"});
    EXPECT_EQ(shop.Items.size(), 3u);
    EXPECT_EQ(shop.Categories["20"].ItemIDs, (std::vector<std::string>{"2"}));
}

}  // namespace
