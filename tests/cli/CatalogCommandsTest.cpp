// The commands that edit a catalog from the command line: export, import, set and show.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "RunProgram.h"
#include "SourcePath.h"
#include "TempFolder.h"
#include "catalog/CatalogSettings.h"
#include "catalog/ItemSpreadsheet.h"
#include "catalog/MXCatalog.h"

namespace fs = std::filesystem;

namespace {

// The repository's source root serves as --home, so the sample catalog and the template library
// come from the source tree.
const std::string kHome = SourceRoot();

ProgramResult Marlix(std::vector<std::string> args) {
    // The arguments are taken by value, so the binary and --home can be put in front without
    // changing the caller's vector.
    args.insert(args.begin(), {MARLIX_BIN, "--home", kHome});
    return RunProgram(args);
}

// The sample catalog copied into `tmp`, with the output folder the repository leaves out.
std::string SampleCopy(const TempFolder& tmp) {
    // Each test works on its own copy, so imports and settings can rewrite files without touching
    // the sample in the source tree.
    const std::string folder = tmp / "Sample";
    fs::copy(kHome + "/Catalogs/Sample", folder, fs::copy_options::recursive);
    fs::create_directories(folder + "/output");
    return folder;
}

MXCatalog Load(const std::string& folder) {
    MXCatalog catalog;
    catalog.CatalogFolder = folder;
    // A load failure is reported, but the test continues with whatever the catalog holds.
    EXPECT_TRUE(catalog.Load(kHome)) << folder;
    return catalog;
}

std::set<std::string> Files(const std::string& folder) {
    std::set<std::string> names;
    // Only the folder's direct entries are listed, by file name. Comparing two such sets shows
    // whether an import added or removed a file.
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

}  // namespace

TEST(CatalogCommands, ExportThenImportIntoANewCatalogGivesTheSameItems) {
    TempFolder tmp;
    const std::string sample = SampleCopy(tmp);
    ProgramResult out = Marlix({"export", sample, tmp / "items.csv"});
    ASSERT_EQ(out.exitCode, 0) << out.err;
    ASSERT_EQ(Marlix({"new", tmp / "Copy"}).exitCode, 0);
    ProgramResult in = Marlix({"import", tmp / "Copy", tmp / "items.csv"});
    ASSERT_EQ(in.exitCode, 0) << in.err;
    // The sample's 25 items all arrive as new items in the fresh catalog.
    EXPECT_EQ(in.out, "Items Imported: 25 added, 0 updated, 0 unchanged.\n");

    MXCatalog original = Load(sample), copy = Load(tmp / "Copy");
    // Every item with a picture has one again, converted into the new catalog's data folder.
    size_t pictures = 0;
    // Counts the items whose picture exists at data/i<ID>.jpg; 20 of the 25 have one.
    for (const auto& [id, item] : copy.Items)
        pictures += fs::exists(copy.CatalogFolder + "/data/i" + id + ".jpg");
    EXPECT_EQ(pictures, 20u);
    // Apart from IDs and picture paths the two catalogs' items read the same.
    original.CatalogFolder.clear();
    copy.CatalogFolder.clear();
    EXPECT_EQ(ExportItems(copy, "."), ExportItems(original, "."));

    // The copy's own export, imported again, finds every item unchanged, pictures included, and
    // leaves `info` as it was.
    const std::string info = ReadFileBytes(tmp / "Copy/info");
    ASSERT_EQ(Marlix({"export", tmp / "Copy", tmp / "copy.csv"}).exitCode, 0);
    ProgramResult again = Marlix({"import", tmp / "Copy", tmp / "copy.csv"});
    EXPECT_EQ(again.out, "Items Imported: 0 added, 0 updated, 25 unchanged.\n");
    EXPECT_EQ(ReadFileBytes(tmp / "Copy/info"), info);
}

TEST(CatalogCommands, ExportReplacesAFileOnlyWithForceAndWritesSemicolonsOnRequest) {
    TempFolder tmp;
    const std::string sample = SampleCopy(tmp), file = tmp / "items.csv";
    ASSERT_EQ(Marlix({"export", sample, file}).exitCode, 0);
    const std::string first = ReadFileBytes(file);
    EXPECT_NE(first.find(",8.50,"), std::string::npos);  // the currency's decimals

    // Exporting again to the same path without --force exits 1, names the file and leaves its
    // bytes as they were, even though the requested separator differs.
    ProgramResult refused = Marlix({"export", "--separator=;", sample, file});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "marlix: " + file + " exists; add --force to replace it\n");
    EXPECT_EQ(ReadFileBytes(file), first);

