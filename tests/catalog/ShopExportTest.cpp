/*
 * Tests for the readers that turn shop exports into a ShopExport. CSV bytes go through ReadCsv
 * into a CsvTable, and ReadShopifyExport or ReadWooCommerceExport turns the table into items with
 * variants, plus problems, renamed and skipped notes. ShopItemTable then writes the items back as
 * a CsvTable in the catalog's own columns. Notes and problems read as "row:column: message", with
 * the header as row 1. The helpers flatten results into strings, so each expectation compares a
 * whole vector and a mismatch prints every line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "SourcePath.h"
#include "catalog/ShopExport.h"

namespace {

// A CSV parse failure fails the calling test with the problem text but still returns the table, so
// the test goes on to report its later expectations too.
CsvTable Read(const std::string& bytes) {
    CsvTable table;
    CsvProblem problem;
    EXPECT_TRUE(ReadCsv(bytes, table, problem)) << problem.Text();
    return table;
}

// Binary mode hands the fixture's bytes, line endings included, to ReadCsv exactly as stored.
CsvTable Fixture(const std::string& name) {
    std::ifstream in(SourcePath("tests/catalog/shops/") + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return Read(bytes.str());
}

// std::to_chars without a precision writes the shortest text that reads back as the same float. So
// 0.2f prints as 0.2 and 21.0f as 21, which the expected lines rely on.
std::string Number(float value) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

// One line per item and one per variant: what the catalog receives.
std::vector<std::string> Lines(const ShopExport& shop) {
    std::vector<std::string> lines;
    for (const ShopItem& item : shop.items) {
        std::string categories;
        // Categories are paths: parts join with " > " and paths with ", ", so {{Clothing,
        // Hoodies}, {Sale}} prints as Clothing > Hoodies, Sale.
        for (const auto& path : item.categories) {
            categories += categories.empty() ? "" : ", ";
            for (size_t i = 0; i < path.size(); ++i) categories += (i ? " > " : "") + path[i];
        }
        // Each line starts with its source row, so the expectations also check which CSV row each
        // item and variant came from. Variants follow their item, indented by two spaces.
        lines.push_back(std::to_string(item.row) + " " + item.sku + " | " + item.name + " | " +
                        Number(item.price) + " | " + Number(item.weight) +
                        (item.nonTaxable ? " | untaxed | " : " | taxed | ") + categories + " | " +
                        item.keywords + " | " + item.pictureUrl + " | " + item.shortDesc);
        for (const ShopVariant& v : item.variants)
            lines.push_back("  " + std::to_string(v.row) + " " + v.sku + " | " + v.name + " | " +
                            Number(v.price) + " | " + Number(v.weight));
    }
    return lines;
}

// Both Texts overloads reduce notes or problems to their Text() strings for whole-vector
// comparison.
std::vector<std::string> Texts(const std::vector<ShopNote>& notes) {
    std::vector<std::string> texts;
    for (const ShopNote& note : notes) texts.push_back(note.Text());
    return texts;
}

std::vector<std::string> Texts(const std::vector<CsvProblem>& problems) {
    std::vector<std::string> texts;
    for (const CsvProblem& problem : problems) texts.push_back(problem.Text());
    return texts;
}

}  // namespace

// With the catalog unit kgs, grams arrive as kilograms. A product's first variant shares the
// product's row, so item 2 and variant 2 coincide. A repeated variant SKU gains -2, and a variant
// without an SKU takes the product's handle; each change is reported in renamed.
TEST(ShopExport, ShopifyProductsBecomeItems) {
    const ShopExport shop = ReadShopifyExport(Fixture("shopify.csv"), "kgs");
    EXPECT_EQ(Texts(shop.problems), std::vector<std::string>{});
    EXPECT_EQ(Lines(shop),
              (std::vector<std::string>{
                  "2 classic-tee | Classic Tee | 19.5 | 0.2 | taxed | Shirts | cotton, summer | "
                  "http://pictures.invalid/tee.png | Soft cotton tee.",
                  "  2 TEE-S-BLK | S / Black | 19.5 | 0.2",
                  "  3 TEE-M-BLK | M / Black | 19.5 | 0.22",
                  "  4 TEE-M-BLK-2 | M / White | 21 | 0.22",
                  "5 MUG-1 | Enamel Mug | 12.5 | 0.35 | untaxed | Mugs |  | "
                  "http://pictures.invalid/missing.png | A sturdy mug for tea & coffee.",
                  "6 gift-card | Gift Card | 25 | 0 | untaxed | Products |  |  | Give a present!",
                  "7 HAT-1 | Old Hat | 9 | 0.1 | taxed | Hats |  |  | Gone.",
              }));
    EXPECT_EQ(Texts(shop.renamed), (std::vector<std::string>{
                                       "4:Variant SKU: \"TEE-M-BLK\" is now \"TEE-M-BLK-2\"",
                                       "6:Variant SKU: no SKU, now \"gift-card\"",
                                   }));
    // An unpublished product is kept as a draft.
    EXPECT_EQ(Texts(shop.skipped), std::vector<std::string>{});
    // Row 7, the unpublished Old Hat, stays in items with draft set instead of landing in skipped.
    EXPECT_TRUE(shop.items.back().draft);
    // longDesc keeps the description as HTML, whereas the lines above show only its first
    // sentence, as plain text, in shortDesc.
    EXPECT_EQ(shop.items[0].longDesc, "<p>Soft cotton tee. Pre-shrunk.</p>");
}

// Variation rows join their variable parent, and the one with no SKU is given "hoodie". The second
// BEANIE, on row 10, gets both a new SKU and a new name. Grouped and external products, and a
// variation whose Parent names no imported product, go to skipped with their row and reason.
TEST(ShopExport, WooCommerceProductsBecomeItems) {
    const ShopExport shop = ReadWooCommerceExport(Fixture("woocommerce.csv"), "kgs");
    EXPECT_EQ(Texts(shop.problems), std::vector<std::string>{});
    EXPECT_EQ(Lines(shop),
              (std::vector<std::string>{
                  "2 HOODIE | Hoodie | 39.9 | 0.5 | taxed | Clothing > Hoodies, Sale | fleece | "
                  "http://pictures.invalid/hoodie.png | Warm and cosy.",
                  "  3 HOODIE-RED | Red | 39.9 | 0.5",
                  "  4 hoodie | Blue | 45 | 0.6",
                  "5 BEANIE | Beanie | 18.5 | 0.1 | untaxed | Clothing > Accessories |  | "
                  "http://pictures.invalid/beanie.png | Knitted.",
                  "6 EBOOK | Knitting Guide | 9.99 | 0 | taxed | Books |  |  | A PDF.",
                  "10 BEANIE-2 | beanie (2) | 20 | 0 | taxed | Clothing > Accessories |  |  | ",
              }));
    EXPECT_EQ(Texts(shop.renamed), (std::vector<std::string>{
                                       "4:SKU: no SKU, now \"hoodie\"",
                                       "10:SKU: \"BEANIE\" is now \"BEANIE-2\"",
                                       "10:Name: \"beanie\" is now \"beanie (2)\"",
                                   }));
    EXPECT_EQ(Texts(shop.skipped),
              (std::vector<std::string>{
                  "7: \"Winter Set\": grouped product",
                  "8: \"Partner Scarf\": external product",
                  "9:Parent: \"Lost - Green\": no imported product is \"id:99\"",
              }));
    EXPECT_EQ(shop.items[0].longDesc, "<p>Fleece hoodie.</p>");
}

// Prices and weights that are no number are problems; a decimal comma is read only where the
// file's separator is ';'.
TEST(ShopExport, MoneyIsCheckedByRowAndColumn) {
    struct Case {
        ShopFormat format;
        const char* csv;
        std::vector<std::string> problems;
        float price;  // of the first item, when there are no problems
    };
    // The second and third cases hold the same value. Quoted in a comma file, it is refused with a
    // hint about the decimal mark; unquoted in a semicolon file, it reads as 26.5. Problems
    // accumulate instead of stopping at the first, as the Variant Grams case shows. A missing
    // required column is reported on row 1, the header. For WooCommerce, an empty Sale price
    // leaves the Regular price in force, and a bad price on a variation row names that row.
    const Case cases[] = {
        {ShopFormat::Shopify,
         "Handle,Title,Option1 Value,Variant Price\nmug,Mug,Default Title,twelve\n",
         {"2:Variant Price: \"twelve\" is not a number"}},
        {ShopFormat::Shopify,
         "Handle,Title,Option1 Value,Variant Price\nmug,Mug,Default Title,\"26,50\"\n",
         {"2:Variant Price: \"26,50\" is not a number (in a comma-separated file the decimal mark "
          "is a point)"}},
        {ShopFormat::Shopify,
         "Handle;Title;Option1 Value;Variant Price\nmug;Mug;Default Title;26,50\n",
         {},
         26.5f},
        {ShopFormat::Shopify,
         "Handle,Title,Option1 Value,Variant Price,Variant Grams\nmug,Mug,Default Title,,heavy\n",
         {"2:Variant Price: missing value", "2:Variant Grams: \"heavy\" is not a number"}},
        {ShopFormat::Shopify, "Title,Variant Price\nMug,1\n", {"1:Handle: missing column"}},
        {ShopFormat::WooCommerce,
         "Type,SKU,Name,Sale price,Regular price\nsimple,A,Apple,,1.5\n",
         {},
         1.5f},
        {ShopFormat::WooCommerce,
         "Type,SKU,Name,Sale price,Regular price\nsimple,A,Apple,cheap,2\n",
         {"2:Sale price: \"cheap\" is not a number"}},
        {ShopFormat::WooCommerce,
         "Type,SKU,Name,Sale price,Regular price\nsimple,A,Apple,,\n",
         {"2:Regular price: missing value"}},
        {ShopFormat::WooCommerce,
         "Type,SKU,Name,Regular price,Parent\nvariable,V,Vest,,\n"
         "variation,V-1,Vest - S,x1,V\n",
         {"3:Regular price: \"x1\" is not a number"}},
    };
    for (const Case& c : cases) {
        const CsvTable table = Read(c.csv);
        const ShopExport shop = c.format == ShopFormat::Shopify ? ReadShopifyExport(table)
                                                                : ReadWooCommerceExport(table);
        EXPECT_EQ(Texts(shop.problems), c.problems) << c.csv;
        // price stays zero-initialised in the problem cases, so it is checked only when the reader
        // found no problem and produced an item.
        if (c.problems.empty() && !shop.items.empty()) {
            EXPECT_EQ(shop.items[0].price, c.price);
        }
    }
}

// Weights arrive in the catalog's unit whatever the shop's was, and products with nothing to ship
// count no units, so the checkout asks for no address.
TEST(ShopExport, WeightsArriveInTheCatalogsUnitAndUnshippedProductsCountNoUnits) {
    struct Case {
        const char* name;
        ShopFormat format;
        const char* csv;
        const char* catalogUnit;
        float weight;
        int itemCount;
    };
    // The WooCommerce header ends with a comma because each case supplies its own weight column,
    // whose unit is part of the column name.
    const char kShopify[] =
        "Handle,Title,Option1 Value,Variant Price,Variant Grams,Variant Weight Unit,"
        "Variant Requires Shipping\n";
    const char kWoo[] = "Type,SKU,Name,Regular price,";
    // Traced numbers: 500 in the grams column gives 0.5 kgs, and for a lbs catalog it gives
    // 1.1023, 0.5 times about 2.2046, although the unit column says kg. Likewise 250 g is 0.25
    // kgs, 2 lbs is 0.9072 kgs and 1 kg is 2.2046 lbs. A product needing no shipping, or one typed
    // virtual or downloadable, weighs 0 and counts 0 units.
    const Case cases[] = {
        {"Shopify grams as kilograms", ShopFormat::Shopify, "mug,Mug,Default Title,1,500,g,TRUE\n",
         "kgs", 0.5f, 1},
        {"Shopify grams as pounds", ShopFormat::Shopify, "mug,Mug,Default Title,1,500,kg,TRUE\n",
         "lbs", 1.1023f, 1},
        {"Shopify without shipping", ShopFormat::Shopify, "card,Card,Default Title,25,0,g,FALSE\n",
         "lbs", 0, 0},
        {"WooCommerce grams", ShopFormat::WooCommerce, "Weight (g)\nsimple,A,Apple,1,250\n", "kgs",
         0.25f, 1},
        {"WooCommerce pounds", ShopFormat::WooCommerce, "Weight (lbs)\nsimple,A,Apple,1,2\n", "kgs",
         0.9072f, 1},
        {"WooCommerce kilograms", ShopFormat::WooCommerce, "Weight (kg)\nsimple,A,Apple,1,1\n",
         "lbs", 2.2046f, 1},
        {"WooCommerce virtual", ShopFormat::WooCommerce,
         "Weight (kg)\n\"simple, virtual\",A,Apple,1,\n", "lbs", 0, 0},
        {"WooCommerce downloadable", ShopFormat::WooCommerce,
         "Weight (kg)\n\"simple, downloadable\",A,Apple,1,\n", "lbs", 0, 0},
    };
    for (const Case& c : cases) {
        const bool shopify = c.format == ShopFormat::Shopify;
        const CsvTable table = Read(std::string(shopify ? kShopify : kWoo) + c.csv);
        const ShopExport shop = shopify ? ReadShopifyExport(table, c.catalogUnit)
                                        : ReadWooCommerceExport(table, c.catalogUnit);
        ASSERT_EQ(shop.items.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(shop.items[0].weight, c.weight) << c.name;
        EXPECT_EQ(shop.items[0].itemCount, c.itemCount) << c.name;
        // Column 10 of the generated table carries itemCount as text, so the unit count reaches
        // the import.
        EXPECT_EQ(ShopItemTable(shop).rows[0].fields[10], std::to_string(c.itemCount)) << c.name;
    }
}

TEST(ShopExport, FormatIsKnownByItsHeader) {
    EXPECT_EQ(DetectShopFormat(Fixture("shopify.csv").header), ShopFormat::Shopify);
    EXPECT_EQ(DetectShopFormat(Fixture("woocommerce.csv").header), ShopFormat::WooCommerce);
    // A header of the catalog's own lower-case columns is recognised as ShopFormat::Marlix.
    EXPECT_EQ(DetectShopFormat({"type", "sku", "name", "price"}), ShopFormat::Marlix);
    // A table of our own columns carries the export's rows, so the catalog's problems name them.
    const CsvTable table = ShopItemTable(ReadShopifyExport(Fixture("shopify.csv")));
    // ShopItemTable writes one row per item and per variant, in the order of the lines in the
    // first test: 4 items and 3 variants. So rows[3] is the tee's third variant, with its renamed
    // SKU.
    ASSERT_EQ(table.rows.size(), 7u);  // the unpublished hat comes as a draft
    EXPECT_EQ(table.rows[0].row, 2);
    EXPECT_EQ(table.rows[0].fields[9], "Shirts");
    EXPECT_EQ(table.rows[3].fields[1], "TEE-M-BLK-2");
}

// The parser's work grows with the square of formatting tags left open before many paragraphs;
// such a description, or one too large, is refused by its row and column before parsing.
TEST(ShopExport, DescriptionsTooLargeToParseAreRefused) {
    std::string fonts;
    // 4,000 unclosed font tags come before 4,000 paragraphs. By the count described above, each
    // open tag counts again in every later paragraph, far beyond 20,000.
    for (int i = 0; i < 4000; ++i) fonts += "<font size=" + std::to_string(i) + ">";
    fonts += "</p>";
    for (int i = 0; i < 4000; ++i) fonts += "<p>x</p>";
    const std::string tags =
        "the description holds more than 20,000 tags (formatting tags left "
        "open count again in each later paragraph)";
    struct Case {
        ShopFormat format;
        std::string column, text, problem;
    };
    // The column's name appears in the problem, so each description column is checked on its own.
    // Both 20,001-character short descriptions pass: one holds a single tag before long text, the
    // other a run of '<' ending in one b>. So neither length nor angle brackets alone trigger the
    // tag limit.
    const Case cases[] = {
        {ShopFormat::Shopify, "Body (HTML)", fonts, "2:Body (HTML): " + tags},
        {ShopFormat::Shopify, "SEO Description", fonts, "2:SEO Description: " + tags},
        {ShopFormat::WooCommerce, "Description", std::string(300 * 1024, 'x'),
         "2:Description: the description is larger than 256 KB"},
        {ShopFormat::WooCommerce, "Short description", "<b>" + std::string(20001, 'x'), ""},
        {ShopFormat::WooCommerce, "Short description", std::string(20001, '<') + "b>", ""},
    };
    for (const Case& c : cases) {
        CsvTable table;
        // The table is built directly rather than through ReadCsv, so a 300 KB cell needs no
        // quoting. Row 2 is set by hand to match the expected problems.
        table.header =
            c.format == ShopFormat::Shopify
                ? std::vector<std::string>{"Handle", "Title", "Variant Price", c.column}
                : std::vector<std::string>{"Type", "SKU", "Name", "Regular price", c.column};
        table.rows.push_back(
            {2, c.format == ShopFormat::Shopify
                    ? std::vector<std::string>{"mug", "Mug", "1", c.text}
                    : std::vector<std::string>{"simple", "M", "Mug", "1", c.text}});
        const ShopExport shop = c.format == ShopFormat::Shopify ? ReadShopifyExport(table)
                                                                : ReadWooCommerceExport(table);
        EXPECT_EQ(Texts(shop.problems), c.problem.empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{c.problem})
            << c.column;
    }
}

// Stock, sale prices, every picture in order with its alt text, a variant's picture, and drafts
// in place of unpublished products.
TEST(ShopExport, ShopifyStockSalePicturesAndDrafts) {
    // The first row carries picture position 14 and the other 13 follow in reverse, so the reader
    // must order pictures by Image Position. Position 1 becomes pictureUrl and positions 2 to 13
    // the 12 extra pictures. The 14th is left out and reported under the row it came from.
    std::string csv =
        "Handle,Title,Published,Option1 Value,Variant SKU,Variant Price,Variant Compare At "
        "Price,Variant Inventory Tracker,Variant Inventory Qty,Image Src,Image Position,Image Alt "
        "Text,Variant Image,Status\n"
        "poster,Poster,TRUE,Default "
        "Title,P-1,20,30,shopify,2,http://p.invalid/14.png,14,,,active\n";
    // 13 more pictures, in reverse order of position
    for (int position = 13; position >= 1; --position)
        csv += "poster,,,,,,,,,http://p.invalid/" + std::to_string(position) + ".png," +
               std::to_string(position) + ",Alt " + std::to_string(position) + ",,\n";
    // Cap is unpublished but active. Its Red variant has its own picture and tracked stock 0,
    // while Blue has no tracker and a compare-at price. Old is published but archived, with stock
    // oversold to -3.
    csv +=
        "cap,Cap,FALSE,Red,C-R,10,,shopify,0,http://p.invalid/cap.png,1,,http://p.invalid/red.png,"
        "active\n"
        "cap,,,Blue,C-B,10,12,,7,,,,,\n"
        "old,Old,TRUE,Default Title,O-1,5,,shopify,-3,,,,,archived\n";
    const ShopExport shop = ReadShopifyExport(Read(csv));
    EXPECT_EQ(Texts(shop.problems), std::vector<std::string>{});
    ASSERT_EQ(shop.items.size(), 3u);
    const ShopItem& poster = shop.items[0];
    EXPECT_EQ(poster.pictureUrl, "http://p.invalid/1.png");
    ASSERT_EQ(poster.extraPictures.size(), 12u);
    EXPECT_EQ(poster.extraPictures[0].url, "http://p.invalid/2.png");
    EXPECT_EQ(poster.extraPictures[0].alt, "Alt 2");
    EXPECT_EQ(poster.extraPictures[11].url, "http://p.invalid/13.png");
    EXPECT_EQ(Texts(shop.skipped),
              std::vector<std::string>{"2:Image Src: http://p.invalid/14.png"});
    EXPECT_EQ(poster.stock, 2);
    EXPECT_EQ(poster.price, 20);
    EXPECT_EQ(poster.compareAt, 30);
    EXPECT_FALSE(poster.draft);
    const ShopItem& cap = shop.items[1];
    EXPECT_TRUE(cap.draft);
    ASSERT_EQ(cap.variants.size(), 2u);
    EXPECT_EQ(cap.variants[0].stock, 0);
    // Picture numbers count the main picture as 1, so the variant picture, added as the first
    // extra, is 2.
    EXPECT_EQ(cap.variants[0].picture, 2);  // its own picture joins the product's
    EXPECT_EQ(cap.extraPictures.at(0).url, "http://p.invalid/red.png");
    EXPECT_EQ(cap.variants[1].stock, -1);  // no tracker: not tracked
    EXPECT_EQ(cap.variants[1].compareAt, 12);
    EXPECT_TRUE(shop.items[2].draft);
    EXPECT_EQ(shop.items[2].stock, 0);  // oversold counts as none

    // The catalog's own columns carry them into the import.
    const CsvTable table = ShopItemTable(shop);
    EXPECT_EQ(table.rows[0].fields.size(), table.header.size());
    // A column missing from the header yields the header's end, whose index is not below the row's
    // size. The lambda then returns an empty string instead of reading past the fields.
    const auto cell = [&](size_t row, const std::string& column) {
        const size_t at =
            std::find(table.header.begin(), table.header.end(), column) - table.header.begin();
        return at < table.rows[row].fields.size() ? table.rows[row].fields[at] : std::string();
    };
    EXPECT_EQ(cell(0, "stock"), "2");
    EXPECT_EQ(cell(0, "compare_at_price"), "30");
    // The pictures column lists only the extra pictures, joined by '|', so it starts at picture 2.
    EXPECT_EQ(cell(0, "pictures").substr(0, 45), "http://p.invalid/2.png|http://p.invalid/3.png");
    EXPECT_EQ(cell(0, "picture_alts").substr(0, 12), "Alt 2|Alt 3|");
    EXPECT_EQ(cell(1, "draft"), "yes");
    // Rows are poster, cap, then the cap's two variants, so row 2 is the Red variant.
    EXPECT_EQ(cell(2, "picture"), "2");  // the Red variant
    EXPECT_EQ(cell(2, "stock"), "0");
}

TEST(ShopExport, WooCommerceStockSalePicturesAndDrafts) {
    std::string images;
    for (int n = 1; n <= 14; ++n)
        images +=
            (n > 1 ? ", " : "") + std::string("http://p.invalid/") + std::to_string(n) + ".png";
    // All 14 pictures sit in one comma-separated Images cell. Published 1 keeps an item live,
    // while 0 and -1 make drafts. Stock is counted only where Manage stock? is 1; otherwise it is
    // -1, or 0 when the item is not in stock.
    const std::string csv =
        "ID,Type,SKU,Name,Published,In stock?,Stock,Manage stock?,Sale price,Regular price,"
        "Images,Parent\n"
        "1,simple,MUG,Mug,1,1,4,1,15,20,\"" +
        images +
        "\",\n"
        "2,simple,CUP,Cup,0,0,,0,,8,,\n"
        "3,variable,TEE,Tee,-1,1,,0,,,,\n"
        "4,variation,TEE-S,Tee - S,1,1,9,1,,11,,id:3\n"
        "5,variation,TEE-M,Tee - M,0,1,,0,9,11,,id:3\n";
    const ShopExport shop = ReadWooCommerceExport(Read(csv));
    EXPECT_EQ(Texts(shop.problems), std::vector<std::string>{});
    ASSERT_EQ(shop.items.size(), 3u);
    const ShopItem& mug = shop.items[0];
    // A sale price becomes the price and the regular price becomes compareAt. With no sale price,
    // as for the cup, compareAt stays 0.
    EXPECT_EQ(mug.price, 15);
    EXPECT_EQ(mug.compareAt, 20);
    EXPECT_EQ(mug.stock, 4);
    EXPECT_FALSE(mug.draft);
    EXPECT_EQ(mug.pictureUrl, "http://p.invalid/1.png");
    EXPECT_EQ(mug.extraPictures.size(), 12u);
    EXPECT_EQ(Texts(shop.skipped), std::vector<std::string>{"2:Images: http://p.invalid/14.png"});
    const ShopItem& cup = shop.items[1];
    EXPECT_TRUE(cup.draft);
    EXPECT_EQ(cup.stock, 0);  // not in stock, not counted: sold out
    EXPECT_EQ(cup.compareAt, 0);
    const ShopItem& tee = shop.items[2];
    EXPECT_TRUE(tee.draft);
    ASSERT_EQ(tee.variants.size(), 2u);
    EXPECT_EQ(tee.variants[0].stock, 9);
    EXPECT_EQ(tee.variants[1].stock, -1);
    EXPECT_EQ(tee.variants[1].price, 9);
    EXPECT_EQ(tee.variants[1].compareAt, 11);
}
