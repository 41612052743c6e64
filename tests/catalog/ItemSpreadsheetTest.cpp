#include <gtest/gtest.h>

#include "catalog/ItemSpreadsheet.h"

namespace {

// Items "1" (T-1 "Green Tea", variant v1 T-1S "Small", in Tea/Green Tea) and "2" (T-2 "Black
// Tea"); categories 10 "Tea" > 11 "Green Tea".
MXCatalog Shop() {
    MXCatalog c;
    MXItem& green = c.Items["1"];
    green.ID = "1";
    green.SKU = "T-1";
    green.Name = "Green Tea";
    green.Price = 8.5f;
    green.Keywords = "sencha";
    green.Variants["v1"] = {"v1", "T-1S", "Small", 4, 0.05f};
    MXItem& black = c.Items["2"];
    black.ID = "2";
    black.SKU = "T-2";
    black.Name = "Black Tea";
    c.Categories["10"] = {"10", "Tea", "", "", {}, {}};
    c.Categories["11"] = {"11", "Green Tea", "", "10", {}, {"1"}};
    c.RebuildLinks();
    return c;
}

// Pictures are not this test's business: every file "passes" unless its name says "bad".
PictureConverter NoPictures() {
    PictureConverter converter;
    converter.check = [](const std::string& path, std::string* error) {
        *error = "not a picture";
        return path.find("bad") == std::string::npos;
    };
    converter.convert = [](const std::string&, const std::string&, std::string*) { return true; };
    return converter;
}

std::vector<std::string> Problems(const ImportPlan& plan) {
    std::vector<std::string> texts;
    for (const CsvProblem& p : plan.problems) texts.push_back(p.Text());
    return texts;
}

ImportPlan Plan(const MXCatalog& catalog, const std::string& csv) {
    return PlanImport(catalog, csv, "/no-such-folder", NoPictures());
}

}  // namespace

TEST(ItemSpreadsheet, BadInputIsReportedByRowAndColumn) {
    MXCatalog shop = Shop();
    shop.CatalogFolder = "/no-such-catalog";  // pictures may be given
    struct Case {
        const char* csv;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"sku,name\nA,Apple\n", {"1:price: missing column"}},
        {"sku,name,price,colour\nA,Apple,1,red\n", {"1:colour: unknown column"}},
        {"sku,name,price,SKU\n", {"1:SKU: the column is given twice"}},
        {"sku,name,price\nA,Apple,twelve\n", {"2:price: \"twelve\" is not a number"}},
        {"sku,name,price\r\nA,Apple,\"26,50\"\r\n",
         {"2:price: \"26,50\" is not a number (in a comma-separated file the decimal mark is a "
          "point)"}},
        {"sku,name,price\nA,,x\n", {"2:name: missing value", "2:price: \"x\" is not a number"}},
        {"sku,name,price\nA,Apple,1\nA,Pear,2\n", {"3:sku: the SKU \"A\" is already in row 2"}},
        {"sku,name,price\nT-1S,Pear,2\n",
         {"2:sku: the SKU \"T-1S\" is already used by a variant of the item \"Green Tea\""}},
        {"sku,name,price\nX,black TEA,2\n",
         {"2:name: the name \"black TEA\" is already used by the item \"Black Tea\""}},
        {"sku,name,price\nX,Pear,1\nY,PEAR,1\n",
         {"2:name: the name \"Pear\" is already used by row 3",
          "3:name: the name \"PEAR\" is already used by row 2"}},
        {"type,sku,name,price,weight\nitem,X,Pear,1,0\nvariant,T-2,Big,1,1\n",
         {"3:sku: the SKU \"T-2\" is already used by the item \"Black Tea\""}},
        {"type,sku,name,price,weight\nvariant,V,Small,1,1\n",
         {"2:type: a variant must follow its item"}},
        {"type,sku,name,price,weight,keywords\nitem,X,Pear,1,0,\nvariant,V,Small,1,,big\n",
         {"3:keywords: not used for variants", "3:weight: missing value"}},
        {"sku,name,price,use_flat_ship,qty_select,item_count\nX,Pear,1,maybe,list,2.5\n",
         {"2:use_flat_ship: \"maybe\" is not yes or no",
          "2:item_count: \"2.5\" is not a whole number",
          "2:qty_select: \"list\" is not hidden, text or select"}},
        {"sku,name,price,categories\nX,Pear,1,Tea//Green\n",
         {"2:categories: an empty or broken category name in \"Tea//Green\""}},
        {"sku,name,price\nX,\"Pe\nar\",1\n", {"2:name: line breaks are not allowed here"}},
        {"sku,name,price\nX,Caf\xE9,1\n",
         {"2:name: the text is not UTF-8; save the file as UTF-8 CSV"}},
        {"sku,name,price\nX,\"Pear,1\n",
         {"2:name: the quotes do not pair up (a field with a quote, separator or line break must "
          "be quoted, and its quotes doubled)"}},
        {"sku,name,price,picture\nX,Pear,1,gone.png\n",
         {"2:picture: no picture file /no-such-folder/gone.png"}},
        {"sku,name,price\nX,Pear,1,extra\n", {"2:4: the row has more fields than the header"}},
    };
    for (const Case& c : cases) {
        const ImportPlan plan = Plan(shop, c.csv);
        EXPECT_EQ(Problems(plan), c.problems) << c.csv;
    }
}

