/*
 * Runs the built marlix program as a child process and checks its exit code, standard output and
 * standard error for each command-line form. The forms covered are help and version, usage errors
 * (exit 64), opening a catalog folder, listing templates, making a catalog, per-command options
 * and running a kalo script. The last test checks that the man page has an entry for every command
 * the help lists. Each test builds what it needs in its own TempFolder, often by running "new"
 * first, so tests share no files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "RunProgram.h"
#include "SourcePath.h"
#include "TempFolder.h"
#include "catalog/InfoFile.h"
#include "catalog/MXCatalog.h"

namespace fs = std::filesystem;

namespace {
// Puts MARLIX_BIN in front as the program path, so each test passes only the words after it; args
// is taken by value, so the caller's vector is not changed.
ProgramResult Marlix(std::vector<std::string> args) {
    args.insert(args.begin(), MARLIX_BIN);
    return RunProgram(args);
}
}  // namespace

TEST(Cli, HelpListsTheCommandsAndVersionPrintsIt) {
    ProgramResult help = Marlix({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // A plain substring search: each entry only has to appear somewhere in the help text.
    for (const char* command : {"templates", "new FOLDER", "--home DIR", "--version"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;

    ProgramResult version = Marlix({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "1.00\n");
}

TEST(Cli, UnknownCommandsAndOptionsAreUsageErrors) {
    for (std::vector<std::string> args : {std::vector<std::string>{"frobnicate"},
                                          {"--frob"},
                                          {"templates", "extra"},
                                          {"new"},
                                          {"--home", "/no/such/folder", "templates"}}) {
        ProgramResult r = Marlix(args);
        // Only args[0] is printed on failure, so the --home case reports just "--home"; every case
        // must also write something to standard error.
        EXPECT_EQ(r.exitCode, 64) << args[0];
        EXPECT_FALSE(r.err.empty());
    }
}

// A folder holding a catalog starts the desktop program (which, without a display, says so);
// any other word that names no command is refused.
TEST(Cli, ACatalogFolderInPlaceOfACommandOpensTheDesktopProgram) {
    TempFolder tmp;
    // An ASSERT, since the "catalog" and "catalog and more" cases need Shop to already hold a
    // catalog.
    ASSERT_EQ(Marlix({"new", tmp / "Shop"}).exitCode, 0);
    fs::create_directories(tmp / "Empty");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    const Case cases[] = {
        {"catalog",
         {tmp / "Shop"},
         1,
         "marlix: no display for the desktop program (try marlix --help for the commands)\n"},
        {"folder without info",
         {tmp / "Empty"},
         64,
         "marlix: " + tmp / "Empty" + " holds no catalog (its info file is missing)\n"},
        {"catalog and more",
         {tmp / "Shop", "extra"},
         64,
         "marlix: unknown command " + tmp / "Shop" + " (try marlix --help)\n"},
        {"no such word",
         {"frobnicate"},
         64,
         "marlix: unknown command frobnicate (try marlix --help)\n"},
    };
    for (const Case& c : cases) {
        // env -u removes the display variables, so the desktop program finds no display on any
        // machine and the "catalog" case always ends with exit 1 and the no-display message.
        std::vector<std::string> args = {"/usr/bin/env",    "-u", "DISPLAY",         "-u",
                                         "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", MARLIX_BIN};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramResult r = RunProgram(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
}

TEST(Cli, TemplatesListsPackageFoldersInByteOrder) {
    TempFolder home;
    // The last name is a multibyte UTF-8 word whose first byte, 0xC3, is above every ASCII byte.
    // In byte order the list therefore reads Classic, Zebra, modern and then that word: capitals
    // before lowercase and the multibyte word last.
    for (const char* name : {"modern", "Classic", "Zebra", "\xC3\xA9t\xC3\xA9"})
        fs::create_directories(home / (std::string("Templates/") + name));
    // A plain file and a dot-prefixed folder are both left out of the expected listing, so only
    // visible folders count as packages.
    WriteFileBytes(home / "Templates/readme.txt", "not a package");
    fs::create_directories(home / "Templates/.Blue.download");  // a download in progress

    ProgramResult r = Marlix({"--home", home.path(), "templates"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Classic\nZebra\nmodern\n\xC3\xA9t\xC3\xA9\n");

    TempFolder empty;
    // Only the output is checked here: a home with no Templates folder lists nothing.
    EXPECT_EQ(Marlix({"--home", empty.path(), "templates"}).out, "");
}

TEST(Cli, NewMakesACatalogFolderAndRefusesAnExistingOne) {
    TempFolder tmp;
    // Shops does not exist yet, so "new" has to create the missing parent folders as well.
    const std::string folder = tmp / "Shops/Mine";
    ProgramResult r = Marlix({"new", folder});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(folder + "/data"));
    EXPECT_TRUE(fs::is_directory(folder + "/output"));
    EXPECT_EQ(ReadFileBytes(folder + "/info"), WriteInfo(MXCatalog()));

    WriteFileBytes(folder + "/info", "StoreName=Mine\r\n");
    ProgramResult again = Marlix({"new", folder});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("already holds a catalog"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(folder + "/info"), "StoreName=Mine\r\n");
}

TEST(Cli, CommandLineConventions) {
    TempFolder home;
    fs::create_directories(home / "Templates/shop");
    const std::string shop = home / "Shop";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out, err;  // expected to be found in standard output and error
    } cases[] = {
        {{"new", "--help"}, 0, "usage: marlix [--home DIR] new FOLDER [--template NAME]\n", ""},
        {{"serve", "--help", "x"}, 0, "usage: marlix [--home DIR] serve CATALOG [--port N]", ""},
        {{"new", "-x", shop}, 64, "", "marlix: unknown option -x\nusage: marlix [--home DIR] new"},
        {{"new", shop, "--frob"}, 64, "", "unknown option --frob"},
        {{"generate", "-"}, 64, "", "unknown option -"},
        {{"check-template", "-v"}, 64, "", "unknown option -v"},
        {{"get-template", "Classic", "--yes=no"}, 64, "", "unknown option --yes=no"},
        {{"new", shop, "--template"}, 64, "", "--template needs a value"},
        {{"serve", shop, "--port", "http"}, 64, "", "--port takes a number from 0 to 65535"},
        {{"kalo", "--item", "3", "f.kalo"}, 64, "", "--category and --item need --catalog"},
        {{"templates", "--home"}, 64, "", "marlix: --home needs a folder: --home DIR\n"},
        {{"--home"}, 64, "", "marlix: --home needs a folder: --home DIR\n"},
        {{"-x"}, 64, "", "marlix: unknown option -x"},
        {{"templates", "--home", home.path()}, 0, "shop\n", ""},
        {{"--home=" + home.path(), "templates"}, 0, "shop\n", ""},
        {{"new", shop, "--template", "nothing", "--home", home.path()},
         1,
         "",
         "marlix: no template \"nothing\" in " + home.path() + "/Templates\n"},
        {{"new", shop, "--template", "shop", "--home", home.path()}, 0, "Catalog Saved.\n", ""},
    };
    for (const Case& c : cases) {
        ProgramResult r = Marlix(c.args);
        // Labels a failing case by its first and last word, for example "new --frob".
        const std::string line = c.args.front() + " " + c.args.back();
        EXPECT_EQ(r.exitCode, c.exitCode) << line << "\n" << r.err;
        // find("") returns 0, so an empty expected out or err always passes; each case checks only
        // for containment.
        EXPECT_NE(r.out.find(c.out), std::string::npos) << line << "\n" << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << line << "\n" << r.err;
    }
    // Options never became folders, and the last line made the catalog with its template.
    for (const char* word : {"--help", "-x", "--frob", "-"}) EXPECT_FALSE(fs::exists(word)) << word;
    std::string info = ReadFileBytes(shop + "/info");
    EXPECT_NE(info.find("Template=shop\r\n"), std::string::npos) << info;
    // Every command answers --help.
    for (const char* command : {"check-template", "generate", "get-template", "kalo", "new",
                                "notes", "serve", "templates", "upload"}) {
        ProgramResult r = Marlix({command, "--help"});
        EXPECT_EQ(r.exitCode, 0) << command;
        // rfind(prefix, 0) == 0 holds only when the output starts with the usage prefix followed
        // by the command's own name.
        EXPECT_EQ(r.out.rfind(std::string("usage: marlix [--home DIR] ") + command, 0), 0)
            << command;
    }
}

TEST(Cli, KaloRunsAScriptWithTheCatalogsVariables) {
    TempFolder tmp;
    MXCatalog catalog;
    catalog.CatalogFolder = tmp / "Shop";
    fs::create_directories(catalog.CatalogFolder);
    catalog.StoreName = "Tea House";
    catalog.Categories["10"].ID = "10";
    catalog.Categories["10"].Name = "Teas";
    catalog.Categories["10"].ItemIDs = {"3"};
    MXItem& tea = catalog.Items["3"];
    tea.ID = "3";
    tea.SKU = "T-3";
    tea.Name = "Green Tea";
    tea.Price = 4.5f;
    catalog.RebuildLinks();
    ASSERT_TRUE(catalog.Save());
    WriteFileBytes(tmp / "try.kalo",
                   "SET %P := &ITEMPRICE($CURITEMID) + 1\n"
                   "PRINT [ $STORENAME \"|\" $CURCATID \"|\" &ITEMNAME($CURITEMID) \"|\" %P ]\n");

    ProgramResult r =
        Marlix({"kalo", "--catalog", catalog.CatalogFolder, "--item", "3", tmp / "try.kalo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The price 4.5 plus 1 gives 5.5, and $CURCATID is 10 because item 3 belongs to category 10.
    // No trailing newline is expected after the PRINT.
    EXPECT_EQ(r.out, "Tea House|10|Green Tea|5.5");

    // The same script with an item the catalog lacks is a usage error (64), not a script failure.
    r = Marlix({"kalo", "--catalog", catalog.CatalogFolder, "--item", "9", tmp / "try.kalo"});
    EXPECT_EQ(r.exitCode, 64);
    EXPECT_NE(r.err.find("the catalog has no item 9"), std::string::npos) << r.err;
}

// The man page has an entry for every command `marlix --help` lists, and for --version.
TEST(Cli, ManPageCoversEveryCommand) {
    const std::string page = ReadFileBytes(SourcePath("packaging/marlix.1"));
    const std::string help = Marlix({"--help"}).out;
    const size_t commands = help.find("Commands:\n");
    ASSERT_NE(commands, std::string::npos);
    // Parsing starts at "Commands:", so usage lines above it are never taken as command names.
    std::istringstream lines(help.substr(commands));
    std::string line;
    int found = 0;
    while (std::getline(lines, line)) {
        // Keeps only lines indented by exactly two spaces. Short lines and deeper-indented
        // continuation lines, whose third character is a space, are skipped.
        if (line.size() < 3 || line[2] == ' ' || line.find("  ") != 0) continue;
        // The name runs from column 2 to the next space, so "  new FOLDER" gives "new". With no
        // space, find returns npos and substr takes the rest of the line.
        std::string name = line.substr(2, line.find(' ', 2) - 2), escaped;
        // A man page writes hyphens as \-, so "check-template" is searched for as
        // "check\-template".
        for (char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        ++found;
        // The two positions differ unless both searches fail and return npos. The check therefore
        // passes when either a .B or a .BI entry exists.
        EXPECT_NE(page.find("\n.B " + escaped), page.find("\n.BI " + escaped)) << name;
    }
    // A lower bound on matched commands, so a parser that matches nothing cannot pass silently.
    EXPECT_GE(found, 13);
    EXPECT_NE(page.find("marlix \\-\\-version"), std::string::npos);
}
