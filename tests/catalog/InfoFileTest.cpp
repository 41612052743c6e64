/*
 * Checks the reader and writer of the catalog's info text. It is built from CRLF-terminated
 * key=value settings, then a category section closed by CEND, then an item section closed by IEND
 * in which every item ends with IVEND after its variants. Writing tests compare exact text,
 * including that later fields appear only when they differ from their defaults, so older catalogs
 * are written unchanged. Round trips check that reading what was written gives back the same
 * catalog. A parameterised suite records the reader's rules one row at a time: ordering, key
 * matching, conversions, line breaks, which malformed input fails, and which truncated input still
 * reads.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SourcePath.h"
#include "TempFolder.h"
#include "catalog/InfoFile.h"
#include "catalog/MXCatalog.h"

namespace {

// The 31 setting lines of a document with default settings.
const char kDefaultSettings[] =
    "FTPHost=\r\nFTPDirectory=\r\nFTPUsername=\r\nFTPPassword=\r\nDemoMode=true\r\n"
    "SITEID=\r\nPARTNERID=\r\nSERVER=\r\nZKPassword=\r\nTextColor=black\r\nLinkColor=blue\r\n"
    "ALinkColor=red\r\nVLinkColor=blue\r\nBGColor=white\r\n"
    "FontNames=Arial, Helvetica, sans-serif\r\nColor1=#009AFF\r\nColor2=#90CCFF\r\n"
    "Color3=#CEE8FF\r\nTemplate=\r\nIconSize=80\r\nMoney=US $\r\nLanguage=en\r\n"
    "CompanyName=\r\nStoreName=\r\nURL=http://\r\nPath=\r\nEmail=\r\nPhone=\r\nKeywords=\r\n"
    "Desc=\r\nWelcomeMsg=\r\n";

// Parses into a fresh catalog and expects ReadInfo's result to equal expectOk, printing the text
// on a mismatch. The catalog is returned either way, so callers can inspect what was read.
MXCatalog Read(const std::string& text, bool expectOk = true) {
    MXCatalog c;
    EXPECT_EQ(ReadInfo(text, c), expectOk) << text;
    return c;
}

}  // namespace

// Even an empty catalog writes both counts as zero, each followed by its end marker.
TEST(InfoFile, DefaultDocumentWritesSettingsAndEmptySections) {
    EXPECT_EQ(WriteInfo(MXCatalog()),
              std::string(kDefaultSettings) + "NumCats=0\r\nCEND\r\nNumItems=0\r\nIEND\r\n");
}

// The checkout settings follow WelcomeMsg, each only when it differs from its default, so a
// catalog that leaves them alone is written exactly as before they existed.
TEST(InfoFile, CheckoutSettingsAreWrittenOnlyWhenSetAndReadBack) {
    // The later fields default to empty AllowPlain, empty ShipFromCountry and "lbs", so rows may
    // leave them out. lines holds the exact text expected between WelcomeMsg and NumCats.
    struct Case {
        const char *checkout, *account, *currency, *lines;
        const char* allowPlain = "";
        const char *shipFrom = "", *weightUnit = "lbs";
    };
    // The defaults are vendor, an empty account and USD. The first row therefore adds nothing, and
    // the PayPal row writes no Currency line because USD is the default.
    const Case cases[] = {
        {"vendor", "", "USD", ""},
        {"paypal", "shop@example.com", "USD",
         "Checkout=paypal\r\nCheckoutAccount=shop@example.com\r\n"},
        {"email", "orders@example.com", "EUR",
         "Checkout=email\r\nCheckoutAccount=orders@example.com\r\nCurrency=EUR\r\n"},
        {"vendor", "", "GBP", "Currency=GBP\r\n"},
        {"", "", "", "Checkout=\r\nCurrency=\r\n"},  // an empty value is not the default
        {"vendor", "", "USD", "AllowPlain=ftp.example.com\r\n", "ftp.example.com"},
        {"paypal", "shop@example.com", "USD",
         "Checkout=paypal\r\nCheckoutAccount=shop@example.com\r\nShipFromCountry=DE\r\n"
         "WeightUnit=kgs\r\n",
         "", "DE", "kgs"},
    };
    for (const Case& c : cases) {
        MXCatalog catalog;
        catalog.Checkout = c.checkout;
        catalog.CheckoutAccount = c.account;
        catalog.Currency = c.currency;
        catalog.AllowPlain = c.allowPlain;
        catalog.ShipFromCountry = c.shipFrom;
        catalog.WeightUnit = c.weightUnit;
        // Each row is written and then read back, so every value, empty ones included, must
        // survive the trip.
        const std::string text = WriteInfo(catalog);
        EXPECT_EQ(text, std::string(kDefaultSettings) + c.lines +
                            "NumCats=0\r\nCEND\r\nNumItems=0\r\nIEND\r\n")
            << c.lines;
        MXCatalog back = Read(text);
        EXPECT_EQ(back.Checkout, c.checkout);
        EXPECT_EQ(back.CheckoutAccount, c.account);
        EXPECT_EQ(back.Currency, c.currency);
        EXPECT_EQ(back.AllowPlain, c.allowPlain);
        EXPECT_EQ(back.ShipFromCountry, c.shipFrom);
        EXPECT_EQ(back.WeightUnit, c.weightUnit);
    }
    // The reader takes them anywhere, like every setting.
    MXCatalog early = Read("Currency=CHF\r\nCheckout=email\r\nNumCats=0\r\nCEND\r\n");
    EXPECT_EQ(early.Checkout, "email");
    EXPECT_EQ(early.Currency, "CHF");
    EXPECT_EQ(early.CheckoutAccount, "");
}

// The policies and the address follow the other later settings, each only when it is set, with
// its line breaks as TABs; a catalog without them is written exactly as before they existed.
TEST(InfoFile, PoliciesAndAddressAreWrittenOnlyWhenSetAndReadBack) {
    // The sample catalog must come back byte for byte after a read and a write.
    const std::string sample = ReadFileBytes(SourcePath("Catalogs/Sample/info"));
    EXPECT_EQ(WriteInfo(Read(sample)), sample);

    MXCatalog c;
    // Each CRLF in a multi-line text becomes one TAB, so two line breaks give two TABs. The HTML
    // and the dollar sign pass through literally.
    c.ShippingPolicy = "Ships in 2 days.\r\n\r\n<b>Free</b> over $50";
    c.TermsText = "All sales final.";
    c.Address = "1 Harbour Road\r\nPortsmouth";
    const std::string text = WriteInfo(c);
    // ReturnsPolicy and PrivacyPolicy are empty, so they get no lines at all.
    EXPECT_EQ(text, std::string(kDefaultSettings) +
                        "ShippingPolicy=Ships in 2 days.\t\t<b>Free</b> over $50\r\n"
                        "TermsText=All sales final.\r\nAddress=1 Harbour Road\tPortsmouth\r\n"
                        "NumCats=0\r\nCEND\r\nNumItems=0\r\nIEND\r\n");
    const MXCatalog back = Read(text);
    EXPECT_EQ(back.ShippingPolicy, c.ShippingPolicy);
    EXPECT_EQ(back.ReturnsPolicy, "");
    EXPECT_EQ(back.PrivacyPolicy, "");
    EXPECT_EQ(back.TermsText, c.TermsText);
    EXPECT_EQ(back.Address, c.Address);
}

TEST(InfoFile, WritesCategoriesItemsAndVariantsInTheirOrder) {
    MXCatalog c;
    // The description's line break is written as a TAB. The item IDs follow CNumItems one per
    // line, and an empty CParent line is still written.
    c.Categories["978307200"] = {.ID = "978307200",
                                 .Name = "Mugs",
                                 .Desc = "Coffee mugs\r\nin three sizes",
                                 .ItemIDs = {"978307260"}};
    MXItem& mug = c.Items["978307260"];
    mug.ID = "978307260";
    mug.SKU = "M-01";
    mug.Name = "Mug";
    // Floats are written with six decimals. 9.95f prints as 9.950000, but the nearest float to
    // 19.95 lies just above it, so the second item's price prints as 19.950001.
    mug.Price = 9.95f;
    mug.Weight = 0.5f;
    mug.ShortDesc = "A mug";
    mug.Variants["978307300"] = {"978307300", "M-01L", "Large", 11.95f, 0.6f};
    // The second item is created only through its key, so its ID field stays empty. The expected
    // text lists the items by ascending key.
    MXItem& plain = c.Items["978307270"];
    plain.Price = 19.95f;
    // A negative quantity selection is written as it stands, -3.
    plain.QtySelect = -3;

    EXPECT_EQ(WriteInfo(c),
              std::string(kDefaultSettings) +
                  "NumCats=1\r\nCID=978307200\r\nCName=Mugs\r\nCDesc=Coffee mugs\tin three "
                  "sizes\r\nCParent=\r\nCNumItems=1\r\n978307260\r\nCEND\r\n"
                  "NumItems=2\r\n"
                  "IID=978307260\r\nISKU=M-01\r\nIName=Mug\r\nIPrice=9.950000\r\n"
                  "IFS=0.000000\r\nIIFS=0.000000\r\nIFSM=0.000000\r\nIIFSM=0.000000\r\n"
                  "IuseFS=false\r\nInontax=false\r\nIItemCount=1\r\nIWeight=0.500000\r\n"
                  "IKeywords=\r\nIDefQty=1\r\nIqsm=2\r\nISDesc=A mug\r\nILDesc=\r\n"
                  "INumVariants=1\r\nIVariantID=978307300\r\nIVariantSKU=M-01L\r\n"
                  "IVariantName=Large\r\nIVariantPrice=11.950000\r\nIVariantWeight=0.600000\r\n"
                  "IVEND\r\n"
                  // the record's key is written, even where its ID field is empty
                  "IID=978307270\r\nISKU=\r\nIName=\r\nIPrice=19.950001\r\n"
                  "IFS=0.000000\r\nIIFS=0.000000\r\nIFSM=0.000000\r\nIIFSM=0.000000\r\n"
                  "IuseFS=false\r\nInontax=false\r\nIItemCount=1\r\nIWeight=0.000000\r\n"
                  "IKeywords=\r\nIDefQty=1\r\nIqsm=-3\r\nISDesc=\r\nILDesc=\r\n"
                  "INumVariants=0\r\nIVEND\r\nIEND\r\n");
}

TEST(InfoFile, EveryFieldSurvivesARoundTrip) {
    MXCatalog c;
    c.FTPHost = "ftp.example.com:2121";
    c.FTPDirectory = "www/store";
    c.FTPUsername = "owner";
    // Both the password and the store name contain characters the reader must keep, an '=' among
    // them. Only the first '=' on a line separates the key.
    c.FTPPassword = "p=ss word";
    c.DemoMode = false;
    c.SITEID = "12345";
    c.PARTNERID = "77";
    c.SERVER = "3";
    c.ZKPassword = "secret";
    c.TextColor = "#111111";
    c.LinkColor = "#222222";
    c.ALinkColor = "#333333";
    c.VLinkColor = "#444444";
    c.BGColor = "#555555";
    c.FontNames = "Georgia, serif";
    c.Color1 = "#010101";
    c.Color2 = "#020202";
    c.Color3 = "#030303";
    c.Template = "Modern";
    c.IconSize = 64;
    // A byte outside ASCII must survive the round trip unchanged.
    c.Money = "\x80";  // the euro sign of the ANSI code page
    c.Language = "de";
    c.CompanyName = "Owner Ltd";
    c.StoreName = "A=B";
    c.URL = "http://shop.example.com";
    c.Path = "catalog";
    c.Email = "shop@example.com";
    c.Phone = "+1 555 0100";
    // TABs become line breaks only in the multi-line texts. A one-line text such as Keywords keeps
    // its TAB, as the check below confirms.
    c.Keywords = "mugs, cups\tand more";  // a TAB in a one-line text stays a TAB
    c.Desc = "Fine mugs";
    c.WelcomeMsg = "Welcome!\r\n\r\nEnjoy.";
    c.Categories["100"] = {
        .ID = "100", .Name = "Top", .Desc = "Line 1\r\nLine 2", .ItemIDs = {"300", "200"}};
    // Sub names Top as its parent; Top's Children list is derived from this, not written.
    c.Categories["101"] = {.ID = "101", .Name = "Sub", .Parent = "100", .ItemIDs = {"200"}};
    MXItem item;
    item.ID = "200";
    item.SKU = "S-1";
    item.Name = "Cup";
    item.Price = 19.95f;
    item.FlatShip = 1.5f;
    item.IntlFlatShip = 2.25f;
    item.FlatShipMore = 0.75f;
    item.IntlFlatShipMore = 1.125f;
    item.UseFlatShip = true;
    item.NonTaxable = true;
    item.ItemCount = 6;
    item.Weight = 1.2f;
    item.Keywords = "cup";
    item.DefaultQty = 2;
    item.QtySelect = 1;
    item.ShortDesc = "A cup";
    item.LongDesc = "Long\r\ntext";
    item.Variants["400"] = {"400", "S-1R", "Red", 21.5f, 1.3f};
    item.Variants["401"] = {"401", "S-1B", "Blue", 22.5f, 1.4f};
    c.Items["200"] = item;
    c.Items["300"] = {};
    c.Items["300"].ID = "300";

    MXCatalog back;
    // Both sides are rebuilt, so the derived lists (item CategoryIDs, category Children) exist on
    // each before they are compared below.
    ASSERT_TRUE(ReadInfo(WriteInfo(c), back));
    back.RebuildLinks();
    c.RebuildLinks();
    EXPECT_EQ(WriteInfo(back), WriteInfo(c));
    EXPECT_EQ(back.Template, "Modern");
    EXPECT_EQ(back.StoreName, "A=B");
    EXPECT_EQ(back.WelcomeMsg, "Welcome!\r\n\r\nEnjoy.");
    EXPECT_EQ(back.Keywords, "mugs, cups\tand more");
    // Exact float equality holds: the six-decimal text parses back to the same float that was
    // written.
    EXPECT_EQ(back.Items["200"].Price, 19.95f);
    EXPECT_EQ(back.Items["200"].LongDesc, "Long\r\ntext");
    EXPECT_EQ(back.Items["200"].Variants["401"].Name, "Blue");
    EXPECT_EQ(back.Items["200"].CategoryIDs, (std::vector<std::string>{"100", "101"}));
    EXPECT_EQ(back.Categories["100"].ItemIDs, (std::vector<std::string>{"300", "200"}));
    EXPECT_EQ(back.Categories["100"].Children, (std::vector<std::string>{"101"}));
}

// Stock, compare-at price, extra pictures and draft are written only when set: item ones before
// INumVariants, variant ones after IVariantWeight, so an older reader still sees the rest.
TEST(InfoFile, StockSaleDraftAndPicturesAreWrittenOnlyWhenSetAndReadBack) {
    // The lines every item writes whatever its values, ending at ILDesc. Optional item lines go
    // between this head and the variant head.
    const std::string itemHead =
        "NumCats=0\r\nCEND\r\nNumItems=1\r\nIID=5\r\nISKU=T\r\nIName=Tea\r\n"
        "IPrice=15.000000\r\nIFS=0.000000\r\nIIFS=0.000000\r\nIFSM=0.000000\r\n"
        "IIFSM=0.000000\r\nIuseFS=false\r\nInontax=false\r\nIItemCount=1\r\n"
        "IWeight=0.000000\r\nIKeywords=\r\nIDefQty=1\r\nIqsm=2\r\nISDesc=\r\nILDesc=\r\n";
    const std::string variantHead =
        "INumVariants=1\r\nIVariantID=6\r\nIVariantSKU=T2\r\nIVariantName=Big\r\n"
        "IVariantPrice=20.000000\r\nIVariantWeight=0.000000\r\n";
    MXCatalog c;
    MXItem& tea = c.Items["5"];
    tea.ID = "5";
    tea.SKU = "T";
    tea.Name = "Tea";
    tea.Price = 15;
    // With every optional field at its default, no optional line appears.
    tea.Variants["6"] = {"6", "T2", "Big", 20, 0};
    // all defaults: exactly the lines of before
    EXPECT_EQ(WriteInfo(c),
              std::string(kDefaultSettings) + itemHead + variantHead + "IVEND\r\nIEND\r\n");

    // A stock of 0 is still written, so zero counts as set here rather than as the default.
    tea.Stock = 0;
    tea.CompareAtPrice = 20;
    tea.Draft = true;
    // Each picture alternative text becomes its own IPicture line, an empty one included, in list
    // order.
    tea.PictureAlts = {"Side view", ""};
    MXVariant& big = tea.Variants["6"];
    big.Stock = 3;
    big.CompareAtPrice = 25;
    big.Picture = 2;
    const std::string text = WriteInfo(c);
    EXPECT_EQ(text, std::string(kDefaultSettings) + itemHead +
                        "IStock=0\r\nICompareAt=20.000000\r\nIDraft=true\r\n"
                        "IPicture=Side view\r\nIPicture=\r\n" +
                        variantHead +
                        "IVariantStock=3\r\nIVariantCompareAt=25.000000\r\nIVariantPicture=2\r\n"
                        "IVEND\r\nIEND\r\n");
    MXCatalog back = Read(text);
    // Rewriting what was read reproduces the text, so every optional line is read back into its
    // field.
    EXPECT_EQ(WriteInfo(back), text);
    const MXItem& read = back.Items["5"];
    EXPECT_EQ(read.Stock, 0);
    EXPECT_EQ(read.CompareAtPrice, 20);
    EXPECT_TRUE(read.Draft);
    EXPECT_EQ(read.PictureAlts, (std::vector<std::string>{"Side view", ""}));
    EXPECT_EQ(read.Variants.at("6").Stock, 3);
    EXPECT_EQ(read.Variants.at("6").Picture, 2);
}

// Only CRLF pairs become TABs. A lone CR or LF stays, so in "lf\r\r\n" just the final pair turns
// into a TAB. Restoring turns every TAB into CRLF.
TEST(InfoFile, FlattenAndRestoreLineBreaks) {
    EXPECT_EQ(FlattenLineBreaks("a\r\nb\r\n"), "a\tb\t");
    EXPECT_EQ(FlattenLineBreaks("lone\rcr\nlf\r\r\n"), "lone\rcr\nlf\r\t");
    EXPECT_EQ(RestoreLineBreaks("a\tb\t\t"), "a\r\nb\r\n\r\n");
}

// One reader rule per row: the text read, whether reading succeeds, and what must hold after.
struct ReaderCase {
    // name labels the row in test output; text is the exact input handed to the reader.
    const char* name;
    std::string text;
    // Whether ReadInfo must report success for this text.
    bool ok;
    // Runs on the catalog after reading. The failing rows leave it empty because their content is
    // not checked.
    std::function<void(const MXCatalog&)> check;
};

// Lets GoogleTest print a row by its name instead of dumping the struct's bytes.
void PrintTo(const ReaderCase& rule, std::ostream* os) {
    *os << rule.name;
}

class InfoReader : public testing::TestWithParam<ReaderCase> {};

TEST_P(InfoReader, FollowsItsRule) {
    const ReaderCase& rule = GetParam();
    // Rows expected to fail cover a blank line or a line without '=' at the top level, a marker
    // outside its section, the wrong marker inside a section, and binary data. An empty text reads
    // successfully.
    MXCatalog c = Read(rule.text, rule.ok);
    if (rule.check) rule.check(c);
}

// A value of 100000 characters, read whole, shows that lines have no fixed length limit.
const std::string kLongText(100000, 'x');

// Integers follow atol and are held at the 32-bit limit: "  -42px" gives -42, "big" gives 0 and
// 99999999999 gives 2147483647. Booleans read "True" and "" as false but "t" as true. The last
// argument names each test after its row, so row names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Rules, InfoReader,
    testing::Values(
        ReaderCase{"SettingsInAnyOrderAndLastWins", "StoreName=One\r\nPhone=1\nStoreName=Two\r\n",
                   true,
                   [](const MXCatalog& c) {
                       // The later StoreName replaces the earlier one, and the lone LF after
                       // Phone=1 still ends that line.
                       EXPECT_EQ(c.StoreName, "Two");
                       EXPECT_EQ(c.Phone, "1");
                       // A setting absent from the text keeps its default.
                       EXPECT_EQ(c.TextColor, "black");
                   }},
        ReaderCase{"EqualsInsideValueAndNothingTrimmed", "StoreName= A=B \r\n Phone=9\r\n", true,
                   [](const MXCatalog& c) {
                       // The value is everything after the first '=', spaces included.
                       EXPECT_EQ(c.StoreName, " A=B ");
                       EXPECT_EQ(c.Phone, "");  // the key " Phone" is unknown
                   }},
        ReaderCase{"UnknownKeysIgnored", "Colour=red\r\nstorename=x\r\n", true,
                   [](const MXCatalog& c) { EXPECT_EQ(c.StoreName, ""); }},
        ReaderCase{"BooleansTrueOnlyForLowerCaseT", "DemoMode=True\r\n", true,
                   [](const MXCatalog& c) { EXPECT_FALSE(c.DemoMode); }},
        ReaderCase{"BooleanSingleT", "DemoMode=t\r\n", true,
                   [](const MXCatalog& c) { EXPECT_TRUE(c.DemoMode); }},
        ReaderCase{"BooleanEmpty", "DemoMode=\r\n", true,
                   [](const MXCatalog& c) { EXPECT_FALSE(c.DemoMode); }},
        ReaderCase{"IntegersReadLikeAtol", "IconSize=  -42px\r\n", true,
                   [](const MXCatalog& c) { EXPECT_EQ(c.IconSize, -42); }},
        ReaderCase{"IntegerWithoutDigitsIsZero", "IconSize=big\r\n", true,
                   [](const MXCatalog& c) { EXPECT_EQ(c.IconSize, 0); }},
        ReaderCase{"IntegerBeyond32BitsHeldAtLimit", "IconSize=99999999999\r\n", true,
                   [](const MXCatalog& c) { EXPECT_EQ(c.IconSize, 2147483647); }},
        ReaderCase{"WelcomeMessageTabsBecomeLineBreaks", "WelcomeMsg=Hi\tthere\r\n", true,
                   [](const MXCatalog& c) { EXPECT_EQ(c.WelcomeMsg, "Hi\r\nthere"); }},
        ReaderCase{"TemplateKeptWhenNoLibraryHoldsIt", "Template=Gone\r\n", true,
                   [](const MXCatalog& c) { EXPECT_EQ(c.Template, "Gone"); }},
        ReaderCase{"EmptyLineAtTopLevelFails", "StoreName=x\r\n\r\nPhone=1\r\n", false, {}},
        ReaderCase{"LineWithoutEqualsFails", "StoreName=x\r\nhello\r\n", false, {}},
        ReaderCase{"MarkerAtTopLevelFails", "CEND\r\n", false, {}},
        ReaderCase{"WrongMarkerInItemsFails", "NumItems=0\r\nCEND\r\n", false, {}},
        ReaderCase{"WrongMarkerInCategoriesFails", "NumCats=0\r\nIEND\r\n", false, {}},
        ReaderCase{"WrongMarkerInVariantsFails",
                   "NumItems=1\r\nIID=1\r\nINumVariants=0\r\nIEND\r\n",
                   false,
                   {}},
        ReaderCase{"EmptyFileReads", "", true, {}},
        ReaderCase{"FileEndingInsideCategoriesReads", "NumCats=1\r\nCID=5\r\nCName=Cups", true,
                   [](const MXCatalog& c) { EXPECT_EQ(c.Categories.at("5").Name, "Cups"); }},
        ReaderCase{"FileEndingAfterLastItemWithoutIENDReads",
                   "NumItems=1\r\nIID=7\r\nIName=Mug\r\nINumVariants=0\r\nIVEND\r\n", true,
                   [](const MXCatalog& c) { EXPECT_EQ(c.Items.at("7").Name, "Mug"); }},
        ReaderCase{
            "FileEndingInsideVariantsReads",
            "NumItems=1\r\nIID=7\r\nINumVariants=1\r\nIVariantID=8\r\nIVariantName=L", true,
            [](const MXCatalog& c) { EXPECT_EQ(c.Items.at("7").Variants.at("8").Name, "L"); }},
        ReaderCase{"SectionBeforeSettings", "NumCats=0\r\nCEND\r\nStoreName=Later\r\n", true,
                   [](const MXCatalog& c) { EXPECT_EQ(c.StoreName, "Later"); }},
        ReaderCase{
            "ItemIdLinesTakenWholeAndNormalised",
            "NumCats=1\r\nCID=1\r\nCNumItems=4\r\nCName=x\r\n0042\r\nabc\r\n -7z\r\nCEND\r\n", true,
            [](const MXCatalog& c) {
                // CNumItems=4 takes the next four lines as item IDs, CName=x among them, so the
                // name stays empty. Each ID is converted like atol: "CName=x" and "abc" give 0,
                // "0042" gives 42 and " -7z" gives -7.
                const MXCategory& cat = c.Categories.at("1");
                EXPECT_EQ(cat.Name, "");
                EXPECT_EQ(cat.ItemIDs, (std::vector<std::string>{"0", "42", "0", "-7"}));
            }},
        ReaderCase{"ItemIdCountLargerThanFile", "NumCats=1\r\nCID=1\r\nCNumItems=9\r\n5\r\n", true,
                   [](const MXCatalog& c) {
                       // With fewer lines than the count, reading stops at the end of the text and
                       // keeps the IDs found. Likewise a text that ends inside categories, items
                       // or variants still reads.
                       EXPECT_EQ(c.Categories.at("1").ItemIDs, (std::vector<std::string>{"5"}));
                   }},
        ReaderCase{
            "RepeatedCategoryTakesLaterFieldsAndCollectsItems",
            "NumCats=2\r\nCID=1\r\nCName=A\r\nCNumItems=1\r\n10\r\n"
            "CID=1\r\nCName=B\r\nCDesc=x\ty\r\nCNumItems=1\r\n11\r\nCEND\r\n",
            true,
            [](const MXCatalog& c) {
                // A repeated CID updates the same category: later fields win and item IDs
                // accumulate. Its Desc TAB becomes a line break.
                ASSERT_EQ(c.Categories.size(), 1u);
                EXPECT_EQ(c.Categories.at("1").Name, "B");
                EXPECT_EQ(c.Categories.at("1").Desc, "x\r\ny");
                EXPECT_EQ(c.Categories.at("1").ItemIDs, (std::vector<std::string>{"10", "11"}));
            }},
        ReaderCase{"VariantCountIgnoredMarkerEnds",
                   "NumItems=1\r\nIID=1\r\nINumVariants=5\r\nIVariantID=a\r\nIVariantPrice=2.5\r\n"
                   "IVariantID=b\r\nIName=ignored here\r\nIVEND\r\nIEND\r\n",
                   true,
                   [](const MXCatalog& c) {
                       // INumVariants is not used to count; each IVariantID starts a variant, and
                       // IVEND ends the list. An item key such as IName inside the variant list is
                       // ignored.
                       const MXItem& item = c.Items.at("1");
                       EXPECT_EQ(item.Variants.size(), 2u);
                       EXPECT_EQ(item.Variants.at("a").Price, 2.5f);
                       EXPECT_EQ(item.Name, "");
                   }},
        ReaderCase{"VariantIdCarriesOverToTheNextItem",
                   "NumItems=2\r\nIID=1\r\nINumVariants=1\r\nIVariantID=v\r\nIVEND\r\n"
                   "IID=2\r\nINumVariants=1\r\nIVariantSKU=S\r\nIVEND\r\nIEND\r\n",
                   true,
                   [](const MXCatalog& c) {
                       // The current variant ID survives into the next item. Item 2's IVariantSKU
                       // therefore lands under key "v", with an ID field left empty.
                       const MXVariant& v = c.Items.at("2").Variants.at("v");
                       EXPECT_EQ(v.SKU, "S");
                       EXPECT_EQ(v.ID, "");
                   }},
        ReaderCase{"ItemFieldsAndConversions",
                   "NumItems=1\r\nIID=1\r\nIPrice=19.950001\r\nIWeight=abc\r\nIuseFS=true\r\n"
                   "Inontax=yes\r\nIItemCount=12\r\nIDefQty=3\r\nIqsm=257\r\nILDesc=a\tb\r\n"
                   "ISDesc=one\ttab\r\nIEND\r\n",
                   true,
                   [](const MXCatalog& c) {
                       // "yes" is not true, and an unreadable weight becomes 0. Iqsm keeps only
                       // its low 8 bits as a signed value, so 257 gives 1 and 255 gives -1. ILDesc
                       // restores TABs as line breaks but ISDesc keeps them.
                       const MXItem& item = c.Items.at("1");
                       EXPECT_EQ(item.Price, 19.95f);
                       EXPECT_EQ(item.Weight, 0.0f);
                       EXPECT_TRUE(item.UseFlatShip);
                       EXPECT_FALSE(item.NonTaxable);
                       EXPECT_EQ(item.ItemCount, 12);
                       EXPECT_EQ(item.DefaultQty, 3);
                       EXPECT_EQ(item.QtySelect, 1);  // the low 8 bits of 257
                       EXPECT_EQ(item.LongDesc, "a\r\nb");
                       EXPECT_EQ(item.ShortDesc, "one\ttab");
                   }},
        ReaderCase{"NegativeQtySelectFromLowBits", "NumItems=1\r\nIID=1\r\nIqsm=255\r\n", true,
                   [](const MXCatalog& c) { EXPECT_EQ(c.Items.at("1").QtySelect, -1); }},
        ReaderCase{"LinesOfAnyLength", "StoreName=" + kLongText + "\r\n", true,
                   [](const MXCatalog& c) { EXPECT_EQ(c.StoreName, kLongText); }},
        ReaderCase{
            "BinaryGarbageFails", std::string("\x00\x01\xff\xfe\n\x89PNG\r\n", 11), false, {}}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });
