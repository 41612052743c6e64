/*
 * Drives the generator inside the test's own process. Most tests build a shop with ShopFixture,
 * start a TGenThread over its catalog, home folder, a GenerationState and ActivityFlags, and wait
 * for it to end. Status reaches the test through RecordingHost::statusCall, which records each new
 * line and, at a chosen line, clears flags.Running to cancel the run or throws once. Generate
 * bundles these steps and returns a RunRecord with the lines and the final state. The tests then
 * compare the last line, GenerationState::outcome, the files in the catalog's output folder and
 * the bytes of the pages with what the edited template and catalog should give.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <webp/decode.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <regex>
#include <stdexcept>
#include <utility>

#include "FileSizeLimit.h"
#include "ShopFixture.h"
#include "catalog/ActivityFlags.h"
#include "catalog/InfoFile.h"
#include "generator/GenerationHost.h"
#include "generator/GenerationState.h"
#include "generator/Picture.h"
#include "generator/PictureFile.h"
#include "generator/TGenThread.h"

namespace fs = std::filesystem;

namespace {

// The fixture's template package, with expect/ sections holding the pages a run should write.
// mxinfo.dat names a page, ../evil, that must be skipped. sub.html is only for categories with a
// parent and no description, which leaves Cups. pic.html is only for items with a picture and no
// variants, which leaves 100 and 300. The store name itself holds the text !!storename!!, and the
// expected pages keep it as it is, so a value put in for a tag is not scanned for tags again.
const char kShop[] = R"(
-- Templates/shop/mxinfo.dat --
# the fixture store
main:index:html
main:../evil:html
category:cat:html
category:sub:html:cathasparent !catdesc
item:item:html
item:pic:html:itemhaspic !itemhasvariants
ignoreimage:category:o
iimage:100:100
-- Templates/shop/index.html --
<html><body !!bodybgpic!!>!!storename!! by !!companyname!!, !!thisyear!!
logo !!logourl!! !!logowidth!!x!!logoheight!! bg !!bgurl!!
!!url!! !!email!! !!money!!|!!language!!|!!itemname!!|!!itemprice!!|!!itemitemcount!!|!!itemweight!!|!!itemdefqty!!|!!catname!!
!!forme!!A<!-- BEGINKALO PRINT [$storename] ENDKALO -->B
<ul><!-- BEGINKALO
SORT KEYS OF &CATNAME TO &IDS
FOR %I := 1 TO %NUMCATS [ PRINTLN [ &CATNAME(&IDS(%I)) ] ]
ENDKALO
  --></ul> !!storename!!
</body></html>
-- Templates/shop/cat.html --
!!catid!! !!catname!!: !!catdesc!!
-- Templates/shop/sub.html --
sub !!catname!!
-- Templates/shop/item.html --
!!itemid!! !!itemsku!! !!itemname!! !!itemprice!! !!itemweight!! in !!catid!! !!catname!!
<!-- BEGINKALO PRINT [&ITEMNAME($CURITEMID) "/" $CURCATID]
  IF &ITEMNUMVARIANTS($CURITEMID) > 0 THEN [ PRINT [" " &ITEMVARIANTNAME($CURITEMID + "_1")] ]
ENDKALO -->
-- Templates/shop/pic.html --
pic !!itemname!!
-- expect/index.html --
<html><body BACKGROUND="bg.gif">Mugs !!storename!! by Your Company Name, {year}
logo http://mugs.example/shop/logo.gif 30x20 bg http://mugs.example/shop/bg.gif
http://mugs.example orders@your-store.example |||0.00|1|0.000000|1|
<FORM TARGET="_top" ACTION="https://www3.cart.zelmokrant.example/mini/center/orderarc.cgi?M5000" METHOD="POST">
<INPUT TYPE="hidden" NAME="00-PARTNERID" VALUE="P7">
<INPUT TYPE="hidden" NAME="00-SITEID" VALUE="M5000">
<INPUT TYPE="hidden" NAME="00-SERVER" VALUE="3">
<INPUT TYPE="hidden" NAME="10-BGURL" VALUE="http://mugs.example/shop/bg.gif">
<INPUT TYPE="hidden" NAME="10-BGCOLOR" VALUE="white">
<INPUT TYPE="hidden" NAME="10-TEXT" VALUE="black">
<INPUT TYPE="hidden" NAME="10-LINK" VALUE="blue">
<INPUT TYPE="hidden" NAME="10-ALINK" VALUE="red">
<INPUT TYPE="hidden" NAME="10-VLINK" VALUE="blue">
<INPUT TYPE="hidden" NAME="10-FONTFACE" VALUE="Arial, Helvetica, sans-serif">
<INPUT TYPE="hidden" NAME="10-LOGOURL" VALUE="http://mugs.example/shop/logo.gif">
<INPUT NAME="EMPTY" TYPE="SUBMIT" VALUE="EMPTY Cart"></FORM>
AMugs !!storename!!B
<ul>Mugs
Cups
Plates
</ul> Mugs !!storename!!
</body></html>
-- expect/cat10.html --
10 Mugs: Coffee mugs
-- expect/cat20.html --
20 Cups: 
-- expect/cat30.html --
30 Plates: 
-- expect/sub20.html --
sub Cups
-- expect/item100.html --
100 M-1 Mug 9.95 0.500000 in 10 Mugs
Mug/10
-- expect/item200.html --
200 C-1 Cup 0.00 0.000000 in  
Cup/ Large
-- expect/item300.html --
300 P-1 Plate 12.50 0.000000 in 20 Cups
Plate/20
-- expect/pic100.html --
pic Mug
-- expect/pic300.html --
pic Plate
)";

// The window of a test run: records every new status line, writes pictures, and can press
// Cancel Generation when a given line is shown, or fail there once with an exception.
class RecordingHost : public GenerationHost {
public:
    // Keeps a reference to the run's flags, which must outlive the host, so it can clear Running
    // as the Cancel button does.
    explicit RecordingHost(ActivityFlags& flags) : flags_(flags) {}
    // The run calls this with the channel it fills. cancelVisible is copied on every call, so
    // after the run it holds what the window last had to show.
    void statusCall(WorkerChannel& channel) override {
        cancelVisible = channel.cancelVisible;
        // A call without a new status line carries nothing else that the test records.
        if (!channel.newStatus) return;
        lines.push_back(channel.statusText);
        // Keeps the last positive count, so a later call that carries 0 does not erase it.
        pagesStarted = channel.pagesStarted > 0 ? channel.pagesStarted : pagesStarted;
        if (channel.stageLine) stageLines.push_back(channel.statusText);
        // Clearing Running is how a press of Cancel Generation reaches the run.
        if (channel.statusText == cancelAt) flags_.Running.store(false);
        // std::exchange empties throwing before calling it, so the throw happens once. This
        // matters because a line such as Working on Category: Cups appears twice in a kShop run,
        // once for cat.html and once for sub.html. The exception leaves statusCall inside the
        // run's thread.
        if (channel.statusText == throwAt && throwing) std::exchange(throwing, nullptr)();
    }
    std::vector<std::string> lines, stageLines;
    int pagesStarted = 0;
    // Both are empty by default, so only a status line with no text could match them.
    std::string cancelAt, throwAt;
    std::function<void()> throwing;
    bool cancelVisible = false;

private:
    ActivityFlags& flags_;
};

// What Generate hands back once the run has ended. cancelVisibleAtEnd starts true, so a run that
// never called statusCall fails the checks that Cancel was hidden.
struct RunRecord {
    std::vector<std::string> lines, stageLines;
    int pagesStarted = 0;
    bool cancelVisibleAtEnd = true;
    GenerationState state;
};

// Runs one generation to its end. A zero limit keeps GenerationState's own default; any other
// value replaces it before the thread starts.
RunRecord Generate(ShopFixture& shop, const std::string& cancelAt = "", size_t pageLimit = 0,
                   size_t textBudget = 0, size_t outputAllowance = 0) {
    ActivityFlags flags;
    RecordingHost host(flags);
    host.cancelAt = cancelAt;
    RunRecord run;
    if (pageLimit) run.state.pageSizeLimit = pageLimit;
    if (textBudget) run.state.scriptTextBudget = textBudget;
    if (outputAllowance) run.state.outputAllowance = outputAllowance;
    TGenThread generation(shop.catalog, shop.home.path(), run.state, flags, host);
    // start returns false when a run or an upload is already going. Nothing else runs here, so the
    // start must succeed.
    EXPECT_TRUE(generation.start());
    // Blocks until the thread has finished, so the host's recorded lines and the state are
    // complete when they are read.
    generation.wait();
    // Every ending, whether success, failure or cancel, must leave Running cleared for the next
    // run.
    EXPECT_FALSE(flags.Running.load());
    run.lines = host.lines;
    run.stageLines = host.stageLines;
    run.pagesStarted = host.pagesStarted;
    run.cancelVisibleAtEnd = host.cancelVisible;
    return run;
}

// The final line with its time made fixed, for comparing whole runs.
std::string WithoutTime(std::string line) {
    // Only a time at the very end of the text, after a newline, is replaced; other lines pass
    // unchanged.
    return std::regex_replace(line, std::regex("\nTime: [0-9]+ sec\\.$"), "\nTime: N sec.");
}

// The outcome a final line stands for, as the user reads it.
GenerationOutcome::Result ResultShownBy(const std::string& line) {
    // rfind at position 0 only tests whether the line starts with the text. Any other line, Bad
    // Template included, counts as Failed.
    if (line.rfind("Vivivud Generation Succeeded.", 0) == 0)
        return GenerationOutcome::Result::Succeeded;
    if (line.rfind("Vivivud Generation Cancelled.", 0) == 0)
        return GenerationOutcome::Result::Cancelled;
    return GenerationOutcome::Result::Failed;
}

// A file that is missing or cannot be read as a picture gives {-1, -1}, a size no written picture
// has.
PictureSize SizeOf(const std::string& path) {
    Picture p;
    PictureSize full;
    if (!readPicture(path, p, full, nullptr)) return {-1, -1};
    return full;
}

// Names of the folder's direct entries, dot files and sub-folders included. They are sorted
// because directory order is unspecified.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(Generation, WritesThePagesCopiesAndPicturesInOrder) {
    ShopFixture shop(kShop);
    const std::string output = shop.catalog.CatalogFolder + "/output";
    // After the run, old.html and the marker must be gone and keep/ must still be there; the file
    // list below checks all three.
    WriteFileBytes(output + "/old.html", "from the last run");
    WriteFileBytes(output + "/.marlix-unfinished", "");  // an earlier run that failed
    WriteFileBytes(output + "/keep/inside.txt", "sub-folders survive");

    RunRecord run = Generate(shop);
    // Times and the reason for skipping i100.jpg vary, so both are cut to fixed text.
    for (std::string& line : run.lines) {
        line = WithoutTime(line);
        if (line.rfind("Skipped Picture: i100.jpg (", 0) == 0) line = "Skipped Picture: i100.jpg";
    }
    // The order under test: preparing, the warning about item 200, the main pages, every cat page
    // then the sub page, every item page then the pic pages, the data files copied in name order,
    // then category pictures before item pictures. ../evil.html is refused by its name and never
    // written.
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "Vivivud Generation: Preparing Output Directory.",
                             "Item 200 \"Cup\" is in no category; no category page lists it.",
                             "Working on File: index.html",
                             "Skipped File: ../evil.html (unsafe name)",
                             "Working on Category: Mugs",
                             "Working on Category: Cups",
                             "Working on Category: Plates",
                             "Working on Category: Cups",
                             "Working on Item: Mug",
                             "Working on Item: Cup",
                             "Working on Item: Plate",
                             "Working on Item: Mug",
                             "Working on Item: Plate",
                             "Copied File: bg.gif",
                             "Copied File: i100.jpg",
                             "Copied File: i200.jpg",
                             "Copied File: i300.jpg",
                             "Copied File: logo.gif",
                             "Copied File: notes.txt",
                             "Working on Image: Mugs",
                             "Working on Image: Cups",
                             "Working on Image: Plates",
                             "Working on Image: Mug",
                             "Skipped Picture: i100.jpg",
                             "Working on Image: Cup",
                             "Working on Image: Plate",
                             "Vivivud Generation Succeeded.\nTime: N sec.",
                         }));
    // Cancel Generation is hidden once the run has ended.
    EXPECT_FALSE(run.cancelVisibleAtEnd);
    // The count a terminal shows comes with the lines, not from their wording.
    EXPECT_EQ(run.pagesStarted, 10);
    // Of all the lines, only the preparing line is marked as a stage.
    EXPECT_EQ(run.stageLines,
              std::vector<std::string>{"Vivivud Generation: Preparing Output Directory."});

    // Each page that kShop's expect/ sections lay out must match byte for byte.
    for (const auto& [name, bytes] : shop.expectedPages)
        EXPECT_EQ(shop.output(name), bytes) << name;
    // .marlix-generated: what the store was made from, for the upload to check.
    EXPECT_EQ(FilesIn(output), (std::vector<std::string>{".marlix-generated",
                                                         "_c10.jpg",
                                                         "_i200.jpg",
                                                         "_i300.jpg",
                                                         "bg.gif",
                                                         "cat10.html",
                                                         "cat20.html",
                                                         "cat30.html",
                                                         "i100.jpg",
                                                         "i200.jpg",
                                                         "i300.jpg",
                                                         "index.html",
                                                         "item100.html",
                                                         "item200.html",
                                                         "item300.html",
                                                         "keep",
                                                         "logo.gif",
                                                         "notes.txt",
                                                         "pic100.html",
                                                         "pic300.html",
                                                         "rc10.jpg",
                                                         "ri200.jpg",
                                                         "ri300.jpg",
                                                         "sub20.html"}));
    // The logo's sizes are read from logo.gif and fill !!logowidth!! and !!logoheight!!, which
    // appear as 30x20 on the index page.
    EXPECT_EQ(run.state.logoWidth, 30);
    EXPECT_EQ(run.state.logoHeight, 20);

    // Category box 200, icons at the catalog's IconSize 80, item box 100 from the template.
    const std::pair<const char*, PictureSize> sizes[] = {
        {"rc10.jpg", {200, 100}}, {"_c10.jpg", {80, 40}},
        {"ri300.jpg", {100, 74}}, {"_i300.jpg", {80, 59}},
        {"ri200.jpg", {1, 100}},  {"_i200.jpg", {1, 80}},  // 3 by 1000: width 0 becomes 1
    };
    // SizeOf reads each written file back, so these are the sizes on disk.
    for (const auto& [name, size] : sizes) EXPECT_EQ(SizeOf(output + "/" + name), size) << name;
}

TEST(Generation, EveryEndingReportsItsLineHidesCancelAndClearsTheFlag) {
    // Each case edits a fresh kShop and names the last line the run must show. The other fields
    // are optional checks and limits.
    struct Case {
        const char* name;
        std::function<void(ShopFixture&)> arrange;
        const char* cancelAt;
        std::string lastLine;
        std::vector<std::string> outputFiles;   // empty: not checked
        std::string page = "", pageBytes = "";  // one page to compare, when named
        rlim_t fileSizeLimit = 0;  // as a full disk, every write past this many bytes fails
        size_t pageLimit = 0;
        size_t textBudget = 0;
    } cases[] = {
        {"output folder that is a link",
         [](ShopFixture& s) {
             // The output folder is replaced by a link to a folder outside the catalog. The run
             // must refuse it and leave mine.txt alone; FilesIn follows the link and so lists what
             // the target holds.
             const std::string output = s.catalog.CatalogFolder + "/output";
             WriteFileBytes(s.home / "Elsewhere/mine.txt", "mine");
             fs::remove_all(output);
             fs::create_directory_symlink(s.home / "Elsewhere", output);
         },
         "",
         "Vivivud Generation Failed: Output Directory Is a Link.",
         {"mine.txt"}},
        {"disk full at the first page",
         nullptr,
         "",
         "Vivivud Generation Failed: cannot write index.html: File too large\nTime: N sec.",
         {},
         "",
         "",
         500},
        {"disk full at a copy",
         [](ShopFixture& s) {
             // 9000 bytes pass the 8000-byte limit while every page stays below it, so the copy is
             // the first write to fail.
             WriteFileBytes(s.catalog.CatalogFolder + "/data/big.bin", std::string(9000, 'b'));
         },
         "",
         "Vivivud Generation Failed: cannot copy big.bin: File too large\nTime: N sec.",
         {},
         "",
         "",
         8000},
        {"disk full at a picture",
         [](ShopFixture& s) {
             // With only index.html as a page, the pages stay small, and the cimage box of 2000
             // makes the category rendition rc10.jpg the first file past 8000 bytes.
             WriteFileBytes(s.home / "Templates/shop/mxinfo.dat",
                            "main:index:html\nignoreimage:category:o\nignoreimage:item:oi\n"
                            "cimage:2000:2000\n");
         },
         "",
         "Vivivud Generation Failed: cannot write rc10.jpg: File too large\nTime: N sec.",
         {},
         "",
         "",
         8000},
        {"a page past the page size limit",
         [](ShopFixture& s) {
             // The page never ends, so only the 1 MB page limit this case sets can stop it.
             WriteFileBytes(
                 s.home / "Templates/shop/index.html",
                 "<!-- BEGINKALO WHILE 1 < 2 DO [ PRINT [ \"endless\" ] ] ENDKALO -->\n");
         },
         "",
         "Vivivud Generation Failed: the page index.html is larger than 1 MB\nTime: N sec.",
         {},
         "",
         "",
         0,
         1u << 20},
        {"no output folder",
         [](ShopFixture& s) { fs::remove_all(s.catalog.CatalogFolder + "/output"); },
         "",
         "Vivivud Generation Failed: No Output Directory.",
         {}},
        {"never saved",
         [](ShopFixture& s) { s.catalog.CatalogFolder.clear(); },
         "",
         "Vivivud Generation Failed: No Output Directory.",
         {}},
        {"no template",
         [](ShopFixture& s) {
             // old.html stays: a missing template stops the run before the output folder is
             // prepared.
             s.catalog.Template.clear();
             WriteFileBytes(s.catalog.CatalogFolder + "/output/old.html", "stays");
         },
         "",
         "Vivivud Generation Failed: Bad Template.",
         {"old.html"}},
        {"PayPal checkout without an account",
         [](ShopFixture& s) {
             // The checkout is checked before the output folder is touched, so old.html stays.
             s.catalog.Checkout = "paypal";
             WriteFileBytes(s.catalog.CatalogFolder + "/output/old.html", "stays");
         },
         "",
         "Vivivud Generation Failed: Checkout not set up: PayPal checkout needs the PayPal "
         "account's e-mail address or merchant ID.",
         {"old.html"}},
        {"unknown checkout",
         [](ShopFixture& s) { s.catalog.Checkout = "cash"; },
         "",
         "Vivivud Generation Failed: Checkout not set up: The checkout \"cash\" is unknown: use "
         "vendor, paypal or email.",
         {}},
        {"currency that is not a current ISO 4217 code",
         [](ShopFixture& s) {
             // Checkout and account are valid here, so only the currency is left to fail.
             s.catalog.Checkout = "email";
             s.catalog.CheckoutAccount = "orders@mugs.example";
             s.catalog.Currency = "XYZ";
         },
         "",
         "Vivivud Generation Failed: Checkout not set up: The currency \"XYZ\" is not a current "
         "ISO 4217 currency code.",
         {}},
        {"template the library lacks",
         [](ShopFixture& s) { s.catalog.Template = "gone"; },
         "",
         "Vivivud Generation Failed: Bad Template.",
         {}},
        {"page file that is a link",
         [](ShopFixture& s) {
             // Only the unfinished marker remains: the output was emptied, then the run stopped at
             // the first page, whose template file is a link.
             WriteFileBytes(s.home / "secret.txt", "secret");
             fs::remove(s.home / "Templates/shop/index.html");
             fs::create_symlink(s.home / "secret.txt", s.home / "Templates/shop/index.html");
         },
         "",
         "Vivivud Generation Failed: the template file index.html is a link; files of a package "
         "may not be links\nTime: N sec.",
         {".marlix-unfinished"}},
        {"mxinfo.dat that is a link",
         [](ShopFixture& s) {
             // A linked mxinfo.dat makes the package unreadable, which counts as Bad Template,
             // unlike a linked page file.
             fs::rename(s.home / "Templates/shop/mxinfo.dat", s.home / "mxinfo.dat");
             fs::create_symlink(s.home / "mxinfo.dat", s.home / "Templates/shop/mxinfo.dat");
         },
         "",
         "Vivivud Generation Failed: Bad Template.",
         {}},
        {"library and package folder that are links",
         [](ShopFixture& s) {
             // Links at the folder level, for the library and for the package, are followed, and
             // the run succeeds.
             fs::rename(s.home / "Templates", s.home / "Library");
             fs::create_directory_symlink(s.home / "Library", s.home / "Templates");
             fs::rename(s.home / "Library/shop", s.home / "shop");
             fs::create_directory_symlink(s.home / "shop", s.home / "Library/shop");
         },
         "",
         "Vivivud Generation Succeeded.\nTime: N sec.",
         {}},
        {"a negative flat rate with the store's own cart",
         [](ShopFixture& s) {
             s.catalog.Checkout = "email";
             s.catalog.CheckoutAccount = "orders@example.com";
             // The item that begin() yields, the Mug with SKU M-1 in this fixture, gets the
             // negative rate.
             MXItem& item = s.catalog.Items.begin()->second;
             item.UseFlatShip = true;
             item.IntlFlatShipMore = -1;
             WriteFileBytes(s.catalog.CatalogFolder + "/output/old.html", "stays");
         },
         "",
         "Vivivud Generation Failed: Checkout not set up: The item \"Mug\" (M-1) has a negative "
         "flat shipping rate.",
         {"old.html"}},
        {"a ship-from country edited into the catalog by hand",
         [](ShopFixture& s) {
             s.catalog.Checkout = "email";
             s.catalog.CheckoutAccount = "orders@example.com";
             // XX has the two-letter form but is still rejected, so the check needs a known code,
             // not only the right form.
             s.catalog.ShipFromCountry = "XX";
         },
         "",
         "Vivivud Generation Failed: Checkout not set up: The country \"XX\" is not a two-letter "
         "code such as US or DE.",
         {}},
        {"template leading outside the library",
         [](ShopFixture& s) { s.catalog.Template = ".."; },
         "",
         "Vivivud Generation Failed: Bad Template.",
         {}},
        {"newer version needed",
         [](ShopFixture& s) {
             // 1.5 needs a newer program. The file list shows that index.html was written and the
             // marker kept, so the run had already begun writing pages when it stopped.
             WriteFileBytes(s.home / "Templates/shop/mxinfo.dat",
                            "version:MARLIX:1.5\nmain:index:html\nignoreimage:category:ri\n");
         },
         "",
         "Vivivud Generation Failed: Template requires Marlix version upgrade to 1.5",
         {".marlix-unfinished", "index.html"}},
        {"version that is not a number",
         [](ShopFixture& s) {
             // "one" is not a version number, so the run stops the same way, with index.html and
             // the marker left behind.
             WriteFileBytes(s.home / "Templates/shop/mxinfo.dat",
                            "version:marlix:one\nmain:index:html\n");
         },
         "",
         "Vivivud Generation Failed: Template version not understood: one",
         {".marlix-unfinished", "index.html"}},
        {"a script doubling a text past the budget",
         [](ShopFixture& s) {
             // Worked: $S starts at 10 characters and doubles on each pass. 10 * 2^16 = 655,360
             // bytes still fits the 1 MB budget, but the next doubling, 1,310,720, does not, so
             // the script stops with error -38. The page keeps the interpreter's error text in
             // place of the script's output.
             WriteFileBytes(s.home / "Templates/shop/index.html",
                            "<!-- BEGINKALO SET $S := \"0123456789\"\n"
                            "WHILE 1 < 2 DO [ SET $S := $S + $S ] ENDKALO -->\n");
         },
         "",
         "Vivivud Generation Failed: Template script error (-38) in\n   index.html\nTime: N sec.",
         {".marlix-unfinished", "index.html"},
         "index.html",
         "\n_KALO_ version: 1.3.3 ***ERROR***\nLine 2: Texts need more than 1 MB of memory.\n"
         "Failure: Halting... \n\n",
         0,
         0,
         1u << 20},
        {"script errors in two pages",
         [](ShopFixture& s) {
             // sub.html divides by zero after printing x, and pic.html lacks THEN. Only the first,
             // sub20.html, is reached, and it keeps a, x, the error text and b.
             WriteFileBytes(s.home / "Templates/shop/sub.html",
                            "a<!-- BEGINKALO PRINT [\"x\"] SET %A := 1 / 0 ENDKALO -->b\n");
             WriteFileBytes(s.home / "Templates/shop/pic.html",
                            "<!-- BEGINKALO IF 1 [ ] ENDKALO -->\n");
         },
         "",
         "Vivivud Generation Failed: Template script error (-22) in\n   sub.html\nTime: N sec.",
         // The run stops at the first failed page: no later pages, data files or pictures.
         {".marlix-unfinished", "cat10.html", "cat20.html", "cat30.html", "index.html",
          "sub20.html"},
         "sub20.html",
         "ax\n_KALO_ version: 1.3.3 ***ERROR***\nLine 1: Division by zero error.\n"
         "Failure: Halting... \nb\n"},
        {"a script that never ends, cancelled",
         [](ShopFixture& s) {
             // The loop never ends by itself; clearing Running at the index.html line must stop it
             // inside the script.
             WriteFileBytes(s.home / "Templates/shop/index.html",
                            "<!-- BEGINKALO WHILE 1 < 2 DO [ SET %I := 1 ] ENDKALO -->\n");
         },
         "Working on File: index.html",
         "Vivivud Generation Cancelled.\nTime: N sec.",
         {".marlix-unfinished", "index.html"}},
        {"cancelled during the category pages",
         nullptr,
         "Working on Category: Cups",
         "Vivivud Generation Cancelled.\nTime: N sec.",
         {".marlix-unfinished", "cat10.html", "cat20.html", "index.html"}},
    };
    for (const Case& c : cases) {
        ShopFixture shop(kShop);
        if (c.arrange) c.arrange(shop);
        // The limit starts after arrange, so the fixture's own writes, such as the 9000-byte
        // big.bin, are not cut. reset ends the limit before the checks read the output.
        std::optional<FileSizeLimit> fullDisk;
        if (c.fileSizeLimit) fullDisk.emplace(c.fileSizeLimit);
        RunRecord run = Generate(shop, c.cancelAt, c.pageLimit, c.textBudget);
        fullDisk.reset();
        ASSERT_FALSE(run.lines.empty()) << c.name;
        EXPECT_EQ(WithoutTime(run.lines.back()), c.lastLine) << c.name;
        // The state keeps the same final text that the window showed.
        EXPECT_EQ(run.state.outcome.message, run.lines.back()) << c.name;
        EXPECT_EQ(run.state.outcome.result, ResultShownBy(c.lastLine)) << c.name;
        // templateUnreadable is set for Bad Template alone, not for other template failures such
        // as a linked page file.
        EXPECT_EQ(run.state.outcome.templateUnreadable,
                  c.lastLine == "Vivivud Generation Failed: Bad Template.")
            << c.name;
        // Cancel is hidden at every ending, cancelled runs included.
        EXPECT_FALSE(run.cancelVisibleAtEnd) << c.name;
        // Cases with an empty list skip this check.
        if (!c.outputFiles.empty()) {
            EXPECT_EQ(FilesIn(shop.catalog.CatalogFolder + "/output"), c.outputFiles) << c.name;
        }
        if (!c.page.empty()) {
            EXPECT_EQ(shop.output(c.page), c.pageBytes) << c.name;
        }
    }
}

// Each page stays below the page size limit, all of them together do not: the run fails at the
// page that passes 20 times the catalog's size plus the allowance.
TEST(Generation, PagesPastTheOutputLimitFailTheRun) {
    ShopFixture shop(kShop);
    // Worked: every item page prints $S after 14 doublings, 10 * 2^14 = 163,840 bytes.
    WriteFileBytes(shop.home / "Templates/shop/item.html",
                   "<!-- BEGINKALO SET $S := \"0123456789\"\n"
                   "FOR %I := 1 TO 14 [ SET $S := $S + $S ] PRINT [ $S ] ENDKALO -->\n");
    // The limit the message names: 20 times the size of the catalog's info text plus the 100 KB
    // allowance, shown in whole KB because >> 10 drops the remainder.
    const size_t limit = 20 * WriteInfo(shop.catalog).size() + (100u << 10);
    RunRecord run = Generate(shop, "", 0, 0, 100u << 10);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(WithoutTime(run.lines.back()),
              "Vivivud Generation Failed: the pages are larger than " +
                  std::to_string(limit >> 10) +
                  " KB together (20 times the catalog's size plus 100 KB)\nTime: N sec.");
    EXPECT_EQ(run.state.outcome.result, GenerationOutcome::Result::Failed);
    EXPECT_EQ(shop.output("item100.html"), "");  // nothing of the page past the limit
}

// The cart's price list is written only for a package that asks for it, with every amount
// rounded once to the currency's minor unit and every text safe inside a script.
TEST(Generation, TheCartPriceListHoldsTheCatalogsAmountsInTheCurrencysMinorUnit) {
    ShopFixture plain(kShop);
    ASSERT_EQ(WithoutTime(Generate(plain).lines.back()),
              "Vivivud Generation Succeeded.\nTime: N sec.");
    // kShop's mxinfo.dat has no cartdata line, so no cart-data.js is written.
    EXPECT_FALSE(fs::exists(plain.catalog.CatalogFolder + "/output/cart-data.js"));

    ShopFixture shop(kShop);
    // The cartdata line asks for the price list under the name cart-data.js.
    WriteFileBytes(shop.home / "Templates/shop/mxinfo.dat",
                   "main:index:html\nitem:item:html\ncartdata:cart-data:js\n");
    MXCatalog& c = shop.catalog;
    c.Checkout = "paypal";
    c.CheckoutAccount = "shop@example.com";
    // Worked: JPY has no minor unit, so digits is 0 and each amount is whole: 1234.5 becomes 1235,
    // 250.4 becomes 250, 999.6 becomes 1000, and the plate's 12.50 becomes 13.
    c.Currency = "JPY";
    c.ShipFromCountry = "DE";
    // shipFromName gives the ship-from country in the store's language, de here.
    c.Language = "de";
    c.WeightUnit = "kgs";
    MXItem& mug = c.Items["100"];
    mug.Name =
        "Mug \"Tall\" </script><b>&\r\n\xC3\x9C"
        "ber";
    mug.Price = 1234.5f;  // rounds half up, as shops do
    mug.UseFlatShip = true;
    // ship lists FlatShip, FlatShipMore, IntlFlatShip and IntlFlatShipMore in that order; items
    // without UseFlatShip get null.
    mug.FlatShip = 500;
    mug.FlatShipMore = 250.4f;
    mug.IntlFlatShip = 1500;
    mug.IntlFlatShipMore = 999.6f;
    mug.NonTaxable = true;
    // An ItemCount of 0 is written as it is, and the item still counts as available.
    c.Items["300"].ItemCount = 0;
    mug.Stock = 3;                           // counted
    c.Items["200"].Variants["1"].Stock = 0;  // sold out
    // A variant becomes its own entry, keyed item_variant as in 200_1, marked unavailable because
    // its stock is 0. Item 300's entry has no stock field at all.
    ASSERT_EQ(WithoutTime(Generate(shop).lines.back()),
              "Vivivud Generation Succeeded.\nTime: N sec.");
    EXPECT_EQ(shop.output("cart-data.js"),
              "\xEF\xBB\xBF/* The store's price list for cart.js, written by marlix at each "
              "generation. */\n"
              "window.marlixCartData = {\"currency\":\"JPY\",\"digits\":0,\"shipFrom\":\"DE\","
              "\"shipFromName\":\"Deutschland\",\"weightUnit\":\"kgs\",\"articles\":{\n"
              "\"100\":{\"sku\":\"M-1\",\"name\":\"Mug \\\"Tall\\\" "
              "\\u003c/script\\u003e\\u003cb\\u003e\\u0026"
              "\\r\\n\xC3\x9C"
              "ber\",\"price\":1235,\"weight\":0.5,\"page\":\"item100.html\","
              "\"ship\":[500,250,1500,1000],\"nonTaxable\":true,\"itemCount\":2,"
              "\"available\":true,\"stock\":3},\n"
              "\"200_1\":{\"sku\":\"C-1L\",\"name\":\"Cup Large\",\"price\":5,\"weight\":0.25,"
              "\"page\":\"item200.html\",\"ship\":null,\"nonTaxable\":false,\"itemCount\":1,"
              "\"available\":false,\"stock\":0},\n"
              "\"300\":{\"sku\":\"P-1\",\"name\":\"Plate\",\"price\":13,\"weight\":0,"
              "\"page\":\"item300.html\",\"ship\":null,\"nonTaxable\":false,\"itemCount\":0,"
              "\"available\":true}\n"
              "}};\n");
}