    ASSERT_EQ(Marlix({"export", "--force", "--separator=;", sample, file}).exitCode, 0);
    const std::string european = ReadFileBytes(file);
    // With ';', prices get a decimal comma. Importing that file into a new catalog gives the same
    // items, so the import reads the comma back.
    EXPECT_EQ(european.substr(0, 12), "\xEF\xBB\xBFtype;sku;");
    EXPECT_NE(european.find(";8,50;"), std::string::npos);
    ASSERT_EQ(Marlix({"new", tmp / "Copy"}).exitCode, 0);
    ProgramResult in = Marlix({"import", tmp / "Copy", file});
    ASSERT_EQ(in.exitCode, 0) << in.err;
    MXCatalog original = Load(sample), copy = Load(tmp / "Copy");
    original.CatalogFolder.clear();
    copy.CatalogFolder.clear();
    EXPECT_EQ(ExportItems(copy, "."), ExportItems(original, "."));
}

TEST(CatalogCommands, AFailedImportLeavesTheCatalogAsItWas) {
    TempFolder tmp;
    const std::string sample = SampleCopy(tmp);
    const std::string info = ReadFileBytes(sample + "/info");
    const std::set<std::string> data = Files(sample + "/data");
    // bad.png holds bytes that the picture reader refuses, which gives a second problem beside the
    // bad price. Rows count from the header as 1, so NEW-2 is row 3.
    WriteFileBytes(tmp / "bad.png", "\x89PNG\r\n\x1a\nthis is no picture");
    WriteFileBytes(tmp / "items.csv",
                   "sku,name,price,picture\n"
                   "NEW-1,Teapot,30,\n"
                   "NEW-2,Kettle,twelve,\n"
                   "NEW-3,Cups,5,bad.png\n");
    // The real import and the dry run must both report every problem, write nothing to standard
    // output, and leave info and the data folder unchanged.
    for (bool dryRun : {false, true}) {
        std::vector<std::string> args = {"import", sample, tmp / "items.csv"};
        if (dryRun) args.push_back("--dry-run");
        ProgramResult r = Marlix(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("3:price: \"twelve\" is not a number\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("4:picture: cannot read the picture " + tmp.path() + "/bad.png: "),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("Import Failed: 2 problems; the catalog was not changed.\n"),
                  std::string::npos);
        EXPECT_EQ(ReadFileBytes(sample + "/info"), info);
        EXPECT_EQ(Files(sample + "/data"), data);
    }

    // Mended, the dry run only counts; the import then adds, pictures and all.
    WriteFileBytes(tmp / "items.csv",
                   "sku,name,price,picture\n"
                   "NEW-1,Teapot,30,\n"
                   "NEW-2,Kettle,12,Sample/data/c1765400100.jpg\n");
    // The picture cell is relative to the spreadsheet's folder and points into the catalog's own
    // data folder. The real import adds one picture file and raises the item count from 25 to 27.
    ProgramResult dry = Marlix({"import", sample, tmp / "items.csv", "--dry-run"});
    EXPECT_EQ(dry.out, "Dry Run: 2 added, 0 updated, 0 unchanged; the catalog was not changed.\n");
    EXPECT_EQ(ReadFileBytes(sample + "/info"), info);
    ProgramResult done = Marlix({"import", sample, tmp / "items.csv"});
    EXPECT_EQ(done.out, "Items Imported: 2 added, 0 updated, 0 unchanged.\n") << done.err;
    EXPECT_EQ(Files(sample + "/data").size(), data.size() + 1);
    EXPECT_EQ(Load(sample).Items.size(), 27u);
}

// Without a template library (no --home holding Templates/) the catalog's template stays named.
TEST(CatalogCommands, SetAndImportKeepATemplateNoLibraryHolds) {
    TempFolder tmp;
    const std::string sample = SampleCopy(tmp);
    ASSERT_EQ(Marlix({"export", sample, tmp / "items.csv"}).exitCode, 0);
    fs::create_directories(tmp / "Empty");
    // Both commands run with an empty folder as --home. Each must succeed and leave the
    // Template=Modern line in place, with the CRLF line endings that info uses.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"set", sample, "StoreName=Other"},
          std::vector<std::string>{"import", sample, tmp / "items.csv"}}) {
        std::vector<std::string> args = {MARLIX_BIN, "--home", tmp / "Empty"};
        args.insert(args.end(), command.begin(), command.end());
        ProgramResult r = RunProgram(args);
        EXPECT_EQ(r.exitCode, 0) << command[0] << ": " << r.err;
        EXPECT_NE(ReadFileBytes(sample + "/info").find("\r\nTemplate=Modern\r\n"),
                  std::string::npos)
            << command[0];
    }
}

// A picture cell reads only pictures from the catalog's data folder and the spreadsheet's folder
// (or the folder --pictures-from names), and no reason quotes what a file holds.
TEST(CatalogCommands, PictureCellsReadOnlyTheirFolders) {
    TempFolder tmp;
    const std::string sample = SampleCopy(tmp);
    fs::create_directories(tmp / "sheets");
    fs::create_directories(tmp / "photos");
    // secret.jpg holds text rather than a picture. Since the whole error output is compared,
    // quoting any of its contents would fail the test.
    WriteFileBytes(tmp / "sheets/secret.jpg", "root:x:0:0:root:/root:/bin/bash\n");
    fs::copy_file(sample + "/data/c1765400100.jpg", tmp / "photos/teapot.jpg");
    WriteFileBytes(tmp / "sheets/items.csv",
                   "sku,name,price,picture\n"
                   "NEW-1,Teapot,30,/etc/passwd\n"
                   "NEW-2,Kettle,12,secret.jpg\n"
                   "NEW-3,Cups,5,../photos/teapot.jpg\n");
    // An absolute path outside both folders is refused. So is ../photos/teapot.jpg, which starts
    // under sheets but leads out of it. That makes three problems and no change to the catalog.
    const ProgramResult r = Marlix({"import", sample, tmp / "sheets/items.csv"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "2:picture: the picture /etc/passwd is neither in the catalog's data folder nor in " +
                  tmp.path() + "/sheets or below\n" + "3:picture: cannot read the picture " +
                  tmp.path() + "/sheets/secret.jpg: not a GIF, BMP, PNG, WebP or JPEG picture\n" +
                  "4:picture: the picture " + tmp.path() +
                  "/sheets/../photos/teapot.jpg is neither in the catalog's data folder nor in " +
                  tmp.path() + "/sheets or below\n" +
                  "Import Failed: 3 problems; the catalog was not changed.\n");
    WriteFileBytes(tmp / "sheets/items.csv",
                   "sku,name,price,picture\nNEW-3,Cups,5,../photos/teapot.jpg\n");
    // Naming the photos folder lets the same ../photos cell resolve inside an allowed folder, so
    // the import succeeds.
    const ProgramResult named =
        Marlix({"import", sample, tmp / "sheets/items.csv", "--pictures-from", tmp / "photos"});
    EXPECT_EQ(named.out, "Items Imported: 1 added, 0 updated, 0 unchanged.\n") << named.err;
}

TEST(CatalogCommands, SetChecksEverySettingAndStoresAllOrNone) {
    TempFolder tmp;
    const std::string sample = SampleCopy(tmp);
    const std::string info = ReadFileBytes(sample + "/info");
    struct Case {
        std::vector<std::string> pairs;
        std::string err;
    };
    // In each case every pair is checked before any is stored. StoreName=New is valid but is not
    // kept when Colour fails, and info stays byte for byte unchanged. Some reasons cover the pairs
    // together, such as a non-demo catalog that lacks its cart entries.
    const std::vector<Case> refused = {
        {{"StoreName=New", "Colour=red"}, "Colour: no such setting\n"},
        {{"IconSize=big"}, "IconSize: the icon size must be a whole number of pixels\n"},
        {{"IconSize=0"}, "IconSize: the icon size must be a whole number of pixels\n"},
        {{"Template=../Modern"},
         "Template: no template package ../Modern in the template library\n"},
        {{"DemoMode=maybe"}, "DemoMode: DemoMode is true or false\n"},
        {{"FTPPassword=a\r\nDELE x"}, "FTPPassword: line breaks are not allowed\n"},
        {{"DemoMode=false", "SITEID=1"}, "You must fill in all entries for non-demo catalogs.\n"},
        {{"Checkout=paypal"},
         "PayPal checkout needs the PayPal account's e-mail address or merchant ID.\n"},
        {{"Checkout=email", "CheckoutAccount=owner@tea.example", "Currency=EURO"},
         "The currency \"EURO\" is not a three-letter code such as USD or EUR.\n"},
        {{"Checkout=email", "CheckoutAccount=owner@tea.example", "Currency=XYZ"},
         "The currency \"XYZ\" is not a current ISO 4217 currency code.\n"},
        {{"Checkout=cash"}, "The checkout \"cash\" is unknown: use vendor, paypal or email.\n"},
        {{"ShipFromCountry=XX"},
         "ShipFromCountry: The country \"XX\" is not a two-letter code such as US or DE.\n"},
        {{"WeightUnit=g"}, "WeightUnit: The weight unit \"g\" is neither lbs nor kgs.\n"},
    };
    for (const Case& c : refused) {
        std::vector<std::string> args = {"set", sample};
        args.insert(args.end(), c.pairs.begin(), c.pairs.end());
        ProgramResult r = Marlix(args);
        EXPECT_EQ(r.exitCode, 1) << c.pairs[0];
        EXPECT_EQ(r.err, c.err + "Settings Not Changed.\n");
        EXPECT_EQ(ReadFileBytes(sample + "/info"), info);
    }
    // A key without '=' is a usage error, exit 64, not a refused value, exit 1.
    EXPECT_EQ(Marlix({"set", sample, "StoreName"}).exitCode, 64);

    // Keys match regardless of case, as storename shows. Values are normalised when stored: the
    // URL loses its trailing slash, Path its slashes, PARTNERID gains a P, and the written \n
    // becomes a CRLF line break.
    ProgramResult set =
        Marlix({"set", sample, "storename=Tea & Co", "URL=http://tea.example/", "Path=/shop/",
                "Template=Classic", "DemoMode=false", "SITEID=7", "SERVER=cart.example",
                "ZKPassword=pw", "PARTNERID=42", "WelcomeMsg=Hello\\nWorld", "Language=de-AT"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    const MXCatalog c = Load(sample);
    EXPECT_EQ(c.StoreName, "Tea & Co");
    EXPECT_EQ(c.URL, "http://tea.example");
    EXPECT_EQ(c.Path, "shop");
    EXPECT_EQ(c.PARTNERID, "P42");
    EXPECT_EQ(c.WelcomeMsg, "Hello\r\nWorld");
    EXPECT_EQ(c.Language, "de-AT");
    EXPECT_FALSE(c.DemoMode);

    // Another checkout needs no cart account; the currency is stored in capitals.
    ProgramResult paypal = Marlix({"set", sample, "DemoMode=false", "SITEID=", "Checkout=paypal",
                                   "CheckoutAccount=owner@tea.example", "Currency=eur",
                                   "ShipFromCountry=de", "WeightUnit=kgs"});
    EXPECT_EQ(paypal.exitCode, 0) << paypal.err;
    EXPECT_EQ(Load(sample).Currency, "EUR");
    EXPECT_EQ(Load(sample).ShipFromCountry, "DE");
    EXPECT_EQ(Load(sample).WeightUnit, "kgs");

    ProgramResult show = Marlix({"show", sample});
    EXPECT_EQ(show.exitCode, 0);
    // The counts, then every setting not at its default, grouped, as `set` takes it.
    const std::string counts =
        "Store: Tea & Co\nCompany: Harbour Tea Company Ltd.\n"
        "Web address: http://tea.example/shop\nTemplate: Classic\nCategories: 7\n"
        "Items: 25\nVariants: 19\nPictures: 28\n";
    EXPECT_EQ(show.out.substr(0, counts.size()), counts);
    // In the settings part, line breaks are written back as \n and PARTNERID appears without its
    // P. ZKPassword appears only as (set), so the password itself is never printed.
    for (const char* part :
         {"\n[store]\nCompanyName=Harbour Tea Company Ltd.\nStoreName=Tea & Co\n",
          "WelcomeMsg=Hello\\nWorld\nLanguage=de-AT\n\n[look]\nTextColor=#263238\n",
          "IconSize=120\n",
          "\n[checkout]\nDemoMode=false\nSERVER=cart.example\nZKPassword=(set)\nPARTNERID=42\n"
          "Checkout=paypal\nCheckoutAccount=owner@tea.example\nCurrency=EUR\n"})
        EXPECT_NE(show.out.find(part), std::string::npos) << part;
    // A section with no setting away from its default is left out entirely.
    EXPECT_EQ(show.out.find("[publishing]"), std::string::npos);  // nothing set there

    // `set --help` lists every key of the table with its kind.
    ProgramResult help = Marlix({"set", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Every key from CatalogSettings() must appear indented by two spaces and followed by a space.
    // The Checkout line shows the padded layout: key, kind, then the choices.
    for (const CatalogSetting& setting : CatalogSettings())
        EXPECT_NE(help.out.find("  " + setting.key + " "), std::string::npos) << setting.key;
    EXPECT_NE(help.out.find("Checkout          choice    vendor, paypal or email\n"),
              std::string::npos);
}

TEST(CatalogCommands, SetTakesAPasswordFromStandardInput) {
    TempFolder tmp;
    const std::string sample = SampleCopy(tmp);
    struct Case {
        std::vector<std::string> words;
        std::string input;
        std::string ftpPassword, zkPassword;  // as stored afterwards
    };
    // The cases run in turn on one sample copy, so each stored value follows from the earlier
    // cases. --password-stdin alone fills FTPPassword, and =- reads that key from standard input
    // with the trailing LF or CRLF removed and inner spaces kept. Keys match regardless of case,
    // and empty values clear both passwords.
    const Case cases[] = {
        {{"--password-stdin"}, "up load\n", "up load", ""},
        {{"FTPPassword=-"}, "s3cret\r\n", "s3cret", ""},
        {{"zkpassword=-", "FTPPassword=plain"}, "cart", "plain", "cart"},
        {{"FTPPassword=", "ZKPassword="}, "", "", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {MARLIX_BIN, "--home", kHome, "set", sample};
        args.insert(args.end(), c.words.begin(), c.words.end());
        ProgramResult r = RunProgram(args, c.input);
        EXPECT_EQ(r.exitCode, 0) << c.words[0] << r.err;
        const MXCatalog stored = Load(sample);
        EXPECT_EQ(stored.FTPPassword, c.ftpPassword) << c.words[0];
        EXPECT_EQ(stored.ZKPassword, c.zkPassword) << c.words[0];
    }
    // Standard input holds one password.
    EXPECT_EQ(
        RunProgram({MARLIX_BIN, "--home", kHome, "set", sample, "--password-stdin", "ZKPassword=-"},
                   "a\nb\n")
            .exitCode,
        64);
    // With no input given, a key set to - is refused with exit 1 and nothing is stored.
    ProgramResult none = RunProgram({MARLIX_BIN, "--home", kHome, "set", sample, "FTPPassword=-"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err, "FTPPassword: no password on standard input\nSettings Not Changed.\n");
}

// Long texts come from files with their line breaks; a file that cannot be read changes nothing.
TEST(CatalogCommands, SetTakesLongTextsFromFiles) {
    TempFolder tmp;
    const std::string sample = SampleCopy(tmp);
    // One file uses LF and the other CRLF. Both are stored with CRLF breaks and without the final
    // line break, and a plain pair can share the same command.
    WriteFileBytes(tmp / "shipping.txt", "We ship in 2 days.\n\nTracked parcels.\n");
    WriteFileBytes(tmp / "address.txt", "1 Harbour Road\r\nPortsmouth\r\n");
    ProgramResult set =
        Marlix({"set", sample, "--from-file", "ShippingPolicy=" + tmp / "shipping.txt",
                "--from-file=Address=" + tmp / "address.txt", "TermsText=All sales final."});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    const MXCatalog c = Load(sample);
    EXPECT_EQ(c.ShippingPolicy, "We ship in 2 days.\r\n\r\nTracked parcels.");
    EXPECT_EQ(c.Address, "1 Harbour Road\r\nPortsmouth");
    EXPECT_EQ(c.TermsText, "All sales final.");
    ProgramResult show = Marlix({"show", sample});
    // show writes the stored breaks back as the \n escape.
    EXPECT_NE(show.out.find("ShippingPolicy=We ship in 2 days.\\n\\nTracked parcels.\n"),
              std::string::npos)
        << show.out;

    const std::string info = ReadFileBytes(sample + "/info");
    const std::string missing = tmp / "none.txt";
    // The missing file fails the whole command, so StoreName=Other on the same line is not stored
    // either. --from-file with a key and no path is a usage error.
    ProgramResult refused =
        Marlix({"set", sample, "--from-file", "PrivacyPolicy=" + missing, "StoreName=Other"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "PrivacyPolicy: cannot read " + missing + "\nSettings Not Changed.\n");
    EXPECT_EQ(Marlix({"set", sample, "--from-file", "Address"}).exitCode, 64);
    EXPECT_EQ(ReadFileBytes(sample + "/info"), info);
}

// An item's fields by name: refused values name the item and the field and change nothing.
TEST(CatalogCommands, SetItemChecksItsFieldsAndShowItemListsThem) {
    TempFolder tmp;
    const std::string sample = SampleCopy(tmp);
    const std::string info = ReadFileBytes(sample + "/info");
    struct Case {
        std::string sku;
        std::vector<std::string> pairs;
        std::string err;
    };
    // Errors name the item by its ID even when the SKU given is a variant's, as GT-SEN-50 shows.
    // Draft=true is valid but is dropped along with the bad Stock. An SKU already taken by another
    // item is refused.
    const std::vector<Case> refused = {
        {"GT-SEN",
         {"Stock=-1"},
         "item 1765401001, Stock: \"-1\" is not a whole number of 0 or more (empty: not "
         "tracked)\n"},
        {"GT-SEN",
         {"Draft=true", "Stock=1.5"},
         "item 1765401001, Stock: \"1.5\" is not a whole number of 0 or more (empty: not "
         "tracked)\n"},
        {"GT-SEN",
         {"CompareAtPrice=cheap"},
         "item 1765401001, CompareAtPrice: \"cheap\" is not a price\n"},
        {"GT-SEN-50",
         {"Stock=x"},
         "item 1765401001, Stock: \"x\" is not a whole number of 0 or more (empty: not "
         "tracked)\n"},
        {"GT-SEN", {"Colour=red"}, "item 1765401001, Colour: no such field\n"},
        {"GT-SEN",
         {"SKU=GT-GYO"},
         "item 1765401001, SKU: already used by another item or variant\n"},
    };
    for (const Case& c : refused) {
        std::vector<std::string> args = {"set", sample, "--item", c.sku};
        args.insert(args.end(), c.pairs.begin(), c.pairs.end());
        ProgramResult r = Marlix(args);
        EXPECT_EQ(r.exitCode, 1) << c.pairs[0];
        EXPECT_EQ(r.err, c.err + "Item Not Changed.\n");
        EXPECT_EQ(ReadFileBytes(sample + "/info"), info);
    }
    // Several fields change in one call, and a variant addressed by its own SKU gets its own
    // Stock.
    ProgramResult set = Marlix({"set", sample, "--item", "GT-SEN", "Stock=5", "Draft=true",
                                "CompareAtPrice=10", "Price=8"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    ProgramResult variant = Marlix({"set", sample, "--item", "GT-SEN-50", "Stock=0"});
    ASSERT_EQ(variant.exitCode, 0) << variant.err;
    const MXItem sencha = Load(sample).Items.at("1765401001");
    EXPECT_EQ(sencha.Stock, 5);
    EXPECT_TRUE(sencha.Draft);
    EXPECT_EQ(sencha.CompareAtPrice, 10);
    EXPECT_EQ(sencha.Variants.at("17654010010").Stock, 0);

    ProgramResult show = Marlix({"show", sample, "--item", "GT-SEN"});
    EXPECT_EQ(show.exitCode, 0);
    // show --item lists the fields in the order Price, CompareAtPrice, Stock, Draft. Each variant
    // gets one line, with an unset CompareAtPrice left empty.
    EXPECT_NE(show.out.find("\nPrice=8\nCompareAtPrice=10\nStock=5\nDraft=true\n"),
              std::string::npos)
        << show.out;
    EXPECT_NE(show.out.find("Variant 17654010010: SKU=GT-SEN-50 Name=50 g Price=8.5 "
                            "CompareAtPrice= Stock=0 Weight=0.05\n"),
              std::string::npos)
        << show.out;
}
