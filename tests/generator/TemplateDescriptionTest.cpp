/*
 * Tests how a template package's mxinfo.dat is read and applied: page lines reach a callback in
 * file order, setting lines fill TemplateSettings, a keep-going predicate stops reading, and
 * overlong lines arrive split. Further tests cover the version check, the condition keywords for
 * category, item and main pages, category paging, and the findings of checkTemplateDescription.
 * ReadDescription writes the text into a temporary package and runs it through open, read and
 * apply, recording each page line as one joined string.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "catalog/MXCatalog.h"
#include "generator/TemplateDescription.h"

namespace {

// What one application of a description yields: the resulting settings and each page line in
// arrival order.
struct Read {
    TemplateSettings settings;
    std::vector<std::string> pageLines;  // "key|base|ext|conditions"
};

// A linesBeforeCancel below zero never cancels; with N, the keep-going predicate answers true for
// its first N calls and false after, so with 2 the third page line is never applied.
Read ReadDescription(const std::string& text, int linesBeforeCancel = -1) {
    TempFolder package;
    WriteFileBytes(package / "mxinfo.dat", text);
    FileHandle file = openTemplateDescription(package.path());
    EXPECT_TRUE(file);
    MXCatalog catalog;
    // 64 is what the default icon boxes are expected to take when no iconsize line sets them.
    catalog.IconSize = 64;
    Read read;
    int tests = 0;
    // The parsed lines go to applyTemplateDescription with the catalog, the keep-going predicate
    // and a sink that receives the key, base, extension and conditions of each page line.
    read.settings = applyTemplateDescription(
        readTemplateDescription(file.get()), catalog,
        [&] { return linesBeforeCancel < 0 || tests++ < linesBeforeCancel; },
        [&](const std::string& key, const std::string& base, const std::string& ext,
            const std::string& conditions) {
            // Joined with "|" so one vector comparison checks all four parts; missing conditions
            // leave a trailing "|".
            read.pageLines.push_back(key + "|" + base + "|" + ext + "|" + conditions);
        });
    return read;
}

}  // namespace

TEST(TemplateDescription, PageLinesArriveInOrderWithTheirParts) {
    // The CRLF of the first line must leave no CR in "html", and the trailing colon on the
    // category line gives empty conditions, just as a missing fourth part does.
    Read r = ReadDescription(
        "main:index:html\r\n"
        "main:index\n"          // one colon: ignored
        "# main:hidden:html\n"  // comment
        "Main:other:html\n"     // keys are case-sensitive
        "main:about:html:ignored\n"
        "category:cat:html:\n"
        "item:item:html:itemhaspic !itemhasvariants:x\n"  // the rest holds further colons
        "main:last:htm");                                 // no line feed at the end
    EXPECT_EQ(r.pageLines, (std::vector<std::string>{
                               "main|index|html|", "main|about|html|ignored", "category|cat|html|",
                               "item|item|html|itemhaspic !itemhasvariants:x", "main|last|htm|"}));
}

TEST(TemplateDescription, SettingLinesFillTheSettings) {
    // An empty description keeps every default: 200 for the category width, 250 for the item
    // height, icon boxes from the catalog, and version "1.00".
    Read defaults = ReadDescription("");
    EXPECT_EQ(defaults.settings.categoryBox.first, 200);
    EXPECT_EQ(defaults.settings.itemBox.second, 250);
    EXPECT_EQ(defaults.settings.categoryIconBox.first, 64);  // the catalog's IconSize
    EXPECT_EQ(defaults.settings.itemIconBox.second, 64);
    EXPECT_EQ(defaults.settings.requiredVersion, "1.00");

    // Each number is taken on its own: "abc" leaves the category width at 200 while 300 is still
    // used, and in "iimage:90: 5" the 90 replaces 100 while " 5" leaves the 120 of the earlier
    // line.
    Read r = ReadDescription(
        "cimage:abc:300\n"
        "iimage:100:120\niimage:90: 5\n"  // later lines win; " 5" is not an integer
        "ciconsize:40:41\r\n"
        "iiconsize:-3:7\n"
        "ignoreimage:category:RiO\n"
        "ignoreimage:item:R\n"
        "version:other:9\n"
        "version:Marlix:1.5A\n"
        "doubleimage:item:rI\n"
        "webpimage:category:r\n"
        "webpimage:Item:i\n"     // neither "category" nor "item": ignored
        "anything:new:here\n");  // a line of a later version: ignored
    EXPECT_EQ(r.settings.categoryBox.first, 200);
    EXPECT_EQ(r.settings.categoryBox.second, 300);
    EXPECT_EQ(r.settings.itemBox.first, 90);
    EXPECT_EQ(r.settings.itemBox.second, 120);
    EXPECT_EQ(r.settings.categoryIconBox.second, 41);
    EXPECT_EQ(r.settings.itemIconBox.first, -3);
    EXPECT_EQ(r.settings.categorySkip, "rio");
    EXPECT_EQ(r.settings.itemSkip, "R");
    // The name in the version line is matched whatever its case, and the value comes back
    // lower-cased; the line with another name leaves the version alone.
    EXPECT_EQ(r.settings.requiredVersion, "1.5a");
    // doubleimage for items comes back lower-cased, and with no doubleimage line for categories
    // that list stays empty.
    EXPECT_EQ(r.settings.itemDouble, "ri");
    EXPECT_EQ(r.settings.categoryDouble, "");
    EXPECT_EQ(r.settings.categoryWebp, "r");
    EXPECT_EQ(r.settings.itemWebp, "");
}

TEST(TemplateDescription, ReadingStopsWhenTheRunIsCancelled) {
    // Two keep-going answers let two page lines through; the third page line and the version line
    // are never applied, so the default "1.00" stays.
    Read r = ReadDescription("main:a:html\nmain:b:html\nmain:c:html\nversion:marlix:2\n", 2);
    EXPECT_EQ(r.pageLines, (std::vector<std::string>{"main|a|html|", "main|b|html|"}));
    EXPECT_EQ(r.settings.requiredVersion, "1.00");
}

TEST(TemplateDescription, LongLinesArriveInPieces) {
    // 5 bytes of "main:", 2040 of base and 2 of ":h" make the 2047-byte piece; the leftover "tml"
    // has no colon, so it gives no page line, and the next real line still arrives whole.
    const std::string base(2040, 'b');
    Read r = ReadDescription("main:" + base + ":html\nmain:x:y\n");
    // The first piece holds 2047 bytes: "main:", the base and ":h"; "tml" is a line of its own.
    EXPECT_EQ(r.pageLines, (std::vector<std::string>{"main|" + base + "|h|", "main|x|y|"}));
}

TEST(TemplateDescription, VersionRequirement) {
    // Versions up to 1.00 are met and higher ones, even "1.001", are not; text that is not a
    // number with at most one dot gives no answer (nullopt).
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"1.00", true},        {"1", true},        {"0.9", true},
        {"1.001", false},      {"1.5", false},     {"2.0", false},
        {"abc", std::nullopt}, {"", std::nullopt}, {"1.0.1", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        TemplateSettings settings;
        settings.requiredVersion = text;
        EXPECT_EQ(versionSatisfied(settings), expected) << text;
    }
}

TEST(TemplateDescription, ConditionLists) {
    // top has child "2" and no parent, and child has parent "1" and a description; neither sets
    // anything else.
    MXCategory top, child;
    child.Parent = "1";
    child.Desc = "words";
    top.Children = {"2"};
    // plain sets nothing; rich has a short description and one variant.
    MXItem plain, rich;
    rich.ShortDesc = "short";
    rich.Variants["1"] = MXVariant{};

    // The two bool columns are the expected results for the two objects under test: top and child
    // here, plain and rich below.
    struct Case {
        const char* conditions;
        bool top, child;
    } categoryCases[] = {
        {"", true, true},
        {"cathasparent", false, true},
        {"!cathasparent", true, false},
        {"CATHASSUBCATS", true, false},
        {"catdesc,cathaspic", false, true},  // only the child has a picture below
        {"itemhaspic", true, true},          // item keywords mean nothing on category lines
    };
    // The third argument is passed as whether the object has a picture: false for top, true for
    // child. Keywords match whatever their case, are separated by spaces or commas, and are
    // negated by "!".
    for (const Case& c : categoryCases) {
        EXPECT_EQ(conditionsHold(c.conditions, top, false), c.top) << c.conditions;
        EXPECT_EQ(conditionsHold(c.conditions, child, true), c.child) << c.conditions;
    }
    Case itemCases[] = {
        {"itemhaspic !itemhasvariants", true, false},
        {"itemsdesc", false, true},
        {"!itemldesc", true, true},
        {"itemhasvariants", false, true},
    };
    // plain is tested with a picture and rich without one, so "itemhaspic !itemhasvariants" holds
    // only for plain; neither has a long description, so "!itemldesc" holds for both.
    for (const Case& c : itemCases) {
        EXPECT_EQ(conditionsHold(c.conditions, plain, true), c.top) << c.conditions;
        EXPECT_EQ(conditionsHold(c.conditions, rich, false), c.child) << c.conditions;
    }
}

// A main page's conditions name policy texts; "per=N" among a category line's conditions sets the
// items of one page; the check knows both and the search data line.
TEST(TemplateDescription, MainPageConditionsAndPagesOfACategory) {
    // Only shipping sets a policy text; none sets none at all.
    MXCatalog shipping, none;
    shipping.ShippingPolicy = "We ship.";
    struct Case {
        const char* conditions;
        bool shipping, none;
    } mainCases[] = {
        {"", true, true},
        {"hasshippingpolicy", true, false},
        {"!HASSHIPPINGPOLICY", false, true},
        {"hasterms", false, false},
        {"!hasreturnspolicy !hasprivacypolicy", true, true},
    };
    // The two-argument form checks main-page keywords against the catalog; "hasterms" fails for
    // both because neither sets a terms text.
    for (const Case& c : mainCases) {
        EXPECT_EQ(conditionsHold(c.conditions, shipping), c.shipping) << c.conditions;
        EXPECT_EQ(conditionsHold(c.conditions, none), c.none) << c.conditions;
    }

    const struct {
        const char* conditions;
        int32_t pageSize;
    } sizeCases[] = {{"per=24", 24}, {"cathaspic PER=10", 10}, {"per=0", 0},
                     {"per=x", 0},   {"perhaps", 0},           {"", 0}};
    // pageSizeIn finds "per=N" anywhere in the list, with the keyword in any case; zero, a
    // non-number, a longer word or no entry all give 0.
    for (const auto& c : sizeCases) EXPECT_EQ(pageSizeIn(c.conditions), c.pageSize) << c.conditions;
    // categoryPageCount rounds up with a minimum of one page: 25 items at 24 a page need 2 pages,
    // and a size of 0 keeps all 60 items on one page.
    EXPECT_EQ(categoryPageCount(0, 24), 1);
    EXPECT_EQ(categoryPageCount(24, 24), 1);
    EXPECT_EQ(categoryPageCount(25, 24), 2);
    EXPECT_EQ(categoryPageCount(60, 0), 1);
    // Page 1 keeps the plain name base+id+"."+ext; later pages add "-N" before the extension.
    EXPECT_EQ(categoryPageName("cat", "12", "html", 1), "cat12.html");
    EXPECT_EQ(categoryPageName("cat", "12", "html", 3), "cat12-3.html");
    // Of two category lines, the first per= sets categoryPageSize: 24, not 5.
    EXPECT_EQ(ReadDescription("category:cat:html:per=24\ncategory:sub:html:per=5\n")
                  .settings.categoryPageSize,
              24);

    TempFolder package;
    WriteFileBytes(package / "mxinfo.dat",
                   "main:terms:html:hasterms\nmain:x:html:hasnothing\ncategory:cat:html:per=24\n"
                   "category:c:html:per=0\nsearchdata:search-data:js\nsearchdata::js\n");
    FileHandle file = openTemplateDescription(package.path());
    // pages receives the parsed page lines; this test reads only the findings.
    std::vector<PageLine> pages;
    std::vector<std::string> findings;
    for (const TemplateFinding& f :
         checkTemplateDescription(readTemplateDescription(file.get()), pages))
        findings.push_back(std::to_string(f.line) + ": " + f.message);
    EXPECT_EQ(findings, (std::vector<std::string>{
                            "2: unknown condition \"hasnothing\" for main pages",
                            "4: malformed \"per=0\": a whole number of items from 1 up",
                            "6: malformed searchdata line: a file name and extension expected"}));
    // A valid searchdata line sets searchData to the base and the extension joined with a dot.
    EXPECT_EQ(ReadDescription("searchdata:search-data:js\n").settings.searchData, "search-data.js");
}