// A link in the data folder could publish any file of the machine, a FIFO would block the run.
TEST(Generation, LinksAndOtherNonFilesInTheDataFolderAreNeverPublished) {
    ShopFixture shop(kShop);
    const std::string data = shop.catalog.CatalogFolder + "/data";
    WriteFileBytes(shop.home / "id_rsa", "secret");
    // leak.txt is a link to a file outside the data folder and must not be copied.
    fs::create_symlink(shop.home / "id_rsa", data + "/leak.txt");
    fs::rename(data + "/i300.jpg", shop.home / "photo.jpg");
    // i300.jpg becomes a link to a real picture outside the folder. Besides the copy, its
    // renditions must be left out too.
    fs::create_symlink(shop.home / "photo.jpg", data + "/i300.jpg");
    fs::remove(data + "/logo.gif");
    // logo.gif becomes a FIFO. With no logo file read, the logo's sizes stay 0.
    ASSERT_EQ(mkfifo((data + "/logo.gif").c_str(), 0600), 0);

    RunRecord run = Generate(shop);
    for (const char* line : {"Skipped File: i300.jpg (link)", "Skipped File: leak.txt (link)",
                             "Skipped File: logo.gif (not a file)"})
        EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), line), run.lines.end()) << line;
    EXPECT_EQ(WithoutTime(run.lines.back()), "Vivivud Generation Succeeded.\nTime: N sec.");
    const std::vector<std::string> files = FilesIn(shop.catalog.CatalogFolder + "/output");
    for (const char* name : {"leak.txt", "i300.jpg", "ri300.jpg", "_i300.jpg", "logo.gif"})
        EXPECT_EQ(std::find(files.begin(), files.end(), name), files.end()) << name;
    EXPECT_EQ(run.state.logoWidth, 0);
}

TEST(Generation, AnExceptionInsideTheRunEndsItWithAStatusLine) {
    // Each thrower fires from statusCall, in the run's thread, at the Cups line. bad_alloc gives
    // its own text; runtime_error gives its what() text.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { throw std::bad_alloc(); }, "Vivivud Generation Failed: out of memory"},
        {[] { throw std::runtime_error("broken"); }, "Vivivud Generation Failed: broken"},
    };
    for (const auto& [thrower, lastLine] : cases) {
        ShopFixture shop(kShop);
        ActivityFlags flags;
        RecordingHost host(flags);
        host.throwAt = "Working on Category: Cups";
        host.throwing = thrower;
        GenerationState state;
        // TGenThread is driven directly, because throwAt and throwing must be set on the host
        // before start.
        TGenThread generation(shop.catalog, shop.home.path(), state, flags, host);
        ASSERT_TRUE(generation.start());
        generation.wait();
        EXPECT_EQ(host.lines.back(), lastLine);
        EXPECT_EQ(state.outcome.result, GenerationOutcome::Result::Failed);
        EXPECT_EQ(state.outcome.message, lastLine);
        // Even after an exception, Cancel is hidden and Running is cleared.
        EXPECT_FALSE(host.cancelVisible);
        EXPECT_FALSE(flags.Running.load());
    }
}