TEST(ItemSpreadsheet, SemicolonFilesUseTheDecimalCommaAndQuotedLineBreaks) {
    const ImportPlan plan =
        Plan(Shop(),
             "\xEF\xBB\xBFSKU;Name;Price;Long Description;Categories\r\n"
             "X;Caf\xC3\xA9;26,50;\"line one\nline \"\"two\"\"\";\"Tea/Green Tea;Gifts\"\r\n");
    ASSERT_EQ(Problems(plan), std::vector<std::string>{});
    const MXItem* added = nullptr;
    for (const auto& [id, item] : plan.result.Items)
        if (item.SKU == "X") added = &item;
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Name, "Caf\xC3\xA9");
    EXPECT_EQ(added->Price, 26.5f);
    EXPECT_EQ(added->LongDesc, "line one\r\nline \"two\"");
    // "Tea/Green Tea" exists; "Gifts" becomes a new top-level category.
    ASSERT_EQ(added->CategoryIDs.size(), 2u);
    EXPECT_EQ(added->CategoryIDs[0], "11");
    const MXCategory& gifts = plan.result.Categories.at(added->CategoryIDs[1]);
    EXPECT_EQ(gifts.Name, "Gifts");
    EXPECT_EQ(gifts.Parent, "");
}

TEST(ItemSpreadsheet, ImportMatchesBySkuAndKeepsWhatTheFileLeavesOut) {
    const MXCatalog shop = Shop();
    const ImportPlan plan = Plan(shop,
                                 "type,sku,name,price,weight,categories\n"
                                 "item,T-1,Green Tea,9,0,Tea/Green Tea/Sencha\n"
                                 "variant,T-1S,Small,4.5,0.05\n"
                                 "variant,T-1L,Large,12,0.2\n"
                                 "item,T-2,Black Tea,0,0,\n"
                                 "item,T-3,Oolong,7,0.1,Tea\n");
    ASSERT_EQ(Problems(plan), std::vector<std::string>{});
    EXPECT_EQ(plan.summary.added, 1);
    EXPECT_EQ(plan.summary.updated, 1);
    EXPECT_EQ(plan.summary.unchanged, 1);
    const MXItem& green = plan.result.Items.at("1");
    EXPECT_EQ(green.Price, 9.0f);
    EXPECT_EQ(green.Keywords, "sencha");  // no keywords column: kept
    ASSERT_EQ(green.Variants.size(), 2u);
    EXPECT_EQ(green.Variants.at("v1").Price, 4.5f);  // matched by SKU, ID kept
    ASSERT_EQ(green.CategoryIDs.size(), 1u);
    const MXCategory& sencha = plan.result.Categories.at(green.CategoryIDs[0]);
    EXPECT_EQ(sencha.Name, "Sencha");
    EXPECT_EQ(sencha.Parent, "11");
    EXPECT_TRUE(plan.result.Categories.at("11").ItemIDs.empty());
    // The import planned; the catalog it was planned on is untouched.
    EXPECT_EQ(shop.Items.at("1").Price, 8.5f);
    EXPECT_EQ(shop.Categories.size(), 2u);
}

TEST(ItemSpreadsheet, ExportThenImportIntoAnEmptyCatalogGivesTheSameItems) {
    MXCatalog shop = Shop();
    shop.Items["1"].LongDesc = "First line, with a comma\r\nSecond \"quoted\" line";
    shop.Items["1"].NonTaxable = true;
    shop.Items["2"].Price = 0.1f;
    shop.Items["2"].QtySelect = QtyHidden;
    shop.Categories["11"].Name = "Green; Tea/Sencha\\";  // the path's own separators
    const std::string csv = ExportItems(shop, "/tmp");
    ImportPlan plan = Plan(MXCatalog(), csv);
    ASSERT_EQ(Problems(plan), std::vector<std::string>{});
    EXPECT_EQ(plan.summary.added, 2);
    // Apart from the IDs the catalogs agree, so their exports agree.
    EXPECT_NE(csv.find(",Tea/Green\\; Tea\\/Sencha\\\\,"), std::string::npos) << csv;
    EXPECT_EQ(ExportItems(plan.result, "/tmp"), csv);
}
