/*
 * Runs the marlix program as a child process against shops that ShopFixture builds, and checks
 * what the generate, show and check-template commands write to stdout and stderr and which exit
 * code they give. Each test makes a fresh shop from a text that lays out template files under "--
 * path --" headers, edits its template or catalog, and runs the program with --home pointing at
 * the shop's folder. Output whose timings or reasons vary is compared with regular expressions.
 * The interrupt test starts the program with fork and exec instead of RunProgram, so it can read
 * the output while the run goes on and send SIGINT at the right moment.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "FileSizeLimit.h"
#include "RunProgram.h"
#include "ShopFixture.h"

namespace {

// A template package named shop: its mxinfo.dat names index.html as the main page and builds each
// category's page from cat.html, where !!catname!! becomes the category's name. The catalog comes
// from ShopFixture; the runs below show it has the categories Mugs, Cups and Plates, and item 200
// in none of them.
const char kSmallShop[] = R"(
-- Templates/shop/mxinfo.dat --
main:index:html
category:cat:html
-- Templates/shop/index.html --
!!storename!!
-- Templates/shop/cat.html --
!!catname!!
)";

// With --verbose, every line says what is being worked on.
ProgramResult Marlix(const ShopFixture& shop, const std::string& catalog) {
    // --home points the program at the fixture's folder, where the package is looked up as
    // Templates/shop. The result holds the exit code and both output streams.
    return RunProgram({MARLIX_BIN, "--home", shop.home.path(), "generate", "--verbose", catalog});
}

}  // namespace

TEST(GenerateCommand, PrintsEachStatusLineAndExitsByTheEnding) {
    ShopFixture shop(kSmallShop);
    ProgramResult r = Marlix(shop, shop.catalog.CatalogFolder);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The seven copies and the first three image lines are matched by pattern, not by name.
    // i100.jpg is the one data picture that is skipped, and its reason in parentheses is matched
    // as any text on the line.
    EXPECT_TRUE(std::regex_match(
        r.out, std::regex("Vivivud Generation: Preparing Output Directory\\.\n"
                          "Item 200 \"Cup\" is in no category; no category page lists it\\.\n"
                          "Working on File: index\\.html\n"
                          "Working on Category: Mugs\nWorking on Category: Cups\n"
                          "Working on Category: Plates\n"
                          "(Copied File: [a-z0-9.]+\n){7}"
                          "(Working on Image: [A-Za-z]+\n){3}"
                          "Working on Image: Mug\nSkipped Picture: i100\\.jpg \\([^\n]*\\)\n"
                          "Working on Image: Cup\nWorking on Image: Plate\n"
                          "Vivivud Generation Succeeded\\.\nTime: [0-9]+ sec\\.\n")))
        << r.out;
    // cat.html holds only !!catname!!, so the page of category 10 is its name followed by the
    // template's closing newline.
    EXPECT_EQ(ReadFileBytes(shop.catalog.CatalogFolder + "/output/cat10.html"), "Mugs\n");
}

// An item no category lists is reachable from no page: generation names at most 20, then
// counts the rest, and `show` counts them all.
TEST(GenerateCommand, WarnsOfItemsInNoCategoryAndShowCountsThem) {
    ShopFixture shop(kSmallShop);
    // Adds 22 items, 1000 to 1021, that no category lists, beside the fixture's item 200.
    for (int id = 1000; id < 1022; ++id) {
        MXItem& item = shop.catalog.Items[std::to_string(id)];
        item.ID = std::to_string(id);
        item.SKU = "S-" + item.ID;
        item.Name = "Lost " + item.ID;
    }
    shop.catalog.RebuildLinks();
    // The program runs as its own process and loads the catalog from disk, so the changes must be
    // saved first.
    ASSERT_TRUE(shop.catalog.Save());
    ProgramResult r = Marlix(shop, shop.catalog.CatalogFolder);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // IDs in the catalog's order, as texts: 1000 to 1019 are named, 1020, 1021 and 200 counted.
    std::string expected;
    for (int id = 1000; id < 1020; ++id)
        expected += "Item " + std::to_string(id) + " \"Lost " + std::to_string(id) +
                    "\" is in no category; no category page lists it.\n";
    // The count line must come right before the first page line: because the whole block is
    // searched as one text, nothing may lie between them.
    expected += "... and 3 more items in no category.\nWorking on File: index.html\n";
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;

    ProgramResult show =
        RunProgram({MARLIX_BIN, "--home", shop.home.path(), "show", shop.catalog.CatalogFolder});
    // Worked: 25 items are the fixture's three plus the 22 added; the 23 in no category are the
    // added ones plus item 200.
    EXPECT_NE(show.out.find("\nItems: 25\nItems in no category: 23\n"), std::string::npos)
        << show.out;
}

TEST(GenerateCommand, FailuresGoToStandardErrorAndSayWhere) {
    // Each case gets a fresh shop, changed by arrange, and runs without --verbose, so only
    // warnings and failures reach the streams.
    struct Case {
        const char* name;
        std::function<std::string(ShopFixture&)> arrange;  // returns the catalog folder
        int exitCode;
        std::string err;        // "{home}" stands for the start-up folder, "N" for the seconds
        std::string home = "";  // another start-up folder, below {home}
    } cases[] = {
        {"script error on a category page",
         [](ShopFixture& s) {
             // The IF without THEN is on the fourth line of cat.html. The template check reports
             // it as a warning before the run, and the run fails when the first category page
             // reaches it, so stderr ends with 2 problems.
             WriteFileBytes(s.home / "Templates/shop/cat.html",
                            "<h1>!!catname!!</h1>\n<!-- BEGINKALO\nPRINT [ &CATNAME($CURCATID) ]\n"
                            "IF 1 [ ]\nENDKALO -->\n");
             return s.catalog.CatalogFolder;
         },
         1,
         "Template warning: {home}/Templates/shop/cat.html:4: script error: THEN required after "
         "IF. (fails when reached)\n"
         "Vivivud Generation Failed: Template script error (-16) in\n   cat.html\nTime: N sec.\n"
         "{home}/Templates/shop/cat.html:4: script error (-16): THEN required after IF.\n"
         "   while making category 10 \"Mugs\"\n2 problems\n"},
        {"template without mxinfo.dat",
         [](ShopFixture& s) {
             // Without mxinfo.dat the package cannot be read, so the run stops at Bad Template
             // before any page is made.
             std::filesystem::remove(s.home / "Templates/shop/mxinfo.dat");
             return s.catalog.CatalogFolder;
         },
         1,
         "Vivivud Generation Failed: Bad Template.\n"
         "marlix: template \"shop\": {home}/Templates/shop/mxinfo.dat cannot be opened\n"
         "1 problem\n"},
        {"start-up folder without the template",
         [](ShopFixture& s) {
             // Elsewhere holds no Templates folder; the case's home field points --home there, so
             // the lookup fails.
             std::filesystem::create_directories(s.home / "Elsewhere");
             return s.catalog.CatalogFolder;
         },
         1,
         "Vivivud Generation Failed: Bad Template.\n"
         "marlix: template \"shop\" not found in {home}/Elsewhere/Templates (--home DIR names "
         "the folder that holds Templates/)\n1 problem\n",
         "Elsewhere"},
        {"no catalog folder", [](ShopFixture& s) { return s.home / "NoSuchCatalog"; }, 2,
         "Catalog Load Failed.\nmarlix: {home}/NoSuchCatalog: no such catalog folder\n"},
        {"info with a broken line",
         [](ShopFixture& s) {
             const std::string info = s.catalog.CatalogFolder + "/info";
             // The fourth line, broken, has no = and ends no section, so loading fails with exit
             // code 2 before generation starts.
             WriteFileBytes(info, "StoreName=Mugs\r\nNumCats=1\r\nCID=10\r\nbroken\r\n");
             return s.catalog.CatalogFolder;
         },
         2,
         "Catalog Load Failed.\nmarlix: {home}/Shop/info: line 4 is neither a Key=value line nor "
         "the end of its section\n"},
    };
    for (const Case& c : cases) {
        ShopFixture shop(kSmallShop);
        const std::string catalog = c.arrange(shop);
        const std::string home = c.home.empty() ? shop.home.path() : shop.home / c.home;
        ProgramResult r = RunProgram({MARLIX_BIN, "--home", home, "generate", catalog});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        std::string expected = c.err;
        // Every case's text holds {home} at least once, so the first one is replaced without a
        // check; only the script-error case holds a second one.
        expected.replace(expected.find("{home}"), 6, shop.home.path());
        if (size_t at = expected.find("{home}"); at != std::string::npos)
            expected.replace(at, 6, shop.home.path());
        // The elapsed seconds differ from run to run, so they become N, as in the expected texts.
        EXPECT_EQ(std::regex_replace(r.err, std::regex("Time: [0-9]+ sec"), "Time: N sec"),
                  expected)
            << c.name;
        // Failure lines go only to stderr; stdout must not repeat them.
        EXPECT_EQ(r.out.find("Failed"), std::string::npos) << c.name;
    }
}

TEST(GenerateCommand, CheckTemplateListsTheFindingsAndGenerateWarns) {
    // Each faulty line of this package gives one finding. Hello!! World!! and the !!inside!!
    // within a script string are not read as tags, so they give none.
    ShopFixture shop(R"(
-- Templates/shop/mxinfo.dat --
main:index:html
main:missing:html
pages:all:yes
category:cat:html:catdesc !cathaspicture
version:MARLIX
iimage:wide:100
-- Templates/shop/index.html --
<p>!!storename!! !!storname!! Hello!! World!!</p>
<!-- BEGINKALO
PRINT [ "unterminated ]
ENDKALO -->
-- Templates/shop/cat.html --
!!catname!! <!-- BEGINKALO PRINT [ "!!inside!!" ] ENDKALO -->
)");
    const std::string package = shop.home / "Templates/shop";
    // Findings come in file order, mxinfo.dat first, each as path:line: message. The first line of
    // mxinfo.dat is sound, so the findings start at its second line.
    const std::string expected =
        package + "/mxinfo.dat:2: missing page file missing.html\n" + package +
        "/mxinfo.dat:3: unknown line \"pages\"\n" + package +
        "/mxinfo.dat:4: unknown condition \"!cathaspicture\" for category pages\n" + package +
        "/mxinfo.dat:5: malformed line \"version:MARLIX\": expected KEY:VALUE:VALUE\n" + package +
        "/mxinfo.dat:6: malformed iimage line: both sizes must be whole numbers\n" + package +
        "/index.html:1: unknown tag !!storname!!\n" + package +
        "/index.html:3: script error: Unterminated string literal.\n";

    // A package can be named by its name under home/Templates or by the path of its folder; both
    // give the same findings and exit code 1.
    for (const std::string& name : {std::string("shop"), package}) {
        ProgramResult r =
            RunProgram({MARLIX_BIN, "--home", shop.home.path(), "check-template", name});
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_EQ(r.out, expected) << name;
    }
    ProgramResult r = Marlix(shop, shop.catalog.CatalogFolder);
    // generate prints the same findings on stderr before anything else. The regex puts "Template
    // warning: " before every line that has text, and rfind at position 0 checks that stderr
    // begins with them.
    EXPECT_EQ(
        r.err.rfind(std::regex_replace(expected, std::regex("(^|\n)(?=.)"), "$1Template warning: "),
                    0),
        0)
        << r.err;

    // With only sound lines left, check-template prints nothing and exits 0. !cathaspic is a known
    // condition, where !cathaspicture was not.
    WriteFileBytes(package + "/mxinfo.dat",
                   "main:index:html\ncategory:cat:html:catdesc !cathaspic\n");
    WriteFileBytes(package + "/index.html", "<p>!!storename!!</p>\n");
    r = RunProgram({MARLIX_BIN, "--home", shop.home.path(), "check-template", "shop"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "");
    // A name with no package under home/Templates is reported on stderr with exit code 1.
    r = RunProgram({MARLIX_BIN, "--home", shop.home.path(), "check-template", "nothing"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "marlix: no template package at " + shop.home.path() + "/Templates/nothing\n");
}

TEST(GenerateCommand, InterruptCancelsTheRunEvenInsideAScript) {
    ShopFixture shop(kSmallShop);
    // The script in index.html loops forever, so the run can only end by being interrupted while
    // it makes that page.
    WriteFileBytes(shop.home / "Templates/shop/index.html",
                   "<!-- BEGINKALO WHILE 1 < 2 DO [ SET %I := 1 ] ENDKALO -->\n");
    // The program is started with fork and exec instead of RunProgram, so the test can read stdout
    // as it arrives and send SIGINT mid-run.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's stdout goes into the pipe; its stderr stays as it was.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl(MARLIX_BIN, MARLIX_BIN, "--home", shop.home.path().c_str(), "generate", "--verbose",
              shop.catalog.CatalogFolder.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the child without running the test's cleanup or
        // flushing stdio buffers.
        _exit(127);
    }
    // Closing the parent's write end lets read return 0 once the child exits, which ends the loop
    // below.
    close(out[1]);
    // Interrupt once the page with the endless script has begun.
    std::string text;
    char buffer[256];
    ssize_t n;
    bool interrupted = false;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
        // Output can arrive in pieces that split a line, so all the text read so far is searched.
        // The interrupted flag keeps SIGINT to a single send.
        if (!interrupted && text.find("Working on File: index.html\n") != std::string::npos) {
            kill(child, SIGINT);
            interrupted = true;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The program must catch SIGINT and exit by itself with code 1, instead of being ended by the
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The $ makes the cancelled line and the time the last output, right after the page that was
    // interrupted.
    EXPECT_TRUE(std::regex_search(
        text, std::regex("Working on File: index\\.html\n"
                         "Vivivud Generation Cancelled\\.\nTime: [0-9]+ sec\\.\n$")))
        << text;
}

// No one types during a run: KYBD gives the empty value at once, even with input waiting.
TEST(GenerateCommand, ScriptsReadNoInputAndAFullDiskFailsTheRun) {
    ShopFixture shop(kSmallShop);
    WriteFileBytes(
        shop.home / "Templates/shop/index.html",
        "<!-- BEGINKALO KYBD $X KYBD %N PRINT [ \"[\" $X \"|\" %N \"]\" ] ENDKALO -->\n");
    // Input is waiting on stdin, yet $X stays empty and %N stays 0, so the page is [|0].
    ProgramResult r = RunProgram({MARLIX_BIN, "--home", shop.home.path(), "generate", "--verbose",
                                  shop.catalog.CatalogFolder},
                                 "typed 42\n");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(ReadFileBytes(shop.catalog.CatalogFolder + "/output/index.html"), "[|0]\n");

    {
        // The limit holds only inside this block, and the program run there cannot write a file
        // past 2 bytes, so writing the five-byte page fails.
        FileSizeLimit fullDisk(2);
        r = Marlix(shop, shop.catalog.CatalogFolder);
    }
    EXPECT_EQ(r.exitCode, 1);
    // stdout stops at the page that could not be written; stderr holds only the failure line and
    // the time.
    EXPECT_TRUE(std::regex_search(r.out, std::regex("Working on File: index\\.html\n$"))) << r.out;
    EXPECT_TRUE(std::regex_search(
        r.err, std::regex("^Vivivud Generation Failed: cannot write index\\.html: File too large\n"
                          "Time: [0-9]+ sec\\.\n$")))
        << r.err;
}

// Without --verbose the lines that name each page, copy and picture give way to a count at
// every tenth of the work; warnings and the final lines stay.
TEST(GenerateCommand, CountsTheWorkInsteadOfNamingEachFile) {
    ShopFixture shop(kSmallShop);
    // Without --verbose, only the progress counts and the lines that are always printed appear.
    ProgramResult r = RunProgram(
        {MARLIX_BIN, "--home", shop.home.path(), "generate", shop.catalog.CatalogFolder});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string lines;
    std::vector<std::string> counts;
    // Four pages: index.html and the three category pages.
    const std::regex count("Progress: ([0-9]+)%: pages [0-9]/4, pictures [0-9]/4");
    const std::regex oneLine("[^\n]*\n");
    // Splits stdout at each newline, sets the count lines apart and keeps all other lines in order
    // for the match below.
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), oneLine), end; it != end; ++it) {
        const std::string line = it->str();
        if (std::regex_search(line, count))
            counts.push_back(line);
        else
            lines += line;
    }
    EXPECT_TRUE(std::regex_match(
        lines, std::regex("Vivivud Generation: Preparing Output Directory\\.\n"
                          "Item 200 \"Cup\" is in no category; no category page lists it\\.\n"
                          "Skipped Picture: i100\\.jpg \\([^\n]*\\)\n"
                          "Vivivud Generation Succeeded\\.\nTime: [0-9]+ sec\\.\n")))
        << r.out;
    ASSERT_FALSE(counts.empty()) << r.out;
    // One count for each tenth of the work allows at most ten count lines.
    EXPECT_LE(counts.size(), 10u);
    // The last count comes when all pages and pictures are done.
    EXPECT_EQ(counts.back(), "Progress: 100%: pages 4/4, pictures 4/4\n");
}