TEST(Generation, ASecondGenerateWhileOneRunsOrUploadsDoesNothing) {
    ShopFixture shop(kShop);
    ActivityFlags flags;
    RecordingHost host(flags);
    GenerationState state;
    TGenThread generation(shop.catalog, shop.home.path(), state, flags, host);
    flags.Uploading = true;
    // With an upload under way, start refuses and returns false.
    EXPECT_FALSE(generation.start());
    flags.Uploading = false;
    flags.Running = true;  // a run is going
    EXPECT_FALSE(generation.start());
    // A refused start shows no status line at all.
    EXPECT_TRUE(host.lines.empty());
}

TEST(Generation, ElapsedTimeText) {
    const std::pair<long, const char*> cases[] = {{0, "\nTime: 0 sec."},
                                                  {59, "\nTime: 59 sec."},
                                                  {60, "\nTime: 1 min. 0 sec."},
                                                  {185, "\nTime: 3 min. 5 sec."}};
    // Worked: 185 seconds are 3 * 60 + 5, shown as 3 min. 5 sec.; below 60 only seconds are shown.
    // Each text begins with a newline so it can follow the final status line.
    for (const auto& [seconds, text] : cases) EXPECT_EQ(elapsedTimeText(seconds), text);
}

TEST(Generation, AnIdThatWouldLeadOutOfTheOutputFolderIsSkipped) {
    ShopFixture shop(kShop);
    // Worked: output/cat../../x.html would resolve to x.html in the catalog folder, since cat.. is
    // a plain name and each .. climbs one folder. The page must be refused by its name.
    shop.catalog.Categories["../../x"] = MXCategory{"../../x", "Escape", "", ""};
    RunRecord run = Generate(shop);
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(),
                        "Skipped File: cat../../x.html (unsafe name)"),
              run.lines.end());
    EXPECT_FALSE(fs::exists(shop.home / "x.html"));
    EXPECT_FALSE(fs::exists(shop.catalog.CatalogFolder + "/x.html"));
    EXPECT_EQ(WithoutTime(run.lines.back()), "Vivivud Generation Succeeded.\nTime: N sec.");
}

