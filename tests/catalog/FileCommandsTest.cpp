/*
 * Drives the catalog file commands (new, open, save, save as, exit) through a scripted host that
 * answers each dialog from a queue and records every question and status line, then checks the
 * folders on disk. Every test gets a fresh command object over its own temporary folders. The
 * tests cover the unsaved-changes prompt, copying pictures when saving elsewhere, replacing
 * another catalog, not following symbolic links or special files, waiting while work runs, and
 * asking before overwriting a catalog that another program changed since it was opened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>

#include "TempFolder.h"
#include "catalog/FileCommands.h"

namespace fs = std::filesystem;

namespace {

// The exact question recorded for AskOverwriteOtherChanges, kept in one place so the last test can
// compare the whole list of questions against it.
const char kChangedElsewhere[] =
    "The catalog was changed by another program since it was opened. Overwrite those changes?";

// Answers the file commands' questions from a script and records what was asked and shown.
class ScriptedHost : public FileCommandHost {
public:
    // One queue of scripted answers per kind of question. Each question takes the front answer, so
    // a test queues answers in the order it expects the questions.
    std::deque<SaveChangesAnswer> saveChanges;
    std::deque<bool> overwrite, overwriteOther;
    std::deque<std::optional<std::string>> folders;
    // asked records every question text and chooser title in order; status records every
    // ShowStatus text in order.
    std::vector<std::string> asked, status;
    // Counts DocumentReplaced calls, letting a test tell whether an open actually swapped the
    // document.
    int replaced = 0;

    SaveChangesAnswer AskSaveChanges() override {
        asked.push_back("Do you want to save your changes?");
        return Next(saveChanges);
    }
    bool AskOverwriteCatalog() override {
        asked.push_back("Catalog Exists- Do you want to overwrite it?");
        return Next(overwrite);
    }
    bool AskOverwriteOtherChanges() override {
        asked.push_back(kChangedElsewhere);
        return Next(overwriteOther);
    }
    // The title is recorded as the question. A queued std::nullopt stands for the user cancelling
    // the chooser.
    std::optional<std::string> ChooseFolder(const std::string& title, bool) override {
        asked.push_back(title);
        return Next(folders);
    }
    void ShowStatus(const std::string& text) override { status.push_back(text); }
    void DocumentReplaced() override { ++replaced; }

    // Returns "" before any status was shown, so a test can check a status without first checking
    // the list's size.
    std::string LastStatus() const { return status.empty() ? "" : status.back(); }

private:
    template <class T>
    T Next(std::deque<T>& queue) {
        // An empty queue means the command asked something the test did not script. The test is
        // marked failed, but a value-initialised answer is still returned (false for the yes/no
        // questions, no folder for the chooser), so the command runs on.
        if (queue.empty()) {
            ADD_FAILURE() << "unexpected question";
            return T{};
        }
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

class FileCommands : public testing::Test {
protected:
    // Members are built in declaration order, so home, tmp, host and flags exist before commands
    // receives them. Start runs in every test before its body, which is why "New Catalog." is
    // already recorded.
    FileCommands() : commands(host, flags, home.path()) { commands.Start(); }

    // A saved catalog in its own folder, with a picture and a generated page.
    std::string MakeCatalog(const std::string& name, const std::string& storeName) {
        std::string folder = tmp / name;
        fs::create_directories(folder);
        MXCatalog c;
        c.CatalogFolder = folder;
        c.StoreName = storeName;
        // Save succeeds first; only then are a picture and a generated page written. Tests can
        // then see whether saving elsewhere copies data/ and clears output/.
        EXPECT_TRUE(c.Save());
        WriteFileBytes(folder + "/data/logo.gif", "logo of " + storeName);
        WriteFileBytes(folder + "/output/index.html", "<html>");
        return folder;
    }

    // Marks the document unsaved, then refreshes the menu so that SaveEnabled reflects the change.
    void Edit(const std::string& storeName) {
        commands.Catalog().StoreName = storeName;
        commands.Catalog().Saved = false;
        commands.RefreshMenu();
    }

    TempFolder home, tmp;
    ScriptedHost host;
    ActivityFlags flags;
    CatalogFileCommands commands;
};

}  // namespace

TEST_F(FileCommands, StartIsANewDocument) {
    // Start shows exactly one status. Close and Save As are available at once, but Save only after
    // an edit.
    EXPECT_EQ(host.status, (std::vector<std::string>{"New Catalog."}));
    EXPECT_TRUE(commands.CloseEnabled());
    EXPECT_TRUE(commands.SaveAsEnabled());
    EXPECT_FALSE(commands.SaveEnabled());
    Edit("x");
    EXPECT_TRUE(commands.SaveEnabled());
}

// A new document has no folder, so Save asks for one under the "Save Catalog..." title and builds
// data/, output/ and info inside it.
TEST_F(FileCommands, SaveOfANewDocumentGoesThroughSaveAs) {
    std::string folder = tmp / "New";
    fs::create_directory(folder);
    Edit("Fresh");
    host.folders = {folder};
    commands.Save();
    EXPECT_EQ(host.asked, (std::vector<std::string>{"Save Catalog..."}));
    EXPECT_EQ(host.LastStatus(), "Catalog Saved.");
    EXPECT_FALSE(commands.SaveEnabled());
    EXPECT_TRUE(fs::is_directory(folder + "/data"));
    EXPECT_TRUE(fs::is_directory(folder + "/output"));
    EXPECT_TRUE(fs::is_regular_file(folder + "/info"));
    EXPECT_TRUE(commands.Catalog().Saved);
}

// Opening needs only the chooser, and DocumentReplaced fires once. Save As into an empty folder
// then reports each copied picture before the final status, which is why the second-to-last status
// is checked.
TEST_F(FileCommands, OpenThenSaveAsIntoANewFolderCopiesThePictures) {
    std::string shop = MakeCatalog("Shop", "Shop");
    host.folders = {shop};
    commands.Open();
    EXPECT_EQ(host.LastStatus(), "Catalog Loaded.");
    EXPECT_EQ(commands.Catalog().StoreName, "Shop");
    EXPECT_EQ(host.replaced, 1);

    std::string copy = tmp / "Copy";
    fs::create_directory(copy);
    host.folders = {copy};
    commands.SaveAs();
    EXPECT_EQ(host.status[host.status.size() - 2], "Copied File: logo.gif");
    EXPECT_EQ(host.LastStatus(), "Catalog Saved.");
    EXPECT_EQ(ReadFileBytes(copy + "/data/logo.gif"), "logo of Shop");
    EXPECT_EQ(commands.Catalog().CatalogFolder, copy);

    // After Save As, the new folder is the document's folder. A plain Save then writes there with
    // a single status and no questions.
    host.status.clear();
    commands.Save();
    EXPECT_EQ(host.status, (std::vector<std::string>{"Catalog Saved."}));
}

// Save As into the catalog's own folder writes nothing while unchanged ("Catalog Already Saved.",
// info identical). After an edit it writes the info and leaves data/ as it was.
TEST_F(FileCommands, SaveAsIntoItsOwnFolder) {
    std::string shop = MakeCatalog("Shop", "Shop");
    host.folders = {shop};
    commands.Open();
    const std::string before = ReadFileBytes(shop + "/info");

    host.folders = {shop};
    host.overwrite = {true};
    commands.SaveAs();
    EXPECT_EQ(host.LastStatus(), "Catalog Already Saved.");
    EXPECT_EQ(ReadFileBytes(shop + "/info"), before);

    Edit("Renamed");
    host.folders = {shop};
    host.overwrite = {true};
    commands.SaveAs();
    EXPECT_EQ(host.LastStatus(), "Catalog Saved.");
    EXPECT_NE(ReadFileBytes(shop + "/info").find("StoreName=Renamed\r\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(shop + "/data/logo.gif"), "logo of Shop");  // own pictures kept
}

TEST_F(FileCommands, SaveAsOverAnotherCatalog) {
    std::string shop = MakeCatalog("Shop", "Shop");
    std::string other = MakeCatalog("Other", "Other");
    host.folders = {shop};
    commands.Open();

    // Cancel keeps the previous folder and the other catalog.
    host.folders = {other};
    // Declining the overwrite question abandons Save As. The document keeps its old folder, and
    // the other catalog is left untouched.
    host.overwrite = {false};
    commands.SaveAs();
    EXPECT_EQ(commands.Catalog().CatalogFolder, shop);
    EXPECT_EQ(ReadFileBytes(other + "/data/logo.gif"), "logo of Other");

    // OK replaces the other catalog: its generated store goes, our pictures come.
    host.folders = {other};
    host.overwrite = {true};
    commands.SaveAs();
    EXPECT_EQ(host.LastStatus(), "Catalog Saved.");
    EXPECT_EQ(ReadFileBytes(other + "/data/logo.gif"), "logo of Shop");
    EXPECT_FALSE(fs::exists(other + "/output/index.html"));
    EXPECT_NE(ReadFileBytes(other + "/info").find("StoreName=Shop\r\n"), std::string::npos);
}

TEST_F(FileCommands, SaveAsFailsWhenTheOtherCatalogCannotBeCleared) {
    std::string shop = MakeCatalog("Shop", "Shop");
    std::string other = MakeCatalog("Other", "Other");
    // A file nested one folder deeper in output/ is expected to make clearing fail. The command
    // then reports the error and keeps the document's previous folder.
    WriteFileBytes(other + "/output/images/a.jpg", "x");
    host.folders = {shop};
    commands.Open();
    host.folders = {other};
    host.overwrite = {true};
    commands.SaveAs();
    EXPECT_EQ(host.LastStatus(), "ERROR: Catalog NOT Saved.");
    EXPECT_EQ(commands.Catalog().CatalogFolder, shop);
}

// Links in either catalog lead outside it: nothing they lead to is read, written or removed.
TEST_F(FileCommands, SaveAsNeverReachesThroughLinks) {
    // The outside folder holds the files that the links below lead to, so the test can check that
    // none of them is read, changed or removed.
    const std::string outside = tmp / "Outside";
    WriteFileBytes(outside + "/keep.txt", "keep");
    WriteFileBytes(outside + "/secret.txt", "secret");
    std::string shop = MakeCatalog("Shop", "Shop");
    // A link in the source data/ pointing outside the catalog; its target must not be copied.
    fs::create_symlink(outside + "/secret.txt", shop + "/data/leak.txt");
    // A named pipe in data/. Opening it for reading would block, so the copy must skip entries
    // that are not regular files and report why.
    ASSERT_EQ(mkfifo((shop + "/data/pipe").c_str(), 0600), 0);
    host.folders = {shop};
    commands.Open();

    // Into a new folder whose data/logo.gif is a link: the link is replaced by the picture.
    std::string copy = tmp / "Copy";
    fs::create_directories(copy + "/data");
    fs::create_symlink(outside + "/keep.txt", copy + "/data/logo.gif");
    host.folders = {copy};
    host.status.clear();
    commands.SaveAs();
    // Sorting makes the check independent of the order in which the folder is listed. "Catalog
    // Saved." sorts first because 'a' comes before 'o'.
    std::sort(host.status.begin(), host.status.end());
    EXPECT_EQ(host.status, (std::vector<std::string>{"Catalog Saved.", "Copied File: logo.gif",
                                                     "Skipped File: leak.txt (link)",
                                                     "Skipped File: pipe (not a file)"}));
    // The link at the destination is replaced by a real file rather than written through, so the
    // outside keep.txt keeps "keep".
    EXPECT_FALSE(fs::is_symlink(copy + "/data/logo.gif"));
    EXPECT_EQ(ReadFileBytes(copy + "/data/logo.gif"), "logo of Shop");
    EXPECT_FALSE(fs::exists(copy + "/data/leak.txt"));

    // Over a catalog whose data/ is a link: the link goes, the folder it leads to stays whole.
    std::string other = MakeCatalog("Other", "Other");
    // The other catalog's data/ becomes a link to the outside folder before Save As replaces that
    // catalog.
    fs::remove_all(other + "/data");
    fs::create_symlink(outside, other + "/data");
    host.folders = {other};
    host.overwrite = {true};
    commands.SaveAs();
    EXPECT_EQ(host.LastStatus(), "Catalog Saved.");
    // Only the link itself is removed. A real data/ folder takes its place, and nothing in or
    // under the outside folder changes.
    EXPECT_FALSE(fs::is_symlink(other + "/data"));
    EXPECT_EQ(ReadFileBytes(other + "/data/logo.gif"), "logo of Shop");
    EXPECT_EQ(ReadFileBytes(outside + "/keep.txt"), "keep");
    EXPECT_EQ(ReadFileBytes(outside + "/secret.txt"), "secret");
    EXPECT_FALSE(fs::exists(outside + "/logo.gif"));

    // Into a new folder whose data/ is a link: the pictures would land outside it, so no save.
    std::string linked = tmp / "Linked";
    fs::create_directories(linked);
    fs::create_symlink(outside, linked + "/data");
    host.folders = {linked};
    commands.SaveAs();
    // Saving into a new folder whose data/ is a link fails with this wording, which differs from
    // the "ERROR: Catalog NOT Saved." of a failed overwrite. No info file is written.
    EXPECT_EQ(host.LastStatus(), "Catalog Save Failed.");
    EXPECT_FALSE(fs::exists(outside + "/logo.gif"));
    EXPECT_FALSE(fs::exists(linked + "/info"));
}

TEST_F(FileCommands, UnsavedChangesRule) {
    std::string shop = MakeCatalog("Shop", "Shop");

    // Cancel abandons the command.
    Edit("Changed");
    // Cancel at the unsaved-changes prompt abandons New, and the edit stays in the document.
    host.saveChanges = {SaveChangesAnswer::Cancel};
    commands.New();
    EXPECT_EQ(commands.Catalog().StoreName, "Changed");

    // Yes on a document without a folder leads to Save As; cancelling its chooser abandons Open.
    host.saveChanges = {SaveChangesAnswer::Yes};
    // Yes on a document with no folder opens the Save As chooser. Cancelling that chooser abandons
    // Open too, and the changes remain.
    host.folders = {std::nullopt};
    commands.Open();
    EXPECT_EQ(host.asked.back(), "Save Catalog...");
    EXPECT_EQ(commands.Catalog().StoreName, "Changed");
    // Exit returns false when the prompt is cancelled, meaning the program should keep running.
    host.saveChanges = {SaveChangesAnswer::Cancel};
    EXPECT_FALSE(commands.Exit());

    // No drops the changes.
    host.saveChanges = {SaveChangesAnswer::No};
    host.folders = {shop};
    commands.Open();
    EXPECT_EQ(host.LastStatus(), "Catalog Loaded.");
    EXPECT_EQ(commands.Catalog().StoreName, "Shop");

    // Yes on a loaded catalog saves it before the new document comes.
    Edit("Saved first");
    // Yes on a catalog that has a folder saves straight into it, with no chooser, and only then
    // makes the new document.
    host.saveChanges = {SaveChangesAnswer::Yes};
    commands.New();
    EXPECT_EQ(host.LastStatus(), "New Catalog.");
    EXPECT_NE(ReadFileBytes(shop + "/info").find("StoreName=Saved first\r\n"), std::string::npos);
    // No answer is queued, so any question here would fail the test. The fresh document holds no
    // changes, and Exit may proceed.
    EXPECT_TRUE(commands.Exit());  // a new document holds no changes
}

TEST_F(FileCommands, OpenOfAFolderThatHoldsNoCatalog) {
    // Declining to save and then choosing a folder without a catalog reports the failure.
    // DocumentReplaced is not called, yet the old document is still discarded.
    Edit("Changed");
    host.saveChanges = {SaveChangesAnswer::No};
    host.folders = {std::string(tmp / "empty")};
    // The folder only has to exist by the time Open runs, not when the answer is queued.
    fs::create_directory(tmp / "empty");
    int replacedBefore = host.replaced;
    commands.Open();
    EXPECT_EQ(host.LastStatus(), "Catalog Load Failed.");
    EXPECT_EQ(host.replaced, replacedBefore);
    EXPECT_EQ(commands.Catalog().StoreName, "");  // the old document is gone

    // A cancelled chooser shows no status at all, so the cleared list stays empty.
    host.folders = {std::nullopt};  // cancelling the chooser changes nothing
    host.status.clear();
    commands.Open();
    EXPECT_TRUE(host.status.empty());
}

TEST_F(FileCommands, CommandsWaitWhileWorkRuns) {
    Edit("Busy");
    // While either flag is set, New, Open, Save and Save As return without asking anything or
    // touching the document.
    flags.Running = true;
    flags.Uploading = true;
    commands.New();
    commands.Open();
    commands.Save();
    commands.SaveAs();
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(commands.Catalog().StoreName, "Busy");

    // Exit only asks both to stop; the next Exit takes the normal path.
    EXPECT_FALSE(commands.Exit());
    EXPECT_FALSE(flags.Running);
    EXPECT_FALSE(flags.Uploading);
    EXPECT_TRUE(host.asked.empty());
    host.saveChanges = {SaveChangesAnswer::No};
    EXPECT_TRUE(commands.Exit());
}

TEST_F(FileCommands, SaveAsksBeforeOverwritingAnotherProgramsChange) {
    const std::string shop = MakeCatalog("Shop", "Shop");
    host.folders = {shop};
    commands.Open();
    // Meanwhile another program changes the catalog, as `marlix set` does.
    MXCatalog other;
    other.CatalogFolder = shop;
    ASSERT_TRUE(other.Load(home.path()));
    other.StoreName = "Set Elsewhere";
    ASSERT_TRUE(other.Save());
    const std::string theirs = ReadFileBytes(shop + "/info");

    Edit("Mine");
    host.overwriteOther = {false};
    commands.Save();
    // Declining leaves the other program's file as it was and the document unsaved. The status
    // lacks the "ERROR:" prefix of a failed write.
    EXPECT_EQ(host.LastStatus(), "Catalog NOT Saved.");
    EXPECT_EQ(ReadFileBytes(shop + "/info"), theirs);
    EXPECT_FALSE(commands.Catalog().Saved);

    host.overwriteOther = {true};
    commands.Save();
    EXPECT_EQ(host.LastStatus(), "Catalog Saved.");
    // Overwriting keeps the other program's text in info.previous.
    EXPECT_EQ(ReadFileBytes(shop + "/info.previous"), theirs);

    // Its own last save is no other program's change.
    Edit("Mine Again");
    commands.Save();
    EXPECT_EQ(host.LastStatus(), "Catalog Saved.");
    // The third save asks nothing: the commands recognise their own last write. Only the load
    // chooser and the two overwrite questions are recorded.
    EXPECT_EQ(host.asked,
              (std::vector<std::string>{"Load Catalog...", kChangedElsewhere, kChangedElsewhere}));
}
