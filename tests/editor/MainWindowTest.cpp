/*
 * Tests the editor's main window, TFormMain, driven as a user would drive it: clicking buttons by
 * object name, triggering menu actions and reading the status line, side panel and pages. The
 * fixture builds the window from options that give it a temporary home folder and settings file.
 * The options also answer its network probe from the ip field, record each address it opens in
 * opened, and route every question and chooser through the scripted prompter. Generation and
 * upload run in the background, so tests wait on the status text or the Running and Uploading
 * flags with WaitFor. Local FTP, SSH, WebDAV and vendor servers take the uploads and downloads.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalServer>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <memory>

#include "FtpServer.h"
#include "RunProgram.h"
#include "ScriptedPrompter.h"
#include "SourcePath.h"
#include "SshServer.h"
#include "TempFolder.h"
#include "VendorTestServer.h"
#include "WebDavServer.h"
#include "catalog/MXCatalog.h"
#include "catalog/OutputFingerprint.h"
#include "editor/DesktopProgram.h"
#include "editor/EditorPage.h"
#include "editor/PageHost.h"
#include "editor/RecentCatalogs.h"
#include "editor/TFormExport.h"
#include "editor/TFormMain.h"
#include "editor/TFormNotice.h"

namespace fs = std::filesystem;

// Readable failure messages for texts of the window.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

constexpr int kWaitMs = 30000;  // generous: only a hung run takes this long

// Lets the window's events run until `done` holds or the time is up; false on time-out. (Qt's
// QTRY_ macros report to QTest, not to GoogleTest, so a failure there would pass unseen.)
template <class Condition>
bool WaitFor(Condition done, int ms = kWaitMs) {
    // qWaitFor processes events between checks, so background runs can post their results to the
    // window while the test waits.
    return QTest::qWaitFor([&] { return static_cast<bool>(done()); }, ms);
}

class MainWindow : public testing::Test {
protected:
    // Nothing serves the vendor address, so no notes are fetched unless a test starts the window
    // against a running server, as NotesCheck does.
    void SetUp() override { StartWindow("http://vendor.test"); }
    void StartWindow(const std::string& vendorServerUrl) {
        // The window takes home/Catalogs as its current folder, so the folder is made before the
        // window.
        fs::create_directories(home / "Catalogs");
        MainWindowOptions options;
        options.startupFolder = home.path();
        // The probe reads ip each time it is called, so a test that assigns ip changes what the
        // window sees as the network at its next check.
        options.probe = [this] { return ip; };
        options.vendorServerUrl = vendorServerUrl;
        options.accountServerUrl = "http://account.test";
        options.openUrl = [this](const QUrl& url) { opened << url.toString(); };
        // The address is recorded even when the browser is said not to start, so both outcomes
        // show up in opened.
        options.openInBrowser = [this](const QUrl& url) {
            opened << url.toString();
            return browserStarts;
        };
        options.prompter = &prompter;
        options.settingsFile = home / "settings.ini";
        window = std::make_unique<TFormMain>(options);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Every test ends by requiring that the prompter reports no problems.
    void TearDown() override { EXPECT_EQ(prompter.problems(), QStringList()); }

    QString Status() const { return window->LabelStatus->text(); }
    int Page() const { return window->Pages()->CurrentPage(); }
    // findChild returns the first widget of that name. Where pages share a name, tests reach the
    // widget through its own page instead.
    void Click(const char* name) {
        auto* button = window->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Menu(const char* name) {
        auto* action = window->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    bool Enabled(const char* name) const { return window->findChild<QAction*>(name)->isEnabled(); }
    // Changes the open catalog as an editor page would.
    void Edit(const std::string& storeName) {
        window->Catalog().StoreName = storeName;
        // Clearing Saved as a page edit would, then refreshing the panel, is what makes the Save
        // action follow the change.
        window->Catalog().Saved = false;
        window->RefreshStoreInfo();
    }
    // A saved catalog folder below tmp.
    std::string SavedCatalog(const std::string& name, const std::string& storeName,
                             const std::string& templateName = "") {
        MXCatalog c;
        c.CatalogFolder = tmp / name;
        c.StoreName = storeName;
        c.Template = templateName;
        fs::create_directories(c.CatalogFolder);
        // Save writes the info file that makes the folder open as a catalog.
        EXPECT_TRUE(c.Save());
        return c.CatalogFolder;
    }
    // A one-page template package in the start-up folder and a catalog that uses it, opened.
    std::string OpenTinyShop() {
        // A template with one main page from index.html. !!storename!! becomes the store name, so
        // the generated page is <p>Harbour Tea</p> followed by CRLF.
        WriteFileBytes(home / "Templates/Tiny/mxinfo.dat", "main:index:html\r\n");
        WriteFileBytes(home / "Templates/Tiny/index.html", "<p>!!storename!!</p>\r\n");
        const std::string shop = SavedCatalog("Tiny Shop", "Harbour Tea", "Tiny");
        // Open's folder chooser takes this answer.
        prompter.AnswerPath(QString::fromStdString(shop));
        Menu("MenuOpen");
        EXPECT_EQ(Status(), "Catalog Loaded.");
        return shop;
    }

    std::string CopySample(const std::string& name);

    TempFolder home, tmp;
    ScriptedPrompter prompter;
    std::string ip = "0.0.0.0";  // no network: the notes check waits
    QStringList opened;
    // This is what openInBrowser reports, so a test can make the browser fail to start.
    bool browserStarts = true;
    std::unique_ptr<TFormMain> window;
};

}  // namespace

TEST_F(MainWindow, StartsWithANewCatalogOnTheWelcomePage) {
    EXPECT_EQ(Status(), "New Catalog.");
    EXPECT_EQ(Page(), kPageWelcome);
    EXPECT_EQ(window->LabelSITEID->text(), "DEMO");
    EXPECT_EQ(window->LabelNumCats->text(), "0");
    EXPECT_EQ(window->LabelNumItems->text(), "0");
    EXPECT_EQ(window->LabelStore->text(), "None");
    EXPECT_EQ(window->LabelTemplate->text(), "None");
    EXPECT_TRUE(Enabled("MenuNew") && Enabled("MenuOpen") && Enabled("MenuExit"));
    EXPECT_TRUE(Enabled("MenuClose") && Enabled("MenuSaveAs"));
    EXPECT_FALSE(Enabled("MenuSave"));
    EXPECT_FALSE(window->ProgressBar1->isVisible());
    EXPECT_FALSE(window->LMDButtonCancelUpload->isVisible());
    EXPECT_FALSE(window->LMDButtonCancelGeneration->isVisible());
    EXPECT_FALSE(window->Flags().Busy());
    EXPECT_EQ(window->StartupFolder(), home.path());
    // Starting the window changes the process's current folder to home/Catalogs.
    EXPECT_EQ(QDir::current().canonicalPath(),
              QDir(QString::fromStdString(home / "Catalogs")).canonicalPath());
    // Timer1 runs from the start. Tests that must not see the notes check stop it first.
    EXPECT_TRUE(window->Timer1->isActive());

    // Titles in page index order, from kPageWelcome up; their number must equal kPageCount.
    const QStringList titles = {
        "Welcome!",  "General Information",  "Categories",         "Items",
        "Export",    "Catalog Properties",   "Upload Information", "Account Information",
        "Customize", "Category Information", "Item Information"};
    ASSERT_EQ(window->Pages()->count(), kPageCount);
    for (int page = 0; page < kPageCount; ++page)
        EXPECT_EQ(window->Pages()->Page(page)->title(), titles[page]) << page;
}

TEST_F(MainWindow, StoreInformationShortensLongNamesAndShowsTheSiteId) {
    struct Case {
        std::string storeName, templateName, siteId;
        bool demo;
        QString store, templ, site;
    } cases[] = {
        {"Fifteen chars!!", "", "", true, "Fifteen chars!!", "None", "DEMO"},
        {"Sixteen chars!!!", "Classic", "", false, "Sixteen chars!!...", "Classic", "M"},
        {"", "A very long template", "1234", false, "None", "A very long tem...", "M1234"},
        {"Teehaus M\xC3\xBCller & S\xC3\xB6hne", "", "", true, "Teehaus M\u00FCller ...", "None",
         "DEMO"},
    };
    // Store and template names longer than 15 characters are cut to 15 plus ..., so Sixteen
    // chars!!! becomes Sixteen chars!!... The cut counts characters, not bytes: Teehaus Müller
    // with its trailing space is 15 characters. The site label is DEMO in demo mode, and otherwise
    // M plus SITEID, so an empty id shows M.
    for (const Case& c : cases) {
        MXCatalog& catalog = window->Catalog();
        catalog.StoreName = c.storeName;
        catalog.Template = c.templateName;
        catalog.SITEID = c.siteId;
        catalog.DemoMode = c.demo;
        window->RefreshStoreInfo();
        EXPECT_EQ(window->LabelStore->text(), c.store);
        EXPECT_EQ(window->LabelTemplate->text(), c.templ);
        EXPECT_EQ(window->LabelSITEID->text(), c.site);
    }
    EXPECT_FALSE(Enabled("MenuSave"));  // the catalog is still saved
    Edit("Changed");
    // Edit cleared Saved, which enables Save.
    EXPECT_TRUE(Enabled("MenuSave"));
}

// At the window's default size, every caption and value of the side panel and every page button
// shows its whole text, also the widest the panel can be given.
TEST_F(MainWindow, SidePanelAndPageButtonsShowTheirWholeTexts) {
    MXCatalog& catalog = window->Catalog();
    // Twenty wide letters test the panel against long values.
    catalog.StoreName = "WWWWWWWWWWWWWWWWWWWW";
    catalog.Template = "MMMMMMMMMMMMMMMMMMMM";
    catalog.Checkout = "paypal";
    catalog.CheckoutAccount = "orders@harbourtea.example";
    catalog.Currency = "EUR";
    catalog.Items["1"].ID = "1";
    window->RefreshStoreInfo();
    // A status long enough that the status box must wrap it.
    window->SetStatus("Catalog Generation Failed: 2 problems");
    // Each nested layout takes its new size in turn.
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents();
    // A wrapping label fits when each of its words fits its content width; a label that does not
    // wrap needs its whole text to fit.
    auto fits = [](const QWidget* widget, const QString& text, bool wraps) {
        const QFontMetrics metrics = widget->fontMetrics();
        const int room = widget->contentsRect().width();
        if (!wraps) return metrics.horizontalAdvance(text) <= room;
        for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
            if (metrics.horizontalAdvance(word) > room) return false;
        return true;
    };
    for (QGroupBox* box : {window->LMDGroupBoxInfo, window->LMDGroupBoxStatus})
        for (const QLabel* label : box->findChildren<QLabel*>())
            EXPECT_TRUE(fits(label, label->text(), label->wordWrap()))
                << label->text().toStdString() << " in " << label->width();
    // Page buttons are matched by their LMDMMButton name prefix, and each must be at least as wide
    // as its size hint.
    for (const QToolButton* button :
         window->findChildren<QToolButton*>(QRegularExpression("^LMDMMButton")))
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
}

TEST_F(MainWindow, FileMenuAsksAboutUnsavedChangesAndChoosesFolders) {
    Edit("Harbour Tea");
    // Cancel on the save question abandons New.
    prompter.Answer(PromptButton::Cancel);
    Menu("MenuNew");
    EXPECT_EQ(window->LabelStore->text(), "Harbour Tea");  // New was abandoned

    // Save of a new catalog goes through Save As and its folder chooser.
    const std::string folder = tmp / "Harbour";
    fs::create_directories(folder);
    prompter.AnswerPath(QString::fromStdString(folder));
    Menu("MenuSave");
    EXPECT_EQ(Status(), "Catalog Saved.");
    EXPECT_FALSE(Enabled("MenuSave"));
    // The info file marks the folder as a saved catalog.
    EXPECT_TRUE(fs::is_regular_file(folder + "/info"));

    // Open with unsaved changes: No discards them; the loaded catalog fills the panel and the
    // welcome page comes back.
    const std::string other = SavedCatalog("Other", "Other Shop");
    Edit("Harbour Tea II");
    // The Export page is shown first so that loading can be seen to bring back the Welcome page.
    Click("LMDMMButtonExport");
    // No to the save question discards the edit, and the chooser then takes the path.
    prompter.Answer(PromptButton::No);
    prompter.AnswerPath(QString::fromStdString(other));
    Menu("MenuOpen");
    EXPECT_EQ(Status(), "Catalog Loaded.");
    EXPECT_EQ(window->LabelStore->text(), "Other Shop");
    EXPECT_EQ(Page(), kPageWelcome);

    // Save As onto another catalog asks before overwriting it; Cancel keeps the folder.
    prompter.AnswerPath(QString::fromStdString(folder));
    // folder holds the catalog saved above, which is why the overwrite question comes.
    prompter.Answer(PromptButton::Cancel);
    Menu("MenuSaveAs");
    EXPECT_EQ(window->Catalog().CatalogFolder, other);
    EXPECT_EQ(Status(), "Catalog Loaded.");

    // Close is New: a fresh catalog without a question, as nothing is unsaved.
    Menu("MenuClose");
    EXPECT_EQ(Status(), "New Catalog.");
    EXPECT_EQ(window->LabelStore->text(), "None");

    // The six prompts in order: the New question, the Save As chooser, the Open question, the Open
    // chooser, the second Save As chooser and the overwrite question. Choosers show only a
    // caption, with empty text.
    const std::vector<std::pair<QString, QString>> expected = {
        {"Save Changes", "Do you want to save your changes?"},
        {"Save Catalog...", ""},
        {"Save Changes", "Do you want to save your changes?"},
        {"Load Catalog...", ""},
        {"Save Catalog...", ""},
        {"Save Changes", "Catalog Exists- Do you want to overwrite it?"},
    };
    ASSERT_EQ(prompter.shown().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(prompter.shown()[i].caption, expected[i].first) << i;
        EXPECT_EQ(prompter.shown()[i].text, expected[i].second) << i;
    }
}

TEST_F(MainWindow, SaveAsMakesANewFolderAndTheExportPageFollowsIt) {
    const std::string shop = OpenTinyShop();
    Click("LMDMMButtonExport");
    EXPECT_EQ(window->FormExport->LabelFolder->text(), QString::fromStdString(shop));
    // The browser button appears once the generation has finished.
    Click("LMDButtonGenerate");
    ASSERT_TRUE(WaitFor([&] { return window->FormExport->LMDButtonBrowser->isVisible(); }));

    // The chooser answers a folder it has not made: Save As makes it.
    const std::string moved = tmp / "Moved Shop";
    prompter.AnswerPath(QString::fromStdString(moved));
    Menu("MenuSaveAs");
    EXPECT_EQ(Status(), "Catalog Saved.");
    EXPECT_TRUE(fs::is_regular_file(moved + "/info"));
    // The Export page follows the catalog to its new folder.
    EXPECT_EQ(window->FormExport->LabelFolder->text(), QString::fromStdString(moved));
    // The store shown was generated in the old folder.
    EXPECT_FALSE(window->FormExport->LMDButtonBrowser->isVisible());
}

// The sample catalog copied below tmp with its template in the start-up folder.
std::string MainWindow::CopySample(const std::string& name) {
    // The template is copied into the start-up folder only once, and later calls reuse it. Each
    // catalog gets its info and data, plus an empty output folder.
    const std::string source = SourceRoot();
    if (!fs::exists(home / "Templates/Modern")) {
        fs::create_directories(home / "Templates");
        fs::copy(source + "/Templates/Modern", home / "Templates/Modern",
                 fs::copy_options::recursive);
    }
    const std::string folder = tmp / name;
    fs::create_directories(folder + "/output");
    fs::copy(source + "/Catalogs/Sample/info", folder + "/info");
    fs::copy(source + "/Catalogs/Sample/data", folder + "/data", fs::copy_options::recursive);
    return folder;
}

TEST_F(MainWindow, GenerateFromTheExportPageMakesTheSameStoreAsTheCommandLine) {
    const std::string shop = CopySample("Window");
    prompter.AnswerPath(QString::fromStdString(shop));
    Menu("MenuOpen");
    ASSERT_EQ(Status(), "Catalog Loaded.");
    Click("LMDMMButtonExport");
    ASSERT_EQ(Page(), kPageExport);
    EXPECT_FALSE(window->FormExport->LMDButtonBrowser->isVisible());
    Click("LMDButtonGenerate");
    // Running is set as soon as the button is clicked, before the run reports anything.
    EXPECT_TRUE(window->Flags().Running);
    EXPECT_TRUE(
        WaitFor([&] { return Status().startsWith("Vivivud Generation Succeeded.\nTime:"); }));
    // The status line can arrive before the flag drops, so both are awaited.
    EXPECT_TRUE(WaitFor([&] { return !window->Flags().Running; }));
    EXPECT_FALSE(window->LMDButtonCancelGeneration->isVisible());

    // Pictures are written on the window's thread; the store must not differ from one made
    // without a window.
    const std::string reference = CopySample("Terminal");
    // The command-line run uses the same home, so it finds the same Modern template.
    const ProgramResult cli =
        RunProgram({MARLIX_BIN, "--home", home.path(), "generate", reference});
    ASSERT_EQ(cli.exitCode, 0) << cli.out;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(reference + "/output"))
        files.push_back(entry.path().filename().string());
    // More than 50 files guards against comparing two near-empty outputs.
    ASSERT_GT(files.size(), 50u);
    for (const std::string& file : files)
        EXPECT_EQ(ReadFileBytes(shop + "/output/" + file),
                  ReadFileBytes(reference + "/output/" + file))
            << file;
    // Equal counts mean the window wrote no file that the command line did not.
    EXPECT_EQ(std::distance(fs::directory_iterator(shop + "/output"), fs::directory_iterator()),
              static_cast<long>(files.size()));

    // The generated store is one click away, and a browser that cannot start is reported.
    EXPECT_TRUE(WaitFor([&] { return window->FormExport->LMDButtonBrowser->isVisible(); }));
    EXPECT_EQ(window->FormExport->LabelOutput->text(), QString::fromStdString(shop + "/output"));
    const QString front =
        QUrl::fromLocalFile(QString::fromStdString(shop + "/output/index.html")).toString();
    // On the first click no browser starts, and on the second one does. openInBrowser records the
    // address both times.
    for (bool starts : {false, true}) {
        browserStarts = starts;
        QTest::mouseClick(window->FormExport->LMDButtonBrowser, Qt::LeftButton);
    }
    EXPECT_EQ(opened, QStringList({front, front}));
    // Load Catalog... is the Open chooser's prompt from above, and the failure is the only other
    // prompt.
    EXPECT_EQ(
        prompter.texts(),
        QStringList({"Load Catalog...", "No web browser could be started to open " +
                                            QString::fromStdString(shop) + "/output/index.html."}));
    // While the next run rewrites the store, it is not offered.
    Click("LMDButtonGenerate");
    EXPECT_FALSE(window->FormExport->LMDButtonBrowser->isVisible());
    EXPECT_TRUE(WaitFor([&] { return window->FormExport->LMDButtonBrowser->isVisible(); }));
    // Closing the catalog hides the button too.
    Menu("MenuClose");
    EXPECT_FALSE(window->FormExport->LMDButtonBrowser->isVisible());
}

// The Export page counts pages and pictures on a line of its own and leaves up what the run
// did; the pictures taken from the cache are counted apart.
TEST_F(MainWindow, GenerationLeavesItsCountsOnTheExportPageClearOfTheOtherTexts) {
    // Three page kinds: one main page, one per category and one per item. The catalog below
    // therefore makes 1 + 1 + 2 = 4 pages, and its category and two items give 3 pictures.
    WriteFileBytes(home / "Templates/Counted/mxinfo.dat",
                   "main:index:html\r\ncategory:cat:html\r\nitem:item:html\r\n");
    for (const char* page : {"index.html", "cat.html", "item.html"})
        WriteFileBytes(home / "Templates/Counted/" + page, "<p>!!storename!!</p>\r\n");
    MXCatalog c;
    c.CatalogFolder = tmp / "Counted Shop";
    c.Template = "Counted";
    c.Categories["10"].ID = "10";
    c.Categories["10"].Name = "Tea";
    c.Categories["10"].ItemIDs = {"100", "200"};
    for (const char* id : {"100", "200"}) {
        c.Items[id].ID = id;
        c.Items[id].Name = "Green";
    }
    // RebuildLinks ties the items to the category through ItemIDs before the catalog is saved.
    c.RebuildLinks();
    fs::create_directories(c.CatalogFolder + "/data");
    ASSERT_TRUE(c.Save());
    // Three different photos: two equal ones would share a rendition, and whether the second
    // finds it in the cache depends on which thread gets there first.
    const std::string sample = SourceRoot() + "/Catalogs/Sample/data/";
    for (const auto& [from, to] :
         {std::pair{"c1765400100.jpg", "c10.jpg"}, std::pair{"i1765401001.jpg", "i100.jpg"},
          std::pair{"i1765401002.jpg", "i200.jpg"}})
        fs::copy_file(sample + from, c.CatalogFolder + "/data/" + to);
    prompter.AnswerPath(QString::fromStdString(c.CatalogFolder));
    Menu("MenuOpen");
    ASSERT_EQ(Status(), "Catalog Loaded.");
    Click("LMDMMButtonExport");

    QWidget* page = window->FormExport;
    QLabel* counts = window->FormExport->LabelProgress;
    // The first run renders all three pictures; the second finds all three in the cache.
    for (const char* expected :
         {"pages 4/4, pictures 3/3", "pages 4/4, pictures 3/3 (3 from the cache)"}) {
        Click("LMDButtonGenerate");
        // The flag drops before the final line reaches the window, and Generate clears the
        // counts at once: the run has ended here when its own final counts are up.
        WaitFor([&] {
            return !window->Flags().Running &&
                   Status().startsWith("Vivivud Generation Succeeded.") &&
                   counts->text() == expected;
        });
        ASSERT_TRUE(Status().startsWith("Vivivud Generation Succeeded.")) << Status().toStdString();
        EXPECT_EQ(counts->text(), expected);
        ASSERT_TRUE(counts->isVisible());
        // The label's rectangle, in page coordinates, must be tall enough for its wrapped text and
        // must overlap no visible label or button of the page.
        const QRect mine(counts->mapTo(page, QPoint(0, 0)), counts->size());
        EXPECT_GE(mine.height(), counts->heightForWidth(mine.width()));
        for (QWidget* other : page->findChildren<QWidget*>()) {
            if (other == counts || !other->isVisible() ||
                !(qobject_cast<QLabel*>(other) || qobject_cast<QAbstractButton*>(other)))
                continue;
            const QRect theirs(other->mapTo(page, QPoint(0, 0)), other->size());
            EXPECT_FALSE(mine.intersects(theirs)) << other->objectName().toStdString();
        }
    }
}

TEST_F(MainWindow, ExitDuringAGenerationOnlyClearsTheFlags) {
    OpenTinyShop();
    Edit("Unsaved Tea");
    Click("LMDMMButtonExport");
    // The worker waits for this thread at its first status line, so the run is still going
    // through every command below.
    Click("LMDButtonGenerate");
    ASSERT_TRUE(window->Flags().Running);
    // While a run is going, the page buttons do not switch away from Export.
    Click("LMDMMButtonGeneral");
    EXPECT_EQ(Page(), kPageExport);
    // New is refused as well: no question is asked and the store name stays.
    Menu("MenuNew");
    EXPECT_EQ(window->LabelStore->text(), "Unsaved Tea");

    Menu("MenuExit");  // asks nothing: the prompter has no answer queued
    // Exit only clears the flags. The window stays, and the run then ends as cancelled.
    EXPECT_FALSE(window->Flags().Running);
    EXPECT_FALSE(window->Flags().Uploading);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(
        WaitFor([&] { return Status().startsWith("Vivivud Generation Cancelled.\nTime:"); }));

    // Once the run has ended, Exit takes its normal path.
    EXPECT_TRUE(WaitFor([&] { return (Click("LMDMMButtonGeneral"), Page() == kPageGeneral); }));
    // The edit is still unsaved, so Exit now asks, and No closes the window without saving.
    prompter.Answer(PromptButton::No);
    Menu("MenuExit");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, UploadReportsWhyItCannotStart) {
    window->Timer1->stop();  // the notes check stays out of this test
    // Three reasons the upload cannot start. The first is no network, when the probe gives
    // 0.0.0.0. The second is a network but no host details. The third is a complete setting whose
    // output holds the .marlix-unfinished marker.
    const std::pair<std::string, QString> cases[] = {
        {"0.0.0.0", "Upload Failed: You must be connected to the Internet."},
        {"192.0.2.1",
         "Upload Failed: You must enter all FTP host information to upload your catalog."},
        {"unfinished",
         "Upload Refused: The last generation did not finish. Generate the store "
         "again, then upload it."},
    };
    Click("LMDMMButtonExport");
    for (const auto& [address, status] : cases) {
        // The unfinished case needs a network, so it uses the reachable address.
        ip = address == "unfinished" ? "192.0.2.1" : address;
        if (address == "unfinished") {
            // A complete upload setting, but the last generation failed: nothing is sent.
            MXCatalog& catalog = window->Catalog();
            catalog.CatalogFolder = tmp / "Unfinished";
            fs::create_directories(catalog.CatalogFolder + "/output");
            WriteFileBytes(catalog.CatalogFolder + "/output/.marlix-unfinished", "");
            catalog.FTPHost = "192.0.2.1";
            catalog.FTPUsername = "shop";
            catalog.FTPPassword = "secret";
        }
        // The status is cleared so the wait sees this attempt's status and not the previous one.
        window->SetStatus("");
        // The Properties page has a button of the same name: take the Export page's own.
        QTest::mouseClick(window->FormExport->LMDButtonUpload, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return Status() == status; })) << Status().toStdString();
        EXPECT_TRUE(WaitFor([&] { return !window->Flags().Uploading; }));
        // The cancel button is hidden once the attempt has ended.
        EXPECT_FALSE(window->LMDButtonCancelUpload->isVisible());
    }
}

TEST_F(MainWindow, UploadAsksWhetherToTrustANewHostKeyAndRemembersIt) {
    window->Timer1->stop();
    SshServer server;
    ASSERT_TRUE(server.Running()) << server.StartFailure();
    TempFolder shop;
    WriteFileBytes(shop / "output/index.html", "<html></html>");
    MXCatalog& catalog = window->Catalog();
    catalog.CatalogFolder = shop.path();
    catalog.FTPHost = server.Host();
    catalog.FTPUsername = server.User();
    catalog.FTPPassword = "key";
    // Recording the output's fingerprint marks the store as current, so no question about
    // generating again comes before the host key question.
    ASSERT_TRUE(RecordOutputFingerprint(shop / "output", OutputFingerprint(catalog, ""), ""));
    // The upload finds known_hosts and the key in $HOME/.ssh.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", std::filesystem::path(server.SshFolder()).parent_path().c_str(), 1);
    ip = "192.0.2.1";
    Click("LMDMMButtonExport");
    // No refuses the key and the upload fails. Yes trusts the key and remembers it. The third run
    // has no answer queued and must not be asked.
    const std::pair<PromptButton, QString> answers[] = {
        {PromptButton::No, "FTP ERROR: Upload Failed- The server's host key is unknown ("},
        {PromptButton::Yes, "FTP Upload Succeeded."},
        {PromptButton::Cancel, "FTP Upload Succeeded."},  // remembered: not asked again
    };
    for (const auto& [answer, status] : answers) {
        // Cancel only marks the pass that has nothing queued; it is never given to the prompter.
        if (answer != PromptButton::Cancel) prompter.Answer(answer);
        window->SetStatus("");
        QTest::mouseClick(window->FormExport->LMDButtonUpload, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return Status().startsWith(status); })) << Status().toStdString();
        EXPECT_TRUE(WaitFor([&] { return !window->Flags().Uploading; }));
    }
    setenv("HOME", home.c_str(), 1);
    // Only the first two uploads asked, and both asked about the key.
    ASSERT_EQ(prompter.shown().size(), 2u);
    for (const auto& shown : prompter.shown()) {
        EXPECT_EQ(shown.caption, "Unknown Host Key");
        EXPECT_TRUE(shown.text.contains(QString::fromStdString(server.Fingerprint())))
            << shown.text.toStdString();
    }
    EXPECT_EQ(ReadFileBytes(server.Root() + "/index.html"), "<html></html>");
}

TEST_F(MainWindow, UploadOfAStoreGeneratedBeforeTheLastChangeAsksFirst) {
    window->Timer1->stop();
    FtpServer server;
    ASSERT_TRUE(server.Running()) << server.StartFailure();
    const std::string shop = OpenTinyShop();
    // The output holds a page but no recorded fingerprint, so the store counts as older than the
    // catalog.
    WriteFileBytes(shop + "/output/index.html", "made by hand");  // never generated
    MXCatalog& catalog = window->Catalog();
    catalog.FTPHost = "ftp://" + server.Host();
    catalog.FTPUsername = "shop";
    catalog.FTPPassword = "secret";
    catalog.FTPDirectory = "www";
    ip = "192.0.2.1";
    Click("LMDMMButtonExport");
    auto upload = [&] {
        window->SetStatus("");
        QTest::mouseClick(window->FormExport->LMDButtonUpload, Qt::LeftButton);
    };
    const QString question =
        "The store was generated before the last change to the catalog. Generate it again "
        "before uploading?";

    // Cancel leaves no status and no upload, and no command reaches the server.
    prompter.Answer(PromptButton::Cancel);
    upload();
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(window->Flags().Uploading);
    EXPECT_TRUE(server.Commands().empty());

    // Generate runs a generation in place of the upload, so the server still gets nothing.
    prompter.Answer(PromptButton::Generate);
    upload();
    EXPECT_TRUE(WaitFor([&] { return Status().startsWith("Vivivud Generation Succeeded."); }))
        << Status().toStdString();
    // The run has ended once its store is offered.
    EXPECT_TRUE(WaitFor([&] { return window->FormExport->LMDButtonBrowser->isVisible(); }));
    EXPECT_TRUE(server.Commands().empty());
    upload();  // current: asks nothing
    EXPECT_TRUE(WaitFor([&] { return Status() == "FTP Upload Succeeded."; }))
        << Status().toStdString();
    EXPECT_TRUE(WaitFor([&] { return !window->Flags().Uploading; }));
    EXPECT_EQ(ReadFileBytes(server.Root() + "/www/index.html"), "<p>Harbour Tea</p>\r\n");

    // The edit makes the store older than the catalog again, and Upload Anyway sends it as it is.
    Edit("Green Tea");
    prompter.Answer(PromptButton::UploadAnyway);
    upload();
    EXPECT_TRUE(WaitFor([&] { return Status() == "FTP Upload Succeeded."; }))
        << Status().toStdString();
    // The question came three times, answered Cancel, Generate and Upload Anyway; the upload right
    // after generating asked nothing.
    EXPECT_EQ(prompter.texts(), QStringList({"Load Catalog...", question, question, question}));
}

TEST_F(MainWindow, PublishAsksAboutUnsavedChangesGeneratesWhenChangedAndUploads) {
    window->Timer1->stop();
    FtpServer server;
    ASSERT_TRUE(server.Running()) << server.StartFailure();
    const std::string shop = OpenTinyShop();
    MXCatalog& catalog = window->Catalog();
    catalog.FTPHost = "ftp://" + server.Host();
    catalog.FTPUsername = "shop";
    catalog.FTPPassword = "secret";
    catalog.FTPDirectory = "www";
    ip = "192.0.2.1";
    Click("LMDMMButtonExport");
    // Each publish clears the status, clicks Publish and waits until the upload has ended.
    auto publish = [&] {
        window->SetStatus("");
        QTest::mouseClick(window->FormExport->LMDButtonPublish, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return Status() == "FTP Upload Succeeded."; }))
            << Status().toStdString();
        EXPECT_TRUE(WaitFor([&] { return !window->Flags().Uploading; }));
    };
    // Never generated: generated, then sent.
    publish();
    EXPECT_EQ(ReadFileBytes(server.Root() + "/www/index.html"), "<p>Harbour Tea</p>\r\n");

    // Unchanged: sent as it is, not generated again (the page made by hand stays).
    WriteFileBytes(shop + "/output/extra.html", "kept");
    publish();
    EXPECT_EQ(ReadFileBytes(server.Root() + "/www/extra.html"), "kept");

    // An unsaved change: asked about first; Cancel does nothing, Yes saves and publishes it.
    Edit("Green Tea");
    // Commands are forgotten here so the Cancel below can be seen to send none.
    server.ForgetCommands();
    prompter.Answer(PromptButton::Cancel);
    // The menu entry asks the save question just as the button does.
    Menu("MenuPublish");
    EXPECT_FALSE(window->Flags().Running || window->Flags().Uploading);
    EXPECT_TRUE(server.Commands().empty());
    // Yes saves the catalog. Because it changed, the store is generated again with the new name
    // before the upload.
    prompter.Answer(PromptButton::Yes);
    publish();
    EXPECT_TRUE(window->Catalog().Saved);
    EXPECT_EQ(ReadFileBytes(server.Root() + "/www/index.html"), "<p>Green Tea</p>\r\n");
    // Load Catalog... comes from OpenTinyShop, followed by the save question twice, answered
    // Cancel and then Yes.
    EXPECT_EQ(prompter.texts(), QStringList({"Load Catalog...", "Do you want to save your changes?",
                                             "Do you want to save your changes?"}));
}

TEST_F(MainWindow, TestConnectionTriesThePageValuesAndGreysTheDirectoryForAnAddress) {
    window->Timer1->stop();
    FtpServer server;
    ASSERT_TRUE(server.Running()) << server.StartFailure();
    fs::create_directories(server.Root() + "/www");
    ip = "192.0.2.1";
    window->ShowPage(kPageUploadInfo);
    // The account page has edits of the same names.
    auto* page = window->findChild<QWidget*>("FormUploadInfo");
    ASSERT_NE(page, nullptr);
    auto edit = [&](const char* name, const std::string& text) {
        auto* line = page->findChild<QLineEdit*>(name);
        line->setText(QString::fromStdString(text));
        return line;
    };
    QLineEdit* directory = edit("LMDDirectory", "www");
    edit("LMDHost", "s3://shop/www");
    EXPECT_FALSE(directory->isEnabled());
    edit("LMDHost", "ftp://" + server.Host());
    EXPECT_TRUE(directory->isEnabled());
    edit("LMDUsername", "shop");
    // The right password reports the folder as writable. A wrong one quotes the server's 530
    // answer.
    for (const auto& [password, status] :
         {std::pair<std::string, QString>{"secret",
                                          "Connected to 127.0.0.1 over FTP; the folder www is "
                                          "writable."},
          {"wrong",
           "Connection Test Failed: The user name or password is wrong (the server "
           "answered: 530 Authentication failed.)."}}) {
        edit("LMDPassword", password);
        window->SetStatus("");
        QTest::mouseClick(page->findChild<QAbstractButton*>("LMDButtonTestConnection"),
                          Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return Status() == status; })) << Status().toStdString();
        EXPECT_TRUE(WaitFor([&] { return !window->Flags().Uploading; }));
    }
    EXPECT_EQ(window->Catalog().FTPHost, "") << "tested, not stored";
}

TEST_F(MainWindow, UploadAsksBeforeSendingThePasswordUnencryptedAndRemembersIt) {
    window->Timer1->stop();
    FtpServer server;  // without TLS
    ASSERT_TRUE(server.Running()) << server.StartFailure();
    TempFolder shop;
    fs::create_directories(shop / "output");
    WriteFileBytes(shop / "output/index.html", "<html></html>");
    MXCatalog& catalog = window->Catalog();
    catalog.CatalogFolder = shop.path();
    catalog.FTPHost = server.Host();
    catalog.FTPUsername = "shop";
    catalog.FTPPassword = "secret";
    // As in the SSH test, this marks the store as current.
    ASSERT_TRUE(RecordOutputFingerprint(shop / "output", OutputFingerprint(catalog, ""), ""));
    ip = "192.0.2.1";
    Click("LMDMMButtonExport");
    // No fails without sending the password. Yes sends it and remembers the host. The third pass
    // has nothing queued and is not asked.
    const std::pair<PromptButton, QString> answers[] = {
        {PromptButton::No,
         "FTP ERROR: Upload Failed- The server does not offer encryption; the password was not "
         "sent."},
        {PromptButton::Yes, "FTP Upload Succeeded."},
        {PromptButton::Cancel, "FTP Upload Succeeded."},  // remembered: not asked again
    };
    for (const auto& [answer, status] : answers) {
        if (answer != PromptButton::Cancel) prompter.Answer(answer);
        server.ForgetCommands();
        window->SetStatus("");
        QTest::mouseClick(window->FormExport->LMDButtonUpload, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return Status() == status; })) << Status().toStdString();
        EXPECT_TRUE(WaitFor([&] { return !window->Flags().Uploading; }));
        if (answer == PromptButton::No) {
            // rfind from position 0 only tests whether the command starts with PASS.
            for (const std::string& command : server.Commands())
                EXPECT_NE(command.rfind("PASS", 0), 0u) << "the password was sent";
        }
    }
    // The host that may be used without encryption is stored in the catalog.
    EXPECT_EQ(window->Catalog().AllowPlain, server.Host());
    ASSERT_EQ(prompter.shown().size(), 2u);
    for (const auto& shown : prompter.shown()) {
        EXPECT_EQ(shown.caption, "Unencrypted Upload");
        EXPECT_TRUE(shown.text.contains(QString::fromStdString(server.Host())));
        EXPECT_TRUE(shown.text.contains("password"));
    }
    EXPECT_EQ(ReadFileBytes(server.Root() + "/index.html"), "<html></html>");
}

TEST_F(MainWindow, APlainWebAddressIsAskedAboutInItsOwnWords) {
    window->Timer1->stop();
    WebDavServer server;
    ASSERT_TRUE(server.Running()) << server.StartFailure();
    TempFolder shop;
    WriteFileBytes(shop / "output/index.html", "<html></html>");
    MXCatalog& catalog = window->Catalog();
    catalog.CatalogFolder = shop.path();
    catalog.FTPHost = server.Origin() + "/shop/";
    catalog.FTPUsername = "shop";
    catalog.FTPPassword = "secret";
    ASSERT_TRUE(RecordOutputFingerprint(shop / "output", OutputFingerprint(catalog, ""), ""));
    ip = "192.0.2.1";
    Click("LMDMMButtonExport");
    // No keeps the password back, so nothing is written on the server.
    prompter.Answer(PromptButton::No);
    QTest::mouseClick(window->FormExport->LMDButtonUpload, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] {
        return Status() ==
               "FTP ERROR: Upload Failed- The server does not offer encryption; the password was "
               "not sent.";
    })) << Status().toStdString();
    EXPECT_TRUE(WaitFor([&] { return !window->Flags().Uploading; }));
    ASSERT_EQ(prompter.shown().size(), 1u);
    const auto& shown = prompter.shown().front();
    EXPECT_EQ(shown.caption, "Unencrypted Upload");
    EXPECT_TRUE(shown.text.contains(QString::fromStdString(catalog.FTPHost)))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains("https://")) << shown.text.toStdString();
    EXPECT_FALSE(shown.text.contains("FTP")) << shown.text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(server.Root() + "/shop/index.html"));
}

TEST_F(MainWindow, WebLinksNeedANetworkButTheWelcomePageLinksDoNot) {
    window->Timer1->stop();
    Menu("MenuOnlineHelp");
    Menu("MenuCreateAccount");
    EXPECT_EQ(opened, QStringList());
    // The Welcome page's buttons and How To Use open even without a network; How To Use opens the
    // local help under home.
    Click("LMDButtonHelp");
    Click("LMDButtonLaunch");
    Menu("MenuHowToUse");
    // With a network, each menu entry opens its own address on the vendor or account server.
    ip = "192.0.2.1";
    Menu("MenuOnlineHelp");
    Menu("MenuWebSite");
    Menu("MenuCreateAccount");
    Menu("MenuAdminPages");
    EXPECT_EQ(opened,
              QStringList({
                  "http://vendor.test/marlix/",
                  "http://vendor.test/",
                  QUrl::fromLocalFile(QString::fromStdString(home / "Help/index.html")).toString(),
                  "http://vendor.test/marlix/",
                  "http://vendor.test/",
                  "http://account.test/mini/admin/showadmin.cgi?M1000+addenter.ah",
                  "http://account.test/mini/admin/",
              }));
}

namespace {

// The vendor's server on 127.0.0.1, serving a notes file.
class NotesCheck : public MainWindow {
protected:
    // Replaces MainWindow::SetUp, so the window is started only once, against this server's URL.
    void SetUp() override {
        ASSERT_TRUE(server.running());
        // The notes file holds the note text between BEGINNOTE and ENDNOTE and the template names
        // between BEGINTEMPLATES and ENDTEMPLATES, with CRLF line ends.
        WriteFileBytes(server.root() + "/marlix/info.txt",
                       "BEGINNOTE\r\nFresh tea templates!\r\nENDNOTE\r\n"
                       "BEGINTEMPLATES\r\nClassic\r\nBlue Sky\r\nENDTEMPLATES\r\n");
        StartWindow(server.url());
    }
    VendorTestServer server;
};

}  // namespace

TEST_F(NotesCheck, NotesWindowShowsTheNotesAndDownloadsATemplate) {
    // An older Blue Sky package holding a file that the new one does not have.
    WriteFileBytes(home / "Templates/Blue Sky/old.html", "old");
    prompter.Answer(PromptButton::Ok);  // replace the Blue Sky package

    // The notes window is modal: this timer works it from inside its event loop.
    QStringList seen;
    bool closed = false;
    QTimer driver;
    // Ticks do nothing while the notice is missing, hidden or downloading. The first other tick
    // records the note and list and downloads row 0, and a later one closes the window.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* notice = window->findChild<TFormNotice*>();
        if (!notice || !notice->isVisible() || notice->Downloading()) return;
        if (seen.isEmpty()) {
            seen << notice->LabelNotes->text();
            for (int row = 0; row < notice->ListBoxTemplates->count(); ++row)
                seen << notice->ListBoxTemplates->item(row)->text();
            notice->ListBoxTemplates->setCurrentRow(0);
            QTest::mouseClick(notice->LMDButtonDownload, Qt::LeftButton);
        } else if (!closed) {
            closed = true;
            QTest::mouseClick(notice->LMDButtonClose, Qt::LeftButton);
        }
    });
    driver.start(20);

    ip = "192.0.2.1";  // the network appears: the next tick fetches the notes, once
    EXPECT_TRUE(WaitFor([&] { return closed && !window->findChild<TFormNotice*>(); }));
    // The list shows Blue Sky before Classic although the file names Classic first, so row 0 is
    // Blue Sky.
    EXPECT_EQ(seen, QStringList({"Fresh tea templates!", "Blue Sky", "Classic"}));
    EXPECT_EQ(Status(), "Retrieved new template: Blue Sky");
    EXPECT_EQ(ReadFileBytes(home / "Templates/Blue Sky/index.html"),
              ReadFileBytes(server.root() + "/marlix/Templates/Blue Sky/index.html"));
    // The package is replaced whole, so old.html is gone.
    EXPECT_FALSE(fs::exists(home / "Templates/Blue Sky/old.html"));
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].caption, "Template Exists");
    // Once the notes have been fetched, the timer stops.
    EXPECT_FALSE(window->Timer1->isActive());
    // The first request the server saw is the notes file.
    EXPECT_EQ(server.TakeRequests().front(), "/marlix/info.txt");
}

// Opened catalogs come first in File > Recent Catalogs and on the start page, also in the next
// run; a folder that lost its catalog is greyed and can be taken off the list.
TEST_F(MainWindow, RecentCatalogsSurviveARestart) {
    const std::string tea = SavedCatalog("Tea", "Harbour Tea");
    const std::string cups = SavedCatalog("Cups", "Harbour Cups");
    // The catalogs are opened in this order, so cups is the latest and comes first.
    for (const std::string& folder : {tea, cups}) {
        prompter.AnswerPath(QString::fromStdString(folder));
        Menu("MenuOpen");
    }
    auto list = [this] {
        return window->Pages()->Page(kPageWelcome)->findChild<QListWidget*>("ListBoxRecent");
    };
    auto rows = [&] {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i) texts << list()->item(i)->text();
        return texts;
    };
    auto menuTexts = [](TFormMain& w) {
        QStringList texts;
        for (QAction* a : w.PopupMenuRecent->actions()) texts << a->text();
        return texts;
    };
    const QString teaPath = QString::fromStdString(tea), cupsPath = QString::fromStdString(cups);
    EXPECT_EQ(menuTexts(*window), QStringList({cupsPath, teaPath}));
    EXPECT_EQ(rows(), QStringList({cupsPath, teaPath}));

    // Removing info means the cups folder no longer holds a catalog.
    fs::remove(cups + "/info");
    window.reset();
    // The new window reads the same settings file, so the list survives. With no network, no notes
    // are fetched.
    MainWindowOptions options;
    options.startupFolder = home.path();
    options.probe = [] { return std::string("0.0.0.0"); };
    options.prompter = &prompter;
    options.settingsFile = home / "settings.ini";
    window = std::make_unique<TFormMain>(options);
    EXPECT_EQ(menuTexts(*window), QStringList({cupsPath + " (missing)", teaPath}));
    // The missing entry is coloured differently from the present one.
    EXPECT_NE(list()->item(0)->foreground().color(), list()->item(1)->foreground().color());
    list()->setCurrentRow(0);
    // Opening a missing folder is not offered.
    EXPECT_FALSE(window->findChild<QWidget*>("LMDButtonOpenRecent")->isEnabled());
    // The missing entry's submenu holds Remove from list as its first action.
    window->PopupMenuRecent->actions()[0]->menu()->actions()[0]->trigger();  // Remove from list
    EXPECT_EQ(rows(), QStringList({teaPath}));

    // The tea entry is now first, and triggering it opens that catalog.
    window->PopupMenuRecent->actions()[0]->trigger();
    EXPECT_EQ(window->Catalog().StoreName, "Harbour Tea");
    EXPECT_EQ(Status(), "Catalog Loaded.");

    RecentCatalogs recent(QString::fromStdString(home / "settings.ini"));
    // Ten folders are added to a list capped at kMaximum, and the newest comes first.
    for (int i = 0; i < 10; ++i) recent.Add(QString::fromStdString(tmp / std::to_string(i)));
    EXPECT_EQ(recent.Folders().size(), RecentCatalogs::kMaximum);
    EXPECT_EQ(recent.Folders().first(), QString::fromStdString(tmp / "9"));
}

// A second start that names a catalog has the running window open it, asking about unsaved
// changes as Open does; one without a catalog only brings the window forward.
TEST_F(MainWindow, ASecondStartOpensTheCatalogItNames) {
    const std::string tea = SavedCatalog("Tea", "Harbour Tea");
    // An unsaved change, so opening another catalog asks first.
    window->Catalog().StoreName = "Unsaved";
    window->Catalog().Saved = false;
    QLocalServer server;
    const QString name = QString::fromStdString(tmp / "marlix.socket");
    ASSERT_TRUE(server.listen(name));
    std::vector<std::string> calls;
    // Each call the server receives is recorded, and an empty folder opens nothing.
    AnswerCalls(server, [&](const std::string& folder) {
        calls.push_back(folder);
        if (!folder.empty()) window->OpenCatalog(folder);
    });
    // Answers for the two calls that name tea: Cancel keeps the unsaved catalog, then No discards
    // it and loads tea.
    prompter.Answer(PromptButton::Cancel);
    prompter.Answer(PromptButton::No);
    // An empty folder, then tea twice; the empty one asks nothing.
    for (const std::string& folder : {std::string(), tea, tea}) {
        const size_t before = calls.size();
        ASSERT_TRUE(CallRunningProgram(name, folder));
        QTRY_COMPARE(calls.size(), before + 1);
        EXPECT_EQ(calls.back(), folder);
    }
    EXPECT_EQ(prompter.texts(), QStringList({"Do you want to save your changes?",
                                             "Do you want to save your changes?"}));
    EXPECT_EQ(window->Catalog().StoreName, "Harbour Tea");
    EXPECT_EQ(Status(), "Catalog Loaded.");
}

// A run that did not finish lists its problem with file and line and offers no browser.
TEST_F(MainWindow, FailedGenerationListsItsProblemsWithFileAndLine) {
    WriteFileBytes(home / "Templates/Tiny/mxinfo.dat", "main:index:html\r\n");
    WriteFileBytes(home / "Templates/Tiny/index.html",
                   "<p>!!storename!!</p>\n<!-- BEGINKALO\nIF 1 [ ]\nENDKALO -->\n");
    const std::string shop = SavedCatalog("Broken Shop", "Harbour Tea", "Tiny");
    prompter.AnswerPath(QString::fromStdString(shop));
    Menu("MenuOpen");
    Click("LMDMMButtonExport");
    Click("LMDButtonGenerate");
    EXPECT_TRUE(WaitFor([&] { return window->FormExport->ListBoxProblems->isVisible(); }));
    EXPECT_EQ(window->FormExport->LabelProblems->text(), "1 problem:");
    ASSERT_EQ(window->FormExport->ListBoxProblems->count(), 1);
    const QString problem = window->FormExport->ListBoxProblems->item(0)->text();
    EXPECT_TRUE(problem.startsWith(QString::fromStdString(home / "Templates/Tiny/index.html") +
                                   ", line 3: THEN required after IF."))
        << problem.toStdString();
    EXPECT_FALSE(window->FormExport->LMDButtonBrowser->isVisible());
}