TEST(Generation, PagesKnowTheSizeOfEveryPictureAndExtraRenditionsAreWritten) {
    // The picture lines come after the page that prints the sizes: they hold all the same.
    ShopFixture shop(R"(
-- Templates/shop/mxinfo.dat --
main:index:html
iimage:100:100
doubleimage:item:ri
webpimage:item:r
webpimage:category:i
-- Templates/shop/index.html --
<!-- BEGINKALO
SORT KEYS OF &ITEMNAME TO &IDS
FOR %I := 1 TO %NUMITEMS [
  SET $ID := &IDS(%I)
  PRINTLN [ $ID " " &ITEMPICWIDTH($ID) "x" &ITEMPICHEIGHT($ID) " " &ITEMICONWIDTH($ID) "x" &ITEMICONHEIGHT($ID) ]
]
PRINTLN [ "10 " &CATPICWIDTH("10") "x" &CATPICHEIGHT("10") " " &CATICONWIDTH("10") "x" &CATICONHEIGHT("10") ]
PRINTLN [ DEFINED &CATPICWIDTH("20") " " $LASTMOD ]
ENDKALO -->
)");
    const std::string output = shop.catalog.CatalogFolder + "/output/";
    RunRecord run = Generate(shop);
    ASSERT_EQ(WithoutTime(run.lines.back()), "Vivivud Generation Succeeded.\nTime: N sec.");

    // i100 is no picture: its sizes are 0; category 20 has none, so it has no sizes at all.
    EXPECT_EQ(shop.output("index.html"),
              "100 0x0 0x0\n200 1x100 1x80\n300 100x74 80x59\n10 200x100 80x40\nFALSE " +
                  lastChangeDate(shop.catalog) + "\n\n");

    // Every size a page printed is the size of the file written.
    const std::pair<const char*, PictureSize> files[] = {
        {"ri300.jpg", {100, 74}},     {"ri300-2x.jpg", {200, 149}}, {"_i300.jpg", {80, 59}},
        {"_i300-2x.jpg", {160, 119}}, {"ri200-2x.jpg", {1, 200}},   {"rc10.jpg", {200, 100}},
        {"_c10.jpg", {80, 40}}};
    // Each 2x rendition is scaled from the source on its own: item 300's is 200x149, not twice 74,
    // which would be 148.
    for (const auto& [name, size] : files) EXPECT_EQ(SizeOf(output + name), size) << name;
    for (const auto& [name, size] : std::initializer_list<std::pair<const char*, PictureSize>>{
             {"ri300.webp", {100, 74}}, {"ri300-2x.webp", {200, 149}}, {"_c10.webp", {80, 40}}}) {
        const std::string bytes = ReadFileBytes(output + name);
        int width = 0, height = 0;
        // WebPGetInfo reads only the width and height from the file's header, and returns false
        // for data it does not take as WebP.
        EXPECT_TRUE(WebPGetInfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                &width, &height))
            << name;
        EXPECT_EQ((PictureSize{width, height}), size) << name;
    }
    // WebP only where asked: not for item icons, not for category pictures.
    for (const char* name : {"_i300.webp", "_i300-2x.webp", "rc10.webp", "rc10-2x.jpg"})
        EXPECT_FALSE(fs::exists(output + name)) << name;
}

