/*
 * Tests for reading and writing a catalog's items as a spreadsheet (CSV). PlanImport takes a
 * catalog, the CSV text, the folder relative picture paths are read from and a picture converter.
 * It returns an ImportPlan holding the problems, the added/updated/unchanged counts, the planned
 * result catalog and the picture jobs, and it leaves the given catalog as it was. ExportItems
 * writes a catalog back to CSV. Each test builds the small catalog from Shop, stubs picture checks
 * with NoPictures, and compares problem texts or whole exports, often by exporting, importing and
 * exporting again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"
#include "catalog/InfoFile.h"
#include "catalog/ItemSettings.h"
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
    // The fourth and fifth values become the variant's price and weight columns on export
    // ("Small,4.00,0.05").
    green.Variants["v1"] = {"v1", "T-1S", "Small", 4, 0.05f};
    MXItem& black = c.Items["2"];
    black.ID = "2";
    black.SKU = "T-2";
    black.Name = "Black Tea";
    // The fourth field is the parent ID and the last the item IDs, so item 1 sits in category 11
    // only through that list. RebuildLinks runs after every item and category exists.
    c.Categories["10"] = {"10", "Tea", "", "", {}, {}};
    c.Categories["11"] = {"11", "Green Tea", "", "10", {}, {"1"}};
    c.RebuildLinks();
    return c;
}

// Pictures are not this test's business: every file "passes" unless its name says "bad".
PictureConverter NoPictures() {
    PictureConverter converter;
    // The error text is set even when the check passes; callers read it only when the check
    // returns false, as in "cannot read the picture …: not a picture".
    converter.check = [](const std::string& path, std::string* error) {
        *error = "not a picture";
        return path.find("bad") == std::string::npos;
    };
    // Conversion always succeeds, so tests only inspect the planned PictureJobs.
    converter.convert = [](const std::string&, const std::string&, std::string*) { return true; };
    return converter;
}

// Keeps the plan's order, so tests also check which problem comes first.
std::vector<std::string> Problems(const ImportPlan& plan) {
    std::vector<std::string> texts;
    for (const CsvProblem& p : plan.problems) texts.push_back(p.Text());
    return texts;
}

// Relative picture cells resolve against "/no-such-folder", so any picture cell names a missing
// file, e.g. "gone.png" gives "/no-such-folder/gone.png".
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
    // Row numbers count the header as row 1, and the column is the header name, or the 1-based
    // field position for fields past the header. Header and name matching ignore case ("SKU"
    // repeats "sku", "black TEA" clashes with "Black Tea"). A name repeated within the file is
    // reported on both rows, a repeated SKU only on the later one.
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
    // EXPECT rather than ASSERT keeps the loop going, and the CSV is printed to tell failing cases
    // apart.
    for (const Case& c : cases) {
        const ImportPlan plan = Plan(shop, c.csv);
        EXPECT_EQ(Problems(plan), c.problems) << c.csv;
    }
}

TEST(ItemSpreadsheet, SemicolonFilesUseTheDecimalCommaAndQuotedLineBreaks) {
    // With ";" as separator, "26,50" is a price, a quoted field may hold line breaks and doubled
    // quotes, and the categories cell separates paths with ";" and levels with "/". Headers with
    // spaces and capitals still match.
    const ImportPlan plan =
        Plan(Shop(),
             "\xEF\xBB\xBFSKU;Name;Price;Long Description;Categories\r\n"
             "X;Caf\xC3\xA9;26,50;\"line one\nline \"\"two\"\"\";\"Tea/Green Tea;Gifts\"\r\n");
    ASSERT_EQ(Problems(plan), std::vector<std::string>{});
    const MXItem* added = nullptr;
    // New items get IDs chosen by the import, so the test finds the row by SKU.
    for (const auto& [id, item] : plan.result.Items)
        if (item.SKU == "X") added = &item;
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Name, "Caf\xC3\xA9");
    EXPECT_EQ(added->Price, 26.5f);
    // A bare line break inside a field is stored as CR LF.
    EXPECT_EQ(added->LongDesc, "line one\r\nline \"two\"");
    // "Tea/Green Tea" exists; "Gifts" becomes a new top-level category.
    ASSERT_EQ(added->CategoryIDs.size(), 2u);
    // An existing path resolves to the existing ID rather than a new category.
    EXPECT_EQ(added->CategoryIDs[0], "11");
    const MXCategory& gifts = plan.result.Categories.at(added->CategoryIDs[1]);
    EXPECT_EQ(gifts.Name, "Gifts");
    EXPECT_EQ(gifts.Parent, "");
}

TEST(ItemSpreadsheet, ImportMatchesBySkuAndKeepsWhatTheFileLeavesOut) {
    const MXCatalog shop = Shop();
    // Expected: T-1 updated (price, new variant, new category), T-2 unchanged because its values
    // equal the defaults it already had, T-3 added.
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
    // T-1S matched v1 and T-1L is added, giving two variants.
    ASSERT_EQ(green.Variants.size(), 2u);
    EXPECT_EQ(green.Variants.at("v1").Price, 4.5f);  // matched by SKU, ID kept
    // A categories cell replaces the item's categories: Sencha is created under 11, and 11 loses
    // the item from its list.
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
    // Comma, CR LF and quotes exercise field quoting in the export.
    shop.Items["1"].LongDesc = "First line, with a comma\r\nSecond \"quoted\" line";
    shop.Items["1"].NonTaxable = true;
    shop.Items["2"].Price = 0.1f;
    shop.Items["2"].QtySelect = QtyHidden;
    // Inside a path cell such characters are written with a backslash before them, as the search
    // below checks.
    shop.Categories["11"].Name = "Green; Tea/Sencha\\";  // the path's own separators
    const std::string csv = ExportItems(shop, "/tmp");
    ImportPlan plan = Plan(MXCatalog(), csv);
    ASSERT_EQ(Problems(plan), std::vector<std::string>{});
    EXPECT_EQ(plan.summary.added, 2);
    // Apart from the IDs the catalogs agree, so their exports agree.
    EXPECT_NE(csv.find(",Tea/Green\\; Tea\\/Sencha\\\\,"), std::string::npos) << csv;
    // Equal exports show that nothing in the export depends on the IDs the import chose.
    EXPECT_EQ(ExportItems(plan.result, "/tmp"), csv);
}

// A spreadsheet runs a cell beginning with =, +, -, @, TAB or CR: the export writes such text
// cells with a ' before them, which the import takes off again; numbers and a name that merely
// begins with ' stay as they are.
TEST(ItemSpreadsheet, TextThatLooksLikeAFormulaIsGuardedBothWays) {
    // A cell starting with any one of the guarded characters must come out prefixed.
    MXCatalog shop = Shop();
    shop.Items["1"].Name = "=HYPERLINK(\"http://evil.example\",\"Green\")";
    shop.Items["1"].Keywords = "+cheap";
    shop.Items["1"].LongDesc = "\r\nafter a line break";
    // Already begins with ', so the round trip checks that a real leading ' survives.
    shop.Items["1"].ShortDesc = "'=already quoted";
    shop.Items["2"].Name = "'Til Dawn";
    // An SKU is text even when it looks like a number, so it is guarded.
    shop.Items["2"].SKU = "-5";
    shop.Items["2"].Keywords = "@home";
    shop.Items["2"].Price = -1;
    // Category paths are guarded too.
    shop.Categories["10"].Name = "=Tea";
    const std::string csv = ExportItems(shop, "/tmp");
    CsvTable table;
    CsvProblem problem;
    ASSERT_TRUE(ReadCsv(csv, table, problem)) << problem.Text();
    // Numeric columns are skipped because a number like -1.00 rightly starts with '-'.
    for (const CsvRow& row : table.rows)
        for (size_t i = 0; i < row.fields.size(); ++i) {
            const std::string& cell = row.fields[i];
            if (table.header[i] == "price" || table.header[i].find("ship") != std::string::npos)
                continue;
            EXPECT_TRUE(cell.empty() || std::string("=+-@\t\r").find(cell[0]) == std::string::npos)
                << table.header[i] << ": " << cell;
        }
    EXPECT_NE(csv.find(",-1.00,"), std::string::npos) << csv;  // a number is no text cell
    // No guarded character follows the ', so nothing is added, and the import keeps the ' (the
    // plan below reports both items unchanged).
    EXPECT_NE(csv.find(",'Til Dawn,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",'@home,"), std::string::npos) << csv;
    // Imported into the catalog it came from, nothing changes; into an empty one, the same items.
    const ImportPlan again = Plan(shop, csv);
    ASSERT_EQ(Problems(again), std::vector<std::string>{});
    // Both items unchanged means every guard was taken off exactly.
    EXPECT_EQ(again.summary.unchanged, 2);
    const ImportPlan fresh = Plan(MXCatalog(), csv);
    ASSERT_EQ(Problems(fresh), std::vector<std::string>{});
    EXPECT_EQ(ExportItems(fresh.result, "/tmp"), csv);
}

// `info` reads a TAB in a long description as a line break, and NUL and other control bytes
// would reach every page: the import makes text what the editor and `set` make it.
TEST(ItemSpreadsheet, ControlCharactersDoNotReachTheCatalog) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NUL in the string. Expected: TAB becomes a space, the other
    // control bytes vanish, and a bare line break becomes CR LF, so "one\ttwo\x7f\nthree" gives
    // "one two\r\nthree".
    const std::string csv =
        "sku,name,price,keywords,long_description,categories\n"
        "X,\"Pe\tar\x01\",1,\"red\0 \x1b[31mgreen\",\"one\ttwo\x7f\nthree\",\"Tea/Gre\x02"
        "en Tea\"\n"s;
    const ImportPlan plan = Plan(Shop(), csv);
    ASSERT_EQ(Problems(plan), std::vector<std::string>{});
    const MXItem* added = nullptr;
    for (const auto& [id, item] : plan.result.Items)
        if (item.SKU == "X") added = &item;
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Name, "Pe ar");
    EXPECT_EQ(added->Keywords, "red [31mgreen");
    EXPECT_EQ(added->LongDesc, "one two\r\nthree");
    // With its control byte gone the path names the existing category 11.
    EXPECT_EQ(added->CategoryIDs, std::vector<std::string>{"11"});
    // Saved and read again, the long description keeps its one line break.
    MXCatalog reread;
    // Through WriteInfo and ReadInfo the CR LF stays one line break, which a TAB would not.
    ASSERT_TRUE(ReadInfo(WriteInfo(plan.result), reread));
    EXPECT_EQ(reread.Items.at(added->ID).LongDesc, "one two\r\nthree");
}

// Pictures come from the catalog's data folder or the spreadsheet's folder and below, wherever
// their links lead, unless the import names another folder.
TEST(ItemSpreadsheet, PicturesComeOnlyFromTheirFolders) {
    namespace fs = std::filesystem;
    TempFolder tmp;
    for (const char* folder : {"shop/data", "sheets/sub", "elsewhere"})
        fs::create_directories(tmp / folder);
    for (const char* file :
         {"shop/data/i9.jpg", "sheets/a.png", "sheets/sub/b.png", "elsewhere/c.png"})
        WriteFileBytes(tmp / file, "picture");
    // One link to a file and one to a folder, both leading outside the sheet folder.
    fs::create_symlink(tmp / "elsewhere/c.png", tmp / "sheets/link.png");
    fs::create_symlink(tmp / "elsewhere", tmp / "sheets/sub/away");
    MXCatalog shop = Shop();
    // The catalog's data folder is then tmp/shop/data.
    shop.CatalogFolder = tmp / "shop";
    struct Case {
        std::string cell, picturesFrom;
        bool outside;
    };
    // Relative cells resolve against tmp/sheets. A picture is allowed only if the resolved path,
    // links followed, lies under the sheet folder or shop/data. A non-empty picturesFrom replaces
    // both as the allowed folder but not as the base for relative cells.
    const Case cases[] = {
        {"a.png", "", false},
        {"sub/b.png", "", false},
        {tmp / "sheets/a.png", "", false},
        {"../shop/data/i9.jpg", "", false},
        {"../elsewhere/c.png", "", true},
        {tmp / "elsewhere/c.png", "", true},
        {"link.png", "", true},
        {"sub/away/c.png", "", true},
        {"sub/../../elsewhere/c.png", "", true},
        {"/etc/passwd", "", true},
        {"../elsewhere/c.png", tmp / "elsewhere", false},
        {"a.png", tmp / "elsewhere", true},
    };
    for (const Case& c : cases) {
        const ImportPlan plan =
            PlanImport(shop, "sku,name,price,picture\nX,Pear,1," + c.cell + "\n", tmp / "sheets",
                       NoPictures(), c.picturesFrom);
        // An outside picture gives exactly one problem and no picture job.
        EXPECT_EQ(plan.picturesOutside, c.outside) << c.cell;
        EXPECT_EQ(plan.problems.size(), c.outside ? 1u : 0u) << c.cell;
        EXPECT_EQ(plan.pictures.size(), c.outside ? 0u : 1u) << c.cell;
    }
}

// Stock, sale prices, drafts and extra pictures with their alt texts go out and come back as
// they were: an export imported into its own catalog changes nothing.
TEST(ItemSpreadsheet, StockSaleDraftAndPicturesRoundTrip) {
    namespace fs = std::filesystem;
    TempFolder tmp;
    fs::create_directories(tmp / "shop/data");
    // Picture files named after item 1: the main one and two extras.
    for (const char* file : {"i1.jpg", "i1-2.jpg", "i1-3.jpg"})
        WriteFileBytes(tmp / ("shop/data/" + std::string(file)), "picture");
    MXCatalog shop = Shop();
    shop.CatalogFolder = tmp / "shop";
    MXItem& green = shop.Items["1"];
    green.Stock = 3;
    green.CompareAtPrice = 10;
    green.Draft = true;
    green.PictureAlts = {"Back | side", ""};
    green.Variants["v1"].Stock = 0;
    green.Variants["v1"].CompareAtPrice = 5;
    green.Variants["v1"].Picture = 2;
    const std::string csv = ExportItems(shop, tmp.path());
    // Extras are joined by "|" with paths relative to the export folder; a "|" inside an alt text
    // is escaped with a backslash, and the empty second alt leaves a trailing "|".
    EXPECT_NE(csv.find(",3,10.00,shop/data/i1-2.jpg|shop/data/i1-3.jpg,Back \\| side|,yes\r\n"),
              std::string::npos)
        << csv;
    // A variant's stock of 0 is written as 0, not left empty, so it stays tracked.
    EXPECT_NE(csv.find("variant,T-1S,Small,4.00,0.05,,,,,,,,,,,,,,2,0,5.00,,,\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(
        csv.find("item,T-2,Black Tea,0.00,0,0.00,0.00,0.00,0.00,no,no,1,,1,select,,,,,,,,,no\r\n"),
        std::string::npos)
        << csv;

    // The pictures already sit in this catalog's data folder, so no job is planned.
    const ImportPlan same = PlanImport(shop, csv, tmp.path(), NoPictures());
    ASSERT_EQ(Problems(same), std::vector<std::string>{});
    EXPECT_EQ(same.summary.unchanged, 2);
    EXPECT_TRUE(same.pictures.empty());
    // Comparing whole info files also checks fields the spreadsheet never carries.
    EXPECT_EQ(WriteInfo(same.result), WriteInfo(shop));

    // Into another catalog every picture is converted into its place.
    MXCatalog other;
    other.CatalogFolder = tmp / "other";
    const ImportPlan copy = PlanImport(other, csv, tmp.path(), NoPictures());
    ASSERT_EQ(Problems(copy), std::vector<std::string>{});
    std::vector<int> numbers;
    for (const PictureJob& job : copy.pictures) numbers.push_back(job.number);
    // Job 1 is the main picture, 2 and 3 the extras.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    // The item ID is new, so it is taken from the first picture job.
    const MXItem& back = copy.result.Items.at(copy.pictures[0].itemId);
    EXPECT_EQ(back.Stock, 3);
    EXPECT_EQ(back.CompareAtPrice, 10);
    EXPECT_TRUE(back.Draft);
    EXPECT_EQ(back.PictureAlts, green.PictureAlts);
    // The item has one variant, so begin() is it.
    const MXVariant& small = back.Variants.begin()->second;
    EXPECT_EQ(small.Stock, 0);
    EXPECT_EQ(small.CompareAtPrice, 5);
    EXPECT_EQ(small.Picture, 2);
}

// A file of SKUs and stock brings the stock of items and variants up to date and nothing else.
TEST(ItemSpreadsheet, SkuAndStockColumnsUpdateOnlyTheStock) {
    const MXCatalog shop = Shop();
    // T-1 and its variant T-1S change stock, counted as one updated item; T-2's empty stock means
    // not tracked, which it already was.
    const ImportPlan plan = Plan(shop, "sku,stock\nT-1,5\nT-1S,0\nT-2,\n");
    ASSERT_EQ(Problems(plan), std::vector<std::string>{});
    EXPECT_EQ(plan.summary.updated, 1);
    EXPECT_EQ(plan.summary.unchanged, 1);
    // Only the stock differs from the original, so equal info files prove nothing else changed.
    MXCatalog expected = shop;
    expected.Items["1"].Stock = 5;
    expected.Items["1"].Variants["v1"].Stock = 0;
    EXPECT_EQ(WriteInfo(plan.result), WriteInfo(expected));
    EXPECT_EQ(Problems(Plan(shop, "sku,stock\nT-9,1\nT-1,x\n")),
              (std::vector<std::string>{
                  "2:sku: no item or variant has the SKU \"T-9\"",
                  "3:stock: \"x\" is not a whole number of 0 or more (empty: not tracked)"}));
    // Any column besides sku and stock turns the file into a full import that needs the name
    // column.
    EXPECT_EQ(Problems(Plan(shop, "sku,stock,keywords\nT-1,1,x\n")),
              std::vector<std::string>{"2:keywords: needs the name column"});
}

TEST(ItemSpreadsheet, BadStockSaleAndPicturesAreRefused) {
    namespace fs = std::filesystem;
    TempFolder tmp;
    fs::create_directories(tmp / "shop/data");
    for (const char* file : {"a.png", "bad.png"}) WriteFileBytes(tmp / file, "picture");
    MXCatalog shop = Shop();
    shop.CatalogFolder = tmp / "shop";
    std::string thirteen;
    // Thirteen extra pictures separated by "|", one more than the 12 kept.
    for (int i = 0; i < 13; ++i) thirteen += i ? "|a.png" : "a.png";
    struct Case {
        const char* name;
        std::string cells;  // stock,compare_at_price,pictures
        std::string problem;
    };
    const Case cases[] = {
        {"negative stock", "-2,,",
         "2:stock: \"-2\" is not a whole number of 0 or more (empty: "
         "not tracked)"},
        {"fractional stock", "1.5,,",
         "2:stock: \"1.5\" is not a whole number of 0 or more "
         "(empty: not tracked)"},
        {"compare-at no number", ",abc,", "2:compare_at_price: \"abc\" is not a price"},
        {"thirteen pictures", ",," + thirteen,
         "2:pictures: 13 extra pictures: at most 12 are kept"},
        {"missing picture", ",,none.png", "2:pictures: no picture file " + (tmp / "none.png")},
        {"not a picture", ",,bad.png",
         "2:pictures: cannot read the picture " + (tmp / "bad.png") + ": not a picture"},
    };
    for (const Case& c : cases) {
        // Pictures resolve against tmp, hence tmp/none.png in the expected message.
        const ImportPlan plan = PlanImport(
            shop, "sku,name,price,stock,compare_at_price,pictures\nX,Pear,1," + c.cells + "\n",
            tmp.path(), NoPictures());
        EXPECT_EQ(Problems(plan), std::vector<std::string>{c.problem}) << c.name;
    }
}

TEST(ItemSpreadsheet, SmallAndLargeNumbersAreWrittenWithoutExponent) {
    MXCatalog shop = Shop();
    MXItem& green = shop.Items["1"];
    // Values that default float printing could show with an exponent.
    green.Weight = 0.00001f;
    green.CompareAtPrice = 12000000;
    const std::string csv = ExportItems(shop, "/tmp");
    EXPECT_NE(csv.find(",0.00001,"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("e-"), std::string::npos) << csv;
    // `show --item` reads the same fields.
    EXPECT_EQ(FindItemSetting("Weight")->get(green), "0.00001");
    EXPECT_EQ(FindItemSetting("CompareAtPrice")->get(green), "12000000");
}
