/*
 * Tests the catalog's rules on a small tea shop. It covers which fields count as filled, how names
 * compare, and when an item's or variant's SKU or name clashes with the rest of the catalog. It
 * also checks that filing, re-parenting and removing keep items and categories in step, and that
 * new IDs skip those in use. Stock counts, compare-at prices, picture names and natural ordering
 * are read from sample texts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "catalog/CatalogRules.h"
#include "catalog/MXCatalog.h"
#include "catalog/RecordId.h"

namespace {

// Two items: "1" (SKU T-1, "Green Tea", variants v1 T-1S "Small" and v2 T-1L "Large") and "2"
// (SKU T-2, "Black Tea"). Categories: 10 > 11 > 12, and 20 holding item 2.
MXCatalog Shop() {
    MXCatalog c;
    MXItem& green = c.Items["1"];
    green.ID = "1";
    green.SKU = "T-1";
    green.Name = "Green Tea";
    green.Variants["v1"] = {"v1", "T-1S", "Small", 1, 1};
    green.Variants["v2"] = {"v2", "T-1L", "Large", 2, 2};
    MXItem& black = c.Items["2"];
    black.ID = "2";
    black.SKU = "T-2";
    black.Name = "Black Tea";
    for (const char* id : {"10", "11", "12", "20"}) c.Categories[id].ID = id;
    c.Categories["11"].Parent = "10";
    c.Categories["12"].Parent = "11";
    c.Categories["20"].ItemIDs = {"2"};
    c.RebuildLinks();
    return c;
}

MXItem Candidate(const char* id, const char* sku, const char* name) {
    MXItem item;
    item.ID = id;
    item.SKU = sku;
    item.Name = name;
    return item;
}

}  // namespace

TEST(CatalogRules, RequiredFieldsIgnoreBlanks) {
    EXPECT_TRUE(ItemFieldsComplete("A", "B", "1"));
    // Blanks and tabs alone count as an empty field.
    EXPECT_FALSE(ItemFieldsComplete(" \t", "B", "1"));
    EXPECT_FALSE(ItemFieldsComplete("A", "", "1"));
    EXPECT_FALSE(ItemFieldsComplete("A", "B", ""));
    EXPECT_TRUE(VariantFieldsComplete("A", "B", "1", "0"));
    EXPECT_FALSE(VariantFieldsComplete("A", "B", "1", " "));
    EXPECT_FALSE(CategoryNameComplete("  "));
}

TEST(CatalogRules, NamesCompareInAnyCaseAndScript) {
    EXPECT_EQ(NameKey("Green tea"), NameKey("GREEN TEA"));
    EXPECT_EQ(NameKey("th\xC3\xA9 vert"), NameKey("TH\xC3\x89 VERT"));  // é and É
    EXPECT_EQ(NameKey("\xD1\x87\xD0\xB0\xD0\xB9"), NameKey("\xD0\xA7\xD0\x90\xD0\x99"));  // чай
    EXPECT_EQ(NameKey("\xFF\xFE"), "\xFF\xFE");  // not UTF-8: kept byte for byte
}

TEST(CatalogRules, ItemChecksAgainstTheRestOfTheCatalog) {
    const MXCatalog shop = Shop();
    struct Case {
        MXItem item;
        ItemRule expected;
    };
    // SKUs compare with case, so "t-2" is free while "T-2" is taken. Names compare without case,
    // so "black TEA" meets "Black Tea". A variant's SKU or name counts as taken too: T-1L and
    // "Large" belong to item 1's variants, so item 2 may not take "Large". Candidate 1 with T-1S
    // passes because the candidate has no variants and the stored item 1 was removed with its
    // variants.
    const Case cases[] = {
        {Candidate("", "T-3", "Oolong"), ItemRule::Ok},
        {Candidate("", " ", "Oolong"), ItemRule::FieldsMissing},
        {Candidate("", "T-2", "Oolong"), ItemRule::SkuInUse},
        {Candidate("", "T-1L", "Oolong"), ItemRule::SkuInUse},  // another item's variant
        {Candidate("", "t-2", "Oolong"), ItemRule::Ok},         // SKUs: case matters
        {Candidate("", "T-3", "black TEA"), ItemRule::NameInUse},
        {Candidate("", "T-3", "LARGE"), ItemRule::NameInUse},  // another item's variant
        {Candidate("1", "T-1", "GREEN TEA"), ItemRule::Ok},    // itself
        {Candidate("2", "T-2", "Large"), ItemRule::NameInUse},
        {Candidate("1", "T-1S", "Green Tea"), ItemRule::Ok},  // its variants are gone
        {[&] {
             // This copy keeps item 1's variants, so taking T-1S clashes with its own Small.
             MXItem item = shop.Items.at("1");
             item.SKU = "T-1S";
             return item;
         }(),
         ItemRule::SkuInUse},  // one of its own variants
    };
    for (const Case& c : cases) {
        // Each case starts from fresh names, and the stored item is taken out before the candidate
        // goes in, as an edit would do.
        RecordNames names(shop);
        if (auto stored = shop.Items.find(c.item.ID); stored != shop.Items.end())
            names.Remove(stored->second);
        names.Add(c.item);
        EXPECT_EQ(CheckItem(names, c.item), c.expected) << c.item.SKU << " " << c.item.Name;
    }
}

TEST(CatalogRules, VariantChecksCoverItemsStoredVariantsAndSiblings) {
    // Built once, since no case adds its variant; the unsaved sibling NEW-1 is passed with each
    // check instead.
    const RecordNames names{Shop()};
    const MXVariant sibling{"w1", "NEW-1", "Tin", 0, 0};
    struct Case {
        MXVariant variant;
        ItemRule expected;
    };
    const Case cases[] = {
        {{"", "NEW-2", "Box", 0, 0}, ItemRule::Ok},
        {{"", "NEW-2", "", 0, 0}, ItemRule::FieldsMissing},
        {{"", "T-1", "Box", 0, 0}, ItemRule::SkuInUse},    // its item's own SKU
        {{"", "T-2", "Box", 0, 0}, ItemRule::SkuInUse},    // another item
        {{"", "T-1S", "Box", 0, 0}, ItemRule::SkuInUse},   // a stored variant
        {{"v1", "T-1S", "Box", 0, 0}, ItemRule::Ok},       // itself
        {{"", "NEW-1", "Box", 0, 0}, ItemRule::SkuInUse},  // a working sibling
    };
    // Each variant is checked as one of item 1's, against stored records and the sibling; v1
    // keeping its own T-1S passes.
    for (const Case& c : cases)
        EXPECT_EQ(CheckVariant(names, "1", c.variant, {&sibling}), c.expected) << c.variant.SKU;
}

TEST(CatalogRules, FilingAndRemovingItemsKeepsBothSidesInStep) {
    MXCatalog c = Shop();
    // The unknown category is ignored; item 1 lists 10 then 20, though they were passed the other
    // way round.
    FileItem(c, "1", {"20", "10", "unknown"});
    EXPECT_EQ(c.Categories["20"].ItemIDs, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(c.Categories["10"].ItemIDs, (std::vector<std::string>{"1"}));
    EXPECT_EQ(c.Items["1"].CategoryIDs, (std::vector<std::string>{"10", "20"}));
    // Refiling replaces the whole set: item 1 leaves 10 and 20 for 11 alone.
    FileItem(c, "1", {"11"});
    EXPECT_TRUE(c.Categories["10"].ItemIDs.empty());
    EXPECT_EQ(c.Categories["20"].ItemIDs, (std::vector<std::string>{"2"}));
    EXPECT_EQ(c.Items["1"].CategoryIDs, (std::vector<std::string>{"11"}));
    // Removing the item also drops it from 11's list.
    RemoveItem(c, "1");
    EXPECT_EQ(c.Items.count("1"), 0u);
    EXPECT_TRUE(c.Categories["11"].ItemIDs.empty());
}

TEST(CatalogRules, ReparentingRefusesCycles) {
    struct Case {
        const char* id;
        const char* parent;
        bool allowed;
    };
    // 10 under 10 is itself, and 10 under 12 or 11 under 12 would put a category beneath its own
    // descendant; an unknown parent or category is refused, and an empty parent makes a top-level
    // category.
    const Case cases[] = {
        {"12", "", true},    {"12", "20", true},  {"10", "20", true},    {"10", "10", false},
        {"10", "12", false}, {"11", "12", false}, {"10", "nope", false}, {"nope", "10", false},
    };
    for (const Case& k : cases) {
        MXCatalog c = Shop();
        // count guards the lookup, because Categories[k.id] would insert the unknown "nope".
        const std::string before = c.Categories.count(k.id) ? c.Categories[k.id].Parent : "";
        EXPECT_EQ(ReparentCategory(c, k.id, k.parent), k.allowed) << k.id << " under " << k.parent;
        if (!k.allowed) {
            if (c.Categories.count(k.id)) {
                EXPECT_EQ(c.Categories[k.id].Parent, before);
            }
            continue;
        }
        EXPECT_EQ(c.Categories[k.id].Parent, k.parent);
        // The old parent no longer lists it; the new one does, once.
        for (const auto& [id, category] : c.Categories) {
            const auto n = std::count(category.Children.begin(), category.Children.end(), k.id);
            // With an empty parent no category has the ID "", so every count must be zero.
            EXPECT_EQ(n, id == k.parent ? 1 : 0) << id;
        }
    }
    MXCatalog c = Shop();
    // The category comes first, then its descendants down the chain.
    EXPECT_EQ(CategoryWithDescendants(c, "10"), (std::vector<std::string>{"10", "11", "12"}));
}

TEST(CatalogRules, OnlyEmptyCategoriesAreRemoved) {
    MXCatalog c = Shop();
    EXPECT_FALSE(RemoveCategory(c, "11"));  // has a sub-category
    EXPECT_FALSE(RemoveCategory(c, "20"));  // has an item
    EXPECT_TRUE(RemoveCategory(c, "12"));
    // Removing 12 also drops it from its parent's children, which lets 11 go next.
    EXPECT_TRUE(c.Categories["11"].Children.empty());
    EXPECT_TRUE(RemoveCategory(c, "11"));
    // 10 and 20 remain.
    EXPECT_EQ(c.Categories.size(), 2u);
}

TEST(CatalogRules, NewIdsSkipEveryIdInUse) {
    MXCatalog c = Shop();
    c.Items["1000"];
    c.Items["1001"];
    RecordIdSource ids(1000);
    // The source starts at 1000, skips the two IDs in use and returns 1002.
    EXPECT_EQ(ids.Next(c.Items), "1002");
    EXPECT_EQ(ids.Next(c.Items), "1003");  // handed out IDs are not handed out again
    const std::string variant = NewVariantId(c, {});
    // IDs passed in as taken are skipped too, as for variants not yet stored.
    EXPECT_NE(NewVariantId(c, {variant}), variant);
}

TEST(CatalogRules, StockAndCompareAtAsEntered) {
    struct Case {
        const char* text;
        bool stockOk;
        int32_t stock;
        bool priceOk;
        float price;
    };
    // Empty means untracked stock and a compare-at price of 0. Blanks around a number are allowed,
    // and -1 fails both readings. 2.5 is no stock count but is a valid price. Trailing text such
    // as "12x" fails both.
    const Case cases[] = {
        {"", true, kStockNotTracked, true, 0},
        {" 7 ", true, 7, true, 7},
        {"0", true, 0, true, 0},
        {"-1", false, 0, false, 0},
        {"2.5", false, 0, true, 2.5f},
        {"abc", false, 0, false, 0},
        {"12x", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        int32_t stock = 0;
        float price = 0;
        std::string error;
        EXPECT_EQ(ReadStock(c.text, stock, &error), c.stockOk) << c.text;
        if (c.stockOk) {
            EXPECT_EQ(stock, c.stock) << c.text;
        }
        EXPECT_EQ(ReadCompareAt(c.text, price, &error), c.priceOk) << c.text;
        if (c.priceOk) {
            EXPECT_EQ(price, c.price) << c.text;
        }
    }
    EXPECT_EQ(ItemPictureName("12"), "i12.jpg");
    // A picture number follows a hyphen; without one the name is "i" plus the ID plus ".jpg".
    EXPECT_EQ(ItemPictureName("12", 2), "i12-2.jpg");
    EXPECT_EQ(ItemPictureName("12", 13), "i12-13.jpg");
}

TEST(CatalogRules, NaturalOrderComparesNumbersByValue) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    // Digit runs compare by value, so "50 g" precedes "100 g" and "007" precedes "8" because 7 <
    // 8. Equal texts are not less, and a prefix comes first. "a2b10" is not less than "a2b9"
    // because 10 > 9, and the empty text precedes "0".
    const Case cases[] = {
        {"50 g", "100 g", true},  {"100 g", "50 g", false}, {"Size 9", "Size 10", true},
        {"007", "8", true},       {"1 kg", "1 kg", false},  {"1 kg", "1 kg extra", true},
        {"Large", "Small", true}, {"a2b10", "a2b9", false}, {"", "0", true},
    };
    for (const Case& c : cases) EXPECT_EQ(NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}