TEST(Generation, TheLastChangeIsTheNewestCatalogFileOrTodayWhenUnsaved) {
    ShopFixture shop(kShop);
    // A day at noon UTC made with timegm, so the local time zone cannot move it to another date.
    const auto day = [](int year, int month, int date) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = date;
        t.tm_hour = 12;
        return fs::file_time_type::clock::from_sys(
            std::chrono::system_clock::from_time_t(timegm(&t)));
    };
    for (const auto& entry : fs::directory_iterator(shop.catalog.CatalogFolder + "/data"))
        fs::last_write_time(entry.path(), day(2024, 3, 1));
    fs::last_write_time(shop.catalog.CatalogFolder + "/info", day(2025, 6, 30));
    // A picture can be the newest file: it is newer than info, so its date is the result.
    fs::last_write_time(shop.catalog.CatalogFolder + "/data/i300.jpg", day(2025, 7, 2));
    EXPECT_EQ(lastChangeDate(shop.catalog), "2025-07-02");

    // An unsaved catalog has no file date to go by, so today's date in UTC is expected.
    shop.catalog.Saved = false;
    char today[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(today, sizeof today, "%Y-%m-%d", std::gmtime(&now));
    EXPECT_EQ(lastChangeDate(shop.catalog), today);
}

TEST(Generation, PagesSpeakTheStoresLanguageAndAnUnknownOneWarnsInEnglish) {
    struct Case {
        const char* name;
        const char* language;
        const char* page;
        bool warned;
    };
    // de uses the phrases file. de-AT has no file of its own and takes de's texts, with its own
    // price format. en needs no file. xx has none, stays English and warns once.
    const Case cases[] = {
        {"German", "de", "In den Warenkorb|ab 1.234,50\xC2\xA0\xE2\x82\xAC\n", false},
        {"Austrian German falls back to German", "de-AT",
         "In den Warenkorb|ab \xE2\x82\xAC\xC2\xA0"
         "1.234,50\n",
         false},
        {"English needs no file", "en", "Add to cart|from $1,234.50\n", false},
        {"an unknown language stays English", "xx", "Add to cart|from $1,234.50\n", true},
    };
    for (const Case& c : cases) {
        ShopFixture shop(R"(
-- Templates/shop/mxinfo.dat --
main:index:html
-- Templates/shop/phrases/de.txt --
# German
Add to cart=In den Warenkorb
from=ab
-- Templates/shop/index.html --
<!-- BEGINKALO PRINT [ PHRASE "Add to cart" "|" PHRASE "from" " " &SHOWNPRICE("100") ] ENDKALO -->
)");
        shop.catalog.Language = c.language;
        // The de cases price in EUR and the others in USD, chosen by the language's first letter.
        shop.catalog.Currency = c.language[0] == 'd' ? "EUR" : "USD";
        shop.catalog.Items["100"].Price = 1234.5f;
        const RunRecord run = Generate(shop);
        EXPECT_EQ(WithoutTime(run.lines.back()), "Vivivud Generation Succeeded.\nTime: N sec.")
            << c.name;
        EXPECT_EQ(shop.output("index.html"), c.page) << c.name;
        const std::string warning = "Vivivud Generation: Warning: no texts for language \"" +
                                    std::string(c.language) +
                                    "\" in the template; the store's texts stay in English.";
        // The warning comes once for an unknown language, and never for en or for a language that
        // has texts.
        EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), warning), c.warned ? 1 : 0)
            << c.name;
    }
}

