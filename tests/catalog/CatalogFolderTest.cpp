/*
 * Tests how a catalog is saved to and loaded from its folder: the entries Save makes, what Load
 * needs and what it leaves on failure, and templates kept as written. It also covers pictures
 * copied from the previous folder and clearing the folder. Further cases check that the info file
 * survives a failed write, keeps the permissions its owner set, and leaves one step back as
 * info.previous.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "FileSizeLimit.h"
#include "TempFolder.h"
#include "catalog/FileHelpers.h"
#include "catalog/InfoFile.h"
#include "catalog/MXCatalog.h"

namespace fs = std::filesystem;

namespace {

MXCatalog SmallCatalog(const std::string& folder) {
    MXCatalog c;
    c.CatalogFolder = folder;
    c.StoreName = "Mug Shop";
    c.Categories["10"] = {.ID = "10", .Name = "Mugs", .ItemIDs = {"20"}};
    c.Items["20"].ID = "20";
    c.Items["20"].Name = "Mug";
    // Saved starts false so the tests can see Save set it.
    c.Saved = false;
    return c;
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    // Directory order is not fixed, so the names are sorted before comparison.
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(CatalogFolder, SaveMakesTheFolderAndLoadReadsItBack) {
    TempFolder tmp;
    MXCatalog c = SmallCatalog(tmp.path());
    ASSERT_TRUE(c.Save());
    EXPECT_TRUE(c.Saved);
    // A save records its folder as PreviousFolder.
    EXPECT_EQ(c.PreviousFolder, tmp.path());
    EXPECT_EQ(Entries(tmp.path()), (std::vector<std::string>{"data", "info", "output"}));
    // The info file holds exactly the bytes WriteInfo produces for the catalog.
    EXPECT_EQ(ReadFileBytes(tmp / "info"), WriteInfo(c));

    MXCatalog back;
    back.CatalogFolder = tmp.path();
    ASSERT_TRUE(back.Load(tmp.path()));
    EXPECT_TRUE(back.Saved);
    EXPECT_EQ(back.CatalogFolder, tmp.path());
    EXPECT_EQ(back.StoreName, "Mug Shop");
    EXPECT_EQ(back.Items["20"].CategoryIDs, (std::vector<std::string>{"10"}));  // links rebuilt
}

TEST(CatalogFolder, LoadFailures) {
    TempFolder tmp;
    MXCatalog c = SmallCatalog(tmp.path());
    ASSERT_TRUE(c.Save());

    // Without output/ the folder is no catalog, even with its info; the folder is kept.
    fs::remove(tmp / "output");
    MXCatalog noOutput;
    noOutput.CatalogFolder = tmp.path();
    EXPECT_FALSE(noOutput.Load(tmp.path()));
    EXPECT_EQ(noOutput.CatalogFolder, tmp.path());
    EXPECT_EQ(noOutput.StoreName, "");

    // A broken info leaves an empty document without a folder.
    fs::create_directory(tmp / "output");
    // An info that Load rejects.
    WriteFileBytes(tmp / "info", "StoreName=x\r\nNumCats=1\r\nCID=1\r\nIEND\r\n");
    MXCatalog broken;
    broken.CatalogFolder = tmp.path();
    // Unlike the missing output folder, this failure also clears CatalogFolder and every record
    // read.
    EXPECT_FALSE(broken.Load(tmp.path()));
    EXPECT_EQ(broken.CatalogFolder, "");
    EXPECT_EQ(broken.StoreName, "");
    EXPECT_TRUE(broken.Categories.empty());

    MXCatalog missing;
    // A catalog folder that does not exist is refused too.
    missing.CatalogFolder = tmp / "nowhere";
    EXPECT_FALSE(missing.Load(tmp.path()));
}

// The template is the owner's choice: a package the library lacks is kept, and saving writes the
// same file again.
TEST(CatalogFolder, TemplateKeptAsWrittenWhetherOrNotTheLibraryHoldsIt) {
    TempFolder home, cat;
    // The library holds only Modern, and Outside lies beside the library, so the names cover a
    // present package, an absent one and two pointing outside the library.
    fs::create_directories(home / "Templates/Modern");
    fs::create_directories(home / "Outside");
    for (const std::string name : {"Modern", "Classic", "../Outside", ".."}) {
        MXCatalog c;
        c.CatalogFolder = cat.path();
        c.Template = name;
        ASSERT_TRUE(c.Save());
        const std::string info = ReadFileBytes(cat / "info");
        MXCatalog back;
        back.CatalogFolder = cat.path();
        // Load is given home, the folder holding the Templates library; the catalog itself is read
        // from CatalogFolder.
        ASSERT_TRUE(back.Load(home.path()));
        EXPECT_EQ(back.Template, name);
        ASSERT_TRUE(back.Save());
        // For each name, the second save must write the same info bytes as the first.
        EXPECT_EQ(ReadFileBytes(cat / "info"), info) << name;
    }
}

TEST(CatalogFolder, SaveBringsThePicturesOfThePreviousFolder) {
    TempFolder oldPlace, newPlace;
    MXCatalog c = SmallCatalog(oldPlace.path());
    ASSERT_TRUE(c.Save());
    WriteFileBytes(oldPlace / "data/logo.gif", "GIF89a");
    WriteFileBytes(oldPlace / "data/i20.jpg", "JPEG");
    // A stale picture in the new folder shows that the save overwrites it.
    WriteFileBytes(newPlace / "data/i20.jpg", "stale");

    c.PreviousFolder = c.CatalogFolder;
    c.CatalogFolder = newPlace.path();
    std::vector<std::string> status;
    ASSERT_TRUE(c.Save([&](const std::string& line) { status.push_back(line); }));
    // Copy order is not asserted, so the status lines are sorted first.
    std::sort(status.begin(), status.end());
    EXPECT_EQ(status, (std::vector<std::string>{"Copied File: i20.jpg", "Copied File: logo.gif"}));
    EXPECT_EQ(ReadFileBytes(newPlace / "data/i20.jpg"), "JPEG");
    // After the save the new folder is the previous one, so the second save below has nothing to
    // copy.
    EXPECT_EQ(c.PreviousFolder, newPlace.path());

    status.clear();
    ASSERT_TRUE(c.Save([&](const std::string& line) { status.push_back(line); }));
    EXPECT_TRUE(status.empty());  // a second save copies nothing
}

TEST(CatalogFolder, ClearFolderContents) {
    TempFolder tmp;
    MXCatalog c = SmallCatalog(tmp.path());
    ASSERT_TRUE(c.Save());
    WriteFileBytes(tmp / "data/logo.gif", "GIF");
    WriteFileBytes(tmp / "output/index.html", "<html>");
    ASSERT_TRUE(c.ClearFolderContents());
    // Only info remains; the data and output folders go with their files.
    EXPECT_EQ(Entries(tmp.path()), (std::vector<std::string>{"info"}));
    EXPECT_TRUE(c.ClearFolderContents());  // nothing left to clear

    // A sub-folder cannot be removed as a file, so its folder stays and clearing fails.
    WriteFileBytes(tmp / "output/pics/a.jpg", "x");
    EXPECT_FALSE(c.ClearFolderContents());
}

TEST(CatalogFolder, FailedWriteLeavesThePreviousInfoByteForByte) {
    TempFolder tmp;
    MXCatalog c = SmallCatalog(tmp.path());
    ASSERT_TRUE(c.Save());
    const std::string before = ReadFileBytes(tmp / "info");

    // Make every write past 64 bytes fail, as a full disk would.
    c.StoreName = std::string(5000, 'x');
    bool ok;
    {
        // The limit ends with this block, so it covers only the save.
        FileSizeLimit fullDisk(64);
        ok = c.Save();
    }

    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFileBytes(tmp / "info"), before);
    // The failed save leaves no extra file behind, not even info.previous.
    EXPECT_EQ(Entries(tmp.path()), (std::vector<std::string>{"data", "info", "output"}));
}

TEST(CatalogFolder, SaveFailsWhenTheFolderCannotHoldData) {
    TempFolder tmp;
    // A plain file named data stands where Save needs a folder.
    WriteFileBytes(tmp / "data", "a file where the folder belongs");
    MXCatalog c = SmallCatalog(tmp.path());
    EXPECT_FALSE(c.Save());
    EXPECT_FALSE(c.Saved);
}

TEST(CatalogFolder, InfoIsTheOwnersAloneUnlessTheOwnerChoseOtherwise) {
    auto mode = [](const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        // Keeps the permission and special bits and drops the file type.
        return info.st_mode & 07777;
    };
    TempFolder tmp;
    MXCatalog c = SmallCatalog(tmp.path());
    ASSERT_TRUE(c.Save());
    // A fresh info is readable and writable by its owner only.
    EXPECT_EQ(mode(tmp / "info"), 0600u);
    // Each mode set by hand must survive a save, and the added "!" makes every save write new
    // content.
    for (mode_t chosen : {0640, 0644, 0600}) {
        ASSERT_EQ(::chmod((tmp / "info").c_str(), chosen), 0);
        c.StoreName += "!";
        ASSERT_TRUE(c.Save());
        EXPECT_EQ(mode(tmp / "info"), chosen);
    }
    // The info kept by the last save was at 0600 when replaced, and info.previous has that mode.
    EXPECT_EQ(mode(tmp / "info.previous"), 0600u);
}

TEST(CatalogFolder, SaveKeepsTheInfoItReplacesAsInfoPrevious) {
    TempFolder tmp;
    MXCatalog c = SmallCatalog(tmp.path());
    ASSERT_TRUE(c.Save());
    // A first save has no earlier info to keep.
    EXPECT_FALSE(fs::exists(tmp / "info.previous"));
    const std::string first = ReadFileBytes(tmp / "info");
    c.StoreName = "Cup Shop";
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(ReadFileBytes(tmp / "info.previous"), first);
    // Saving the same bytes again keeps the one step back that is worth keeping.
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(ReadFileBytes(tmp / "info.previous"), first);
}