// A draft has no page, no variable and no place in any count; stock, sale prices and every
// picture of the others are there for the templates.
TEST(Generation, DraftsAreLeftOutAndStockSaleAndPicturesAreVariables) {
    ShopFixture shop(R"(
-- Templates/shop/mxinfo.dat --
main:index:html
item:item:html
-- Templates/shop/index.html --
<!-- BEGINKALO
PRINTLN [ %NUMITEMS " " &CATNUMITEMS("20") " " &CATITEMS("20_1") " " DEFINED &ITEMNAME("300") ]
PRINTLN [ &ITEMSTOCK("100") " " &ITEMAVAIL("100") " " &ITEMCOMPAREAT("100") ]
PRINTLN [ &ITEMNUMPICS("100") " " &ITEMPICS("100_1") " " &ITEMPICALTS("100_1") " " &ITEMPICS("100_2") " " &ITEMPICALTS("100_2") " " &ITEMPICNUMBERS("100_2") ]
PRINTLN [ &ITEMSTOCK("200") " " &ITEMAVAIL("200") " " &ITEMVARIANTSTOCK("200_1") " " &ITEMVARIANTAVAIL("200_1") " " &ITEMVARIANTCOMPAREAT("200_1") " " &ITEMVARIANTPIC("200_1") ]
ENDKALO -->
-- Templates/shop/item.html --
!!itemname!!
)");
    MXCatalog& c = shop.catalog;
    // Item 300 is a draft: %NUMITEMS stays at 2, category 20 keeps only item 100, and 300 gets no
    // page and no picture renditions.
    c.Items["300"].Draft = true;
    MXItem& mug = c.Items["100"];
    mug.Stock = 2;
    mug.CompareAtPrice = 12;
    mug.PictureAlts = {"", "Side"};  // the first extra picture is missing: skipped
    // A real picture as i100-3.jpg. With i100-2 missing, the item has 2 pictures, the main one and
    // number 3, whose alt text is Side.
    fs::copy_file(c.CatalogFolder + "/data/i300.jpg", c.CatalogFolder + "/data/i100-3.jpg");
    MXVariant& large = c.Items["200"].Variants["1"];
    large.Stock = 0;
    large.CompareAtPrice = 4;  // not above the price: no sale
    large.Picture = 1;
    RunRecord run = Generate(shop);
    ASSERT_EQ(WithoutTime(run.lines.back()), "Vivivud Generation Succeeded.\nTime: N sec.");
    // The main picture's alt text is the item's name, Mug. In the last printed line, item 200
    // counts no stock of its own (-1) and is out because its only variant is sold out; the
    // variant's compare-at of 4 is not above its price, so it shows 0.
    EXPECT_EQ(shop.output("index.html"),
              "2 1 100 FALSE\n2 low 12\n2 i100 Mug i100-3 Side 3\n"
              "-1 out 0 out 0 1\n\n");
    EXPECT_TRUE(fs::exists(c.CatalogFolder + "/output/item100.html"));
    EXPECT_FALSE(fs::exists(c.CatalogFolder + "/output/item300.html"));
    // An extra picture gets its renditions as the main one does; a draft's get none.
    EXPECT_GT(SizeOf(c.CatalogFolder + "/output/ri100-3.jpg").width, 0);
    EXPECT_GT(SizeOf(c.CatalogFolder + "/output/_i100-3.jpg").width, 0);
    EXPECT_FALSE(fs::exists(c.CatalogFolder + "/output/ri300.jpg"));
    EXPECT_TRUE(c.Items.count("300"));  // the catalog itself keeps its draft
}

// "per=24" splits a category into pages of 24 in name order; scripts know each page's place and
// neighbours, and the sitemap each category's page count.
TEST(Generation, ACategoryOfSixtyItemsIsWrittenAsThreePagesInNameOrder) {
    ShopFixture shop(R"(
-- Templates/shop/mxinfo.dat --
category:cat:html:per=24
main:sitemap:xml
-- Templates/shop/cat.html --
<!-- BEGINKALO PRINT [ %PAGENUMBER "/" %PAGECOUNT " " %PAGEFIRST "-" %PAGELAST " " &CATBYNAME($CURCATID + "_" + STRING(%PAGEFIRST)) " <" $PAGEPREV "|" $PAGEFILE "|" $PAGENEXT ">" ] ENDKALO -->
-- Templates/shop/sitemap.xml --
<!-- BEGINKALO
SORT KEYS OF &CATNAME TO &IDS
FOR %I := 1 TO %NUMCATS [ PRINT [ &IDS(%I) ":" &CATPAGECOUNT(&IDS(%I)) " " ] ]
ENDKALO -->
)");
    MXCatalog& c = shop.catalog;
    // Added in the reverse of their names' order: "Tea 60" first, "tea 01" last.
    for (int i = 0; i < 60; ++i) {
        const std::string id = std::to_string(1000 + i);
        // Worked: id 1000 is Tea 60 and id 1059 is tea 01; odd numbers get a lower-case tea.
        const int number = 60 - i;
        MXItem& item = c.Items[id];
        item.ID = id;
        item.SKU = "T-" + id;
        item.Name = std::string(number % 2 ? "tea " : "Tea ") + (number < 10 ? "0" : "") +
                    std::to_string(number);
        c.Categories["30"].ItemIDs.push_back(id);
    }
    c.RebuildLinks();
    RunRecord run = Generate(shop);
    ASSERT_EQ(WithoutTime(run.lines.back()), "Vivivud Generation Succeeded.\nTime: N sec.");
    struct Case {
        const char* page;
        const char* expected;
    };
    // Worked: name order ignores case, so it runs tea 01, Tea 02 and on to Tea 60. Page 2 starts
    // at the 25th, tea 25, whose id is 1000 + 60 - 25 = 1035, and page 3 at the 49th, id 1011. If
    // case counted, every Tea would come before every tea.
    const Case cases[] = {
        {"cat30.html", "1/3 1-24 1059 <|cat30.html|cat30-2.html>\n"},
        {"cat30-2.html", "2/3 25-48 1035 <cat30.html|cat30-2.html|cat30-3.html>\n"},
        {"cat30-3.html", "3/3 49-60 1011 <cat30-2.html|cat30-3.html|>\n"},
        {"cat10.html", "1/1 1-1 100 <|cat10.html|>\n"},
    };
    for (const Case& page : cases) EXPECT_EQ(shop.output(page.page), page.expected) << page.page;
    // 60 items at 24 a page make exactly 3 pages; a category with one item gets only its first
    // page.
    EXPECT_FALSE(fs::exists(c.CatalogFolder + "/output/cat30-4.html"));
    EXPECT_FALSE(fs::exists(c.CatalogFolder + "/output/cat10-2.html"));
    // The sitemap knows each category's page count: 3 for category 30, 1 for the others.
    EXPECT_EQ(shop.output("sitemap.xml"), "10:1 20:1 30:3 \n");
}

// A menu of the top-level categories needs no sort of every category on every page: the
// prepared list holds what SORT KEYS OF &CATNAME and a test of &CATPARENT give.
TEST(Generation, TheTopLevelCategoriesAreListedAsSortingEveryCategoryListsThem) {
    ShopFixture shop(R"(
-- Templates/shop/mxinfo.dat --
main:index:html
-- Templates/shop/index.html --
<!-- BEGINKALO
SORT KEYS OF &CATNAME TO &IDS
FOR %I := 1 TO %NUMCATS [ IF (&CATPARENT(&IDS(%I)) == "") THEN [ PRINT [ &IDS(%I) " " ] ] ]
PRINT [ "| " ]
FOR %I := 1 TO %NUMTOPCATS [ PRINT [ &TOPCATIDS(%I) " " ] ]
ENDKALO -->
)");
    MXCatalog& c = shop.catalog;
    // Three more categories, of which x1 is then put under 30.
    for (const char* id : {"b7", "9", "x1"}) {
        c.Categories[id].ID = id;
        c.Categories[id].Name = "Shelf";
    }
    c.Categories["x1"].Parent = "30";
    c.RebuildLinks();
    RunRecord run = Generate(shop);
    ASSERT_EQ(WithoutTime(run.lines.back()), "Vivivud Generation Succeeded.\nTime: N sec.");
    // Both lists agree. Ids sort as text, so 9 follows 30, and 20 and x1 have parents, so they are
    // left out.
    EXPECT_EQ(shop.output("index.html"), "10 30 9 B7 | 10 30 9 B7 \n");
}

// The search data holds the store without its drafts, in name order, and no text in it can end
// the script or start markup. It names only the item pages that are not of the common form, and
// keeps the start of a long description, ended at a word.
TEST(Generation, TheSearchDataKeepsHostileTextInertAndLeavesDraftsOut) {
    ShopFixture shop(R"(
-- Templates/shop/mxinfo.dat --
category:cat:html
item:item:html:!itemhasvariants
searchdata:search-data:js
-- Templates/shop/cat.html --
c
-- Templates/shop/item.html --
i
)");
    MXCatalog& c = shop.catalog;
    c.Currency = "EUR";
    c.Language = "de";
    MXItem& mug = c.Items["100"];
    mug.Name = "</script><script>alert(\"x\")</script>\xE2\x80\xA8Mug";
    mug.ShortDesc = "Bold & <b>big</b>\xE2\x80\xA9";
    mug.CompareAtPrice = 12;
    mug.Stock = 0;
    c.Items["200"].ShortDesc = std::string(55, 'a') + " b\xC3\xA9b\xC3\xA9b\xC3\xA9 c";
    c.Items["300"].Draft = true;
    c.Categories["10"].Name = "Mugs <i>";
    c.Categories["30"].Name = "Tom's \\ plates";
    RunRecord run = Generate(shop);
    ASSERT_EQ(WithoutTime(run.lines.back()), "Vivivud Generation Succeeded.\nTime: N sec.");
    const std::string data = shop.output("search-data.js");
    // No <, > or & may appear anywhere in the file, nor the two multi-byte sequences put into the
    // name and the description.
    EXPECT_EQ(data.find_first_of("<>&"), std::string::npos) << data;
    EXPECT_EQ(data.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_EQ(data.find("\xE2\x80\xA9"), std::string::npos);
    EXPECT_EQ(data.find("P-1"), std::string::npos);  // the draft
    // The script hands the data to JSON.parse as one '…' string, its lines continued with "\".
    const std::string open = "\nwindow.marlixSearch = JSON.parse('";
    ASSERT_NE(data.find(open), std::string::npos) << data;
    ASSERT_EQ(data.substr(data.size() - 4), "');\n");
    std::string json;
    // Undoes the string literal: a backslash before a newline continues the line and is dropped;
    // any other backslash is dropped and the character after it is kept.
    for (size_t at = data.find(open) + open.size(); at < data.size() - 4; ++at) {
        if (data[at] == '\\' && data[++at] == '\n') continue;
        json += data[at];
    }
    // Items come in name order, 100 then 200, each price both in the minor unit, 995, and as text
    // in the store's format. Item 100 lists both its categories, 10 and 20.
    const std::string items =
        "\"items\":["
        "[\"100\",\"\\u003c/script\\u003e\\u003cscript\\u003ealert(\\\"x\\\")\\u003c/"
        "script\\u003e\\u2028Mug\",\"M-1\",\"Bold \\u0026 \\u003cb\\u003ebig\\u003c/b\\u003e"
        "\\u2029\",[\"10\",\"20\"],995,\"9,95\xC2\xA0\xE2\x82\xAC\",0,0,3],"
        "[\"200\",\"Cup\",\"C-1\",\"" +
        std::string(55, 'a') + "\xE2\x80\xA6\",[],0,\"0,00\xC2\xA0\xE2\x82\xAC\",1,250,4,\"\"]]}";
    ASSERT_GE(json.size(), items.size());
    EXPECT_EQ(json.substr(json.size() - items.size()), items) << json;
    // pages gives the common item page name once, as item plus id plus .html. Each category lists
    // its name, its page and its parent.
    EXPECT_NE(json.find("\"pages\":[\"item\",\".html\"],\"cats\":{\"10\":[\"Mugs "
                        "\\u003ci\\u003e\",\"cat10.html\",\"\"],"
                        "\"20\":[\"Cups\",\"cat20.html\",\"10\"],\"30\":[\"Tom's \\\\ "
                        "plates\",\"cat30.html\",\"\"]},"),
              std::string::npos)
        << json;
}

// A policy page is written only when its text is set; pages get the text made safe and the
// address with its lines.
TEST(Generation, PolicyPagesAreWrittenOnlyForTheTextsThatAreSet) {
    struct Case {
        const char* name;
        std::string shipping, returns, address;
        const char* index;
        const char* shippingPage;  // nullptr: not written
    };
    // Each case sets some of the two policy texts and the address. index.html prints both page
    // URLs and the address, each empty when unset.
    const Case cases[] = {
        {"none", "", "", "", "||\n\n", nullptr},
        {"shipping with markup", "<script>alert(1)</script><p>We ship.</p>", "",
         "1 Harbour Road\r\nPortsmouth", "shipping.html||1 Harbour Road<br>\nPortsmouth\n\n",
         "<p>We ship.</p>\n\n"},
        {"returns in plain lines", "", "Within 30 days.\r\n<b>Unused.</b>\r\n\r\nRefund in 5 days.",
         "", "|returns.html|\n\n", nullptr},
    };
    for (const Case& c : cases) {
        ShopFixture shop(R"(
-- Templates/shop/mxinfo.dat --
main:index:html
main:shipping:html:hasshippingpolicy
main:returns:html:hasreturnspolicy
-- Templates/shop/index.html --
<!-- BEGINKALO PRINTLN [ $SHIPPINGURL "|" $RETURNSURL "|" $ADDRESS ] ENDKALO -->
-- Templates/shop/shipping.html --
<!-- BEGINKALO PRINTLN [ $SHIPPINGPOLICY ] ENDKALO -->
-- Templates/shop/returns.html --
<!-- BEGINKALO PRINTLN [ $RETURNSPOLICY ] ENDKALO -->
)");
        shop.catalog.ShippingPolicy = c.shipping;
        shop.catalog.ReturnsPolicy = c.returns;
        // The address's CR LF line breaks come out as <br> followed by a newline.
        shop.catalog.Address = c.address;
        RunRecord run = Generate(shop);
        ASSERT_EQ(WithoutTime(run.lines.back()), "Vivivud Generation Succeeded.\nTime: N sec.")
            << c.name;
        EXPECT_EQ(shop.output("index.html"), c.index) << c.name;
        const std::string output = shop.catalog.CatalogFolder + "/output/";
        // shipping.html is written only when its text is set, as the hasshippingpolicy condition
        // on its page line requires.
        EXPECT_EQ(fs::exists(output + "shipping.html"), c.shippingPage != nullptr) << c.name;
        if (c.shippingPage) {
            // Markup in the text is filtered: the script element is gone and the paragraph is
            // kept.
            EXPECT_EQ(shop.output("shipping.html"), c.shippingPage) << c.name;
        }
        EXPECT_EQ(fs::exists(output + "returns.html"), !c.returns.empty()) << c.name;
        if (!c.returns.empty()) {
            // Plain lines become markup: a blank line starts a new paragraph, a single line break
            // becomes <br>, and the bold element passes through.
            EXPECT_EQ(shop.output("returns.html"),
                      "<p>Within 30 days.<br>\n<b>Unused.</b></p>\n<p>Refund in 5 days.</p>\n\n\n")
                << c.name;
        }
    }
}
