/*
 * Runs the built program's generate command on a shop fixture whose template asks for every kind
 * of picture rendition, then inspects the output folder and the rendition cache under
 * .cache/renditions. Comparing inode numbers across runs shows whether cached files were reused.
 * Other tests require the same output with a cold cache, a warm cache, no cache and one or two
 * jobs. They also check that damaged or symlinked cache entries are rebuilt without writing
 * through the link, and that a dry run only lists files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>

#include "RunProgram.h"
#include "ShopFixture.h"

namespace fs = std::filesystem;

namespace {

// Every kind of rendition: regular and icon, double size, WebP twins, and an extra picture.
const char kPictureShop[] = R"(
-- Templates/shop/mxinfo.dat --
main:index:html
item:item:html
iimage:100:100
doubleimage:item:ri
webpimage:item:r
-- Templates/shop/index.html --
!!storename!!
-- Templates/shop/item.html --
!!itemname!! !!itemprice!!
)";

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> Files(const std::string& folder) {
    // Only regular files are taken, so subfolders are skipped; the map orders by name, so two
    // folders compare equal only with the same names and bytes.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename()] = ReadFileBytes(entry.path().string());
    return files;
}

// The cache's files by name, with the inode each lives in: a file made anew gets a new one.
std::map<std::string, ino_t> CacheFiles(const ShopFixture& shop) {
    // lstat is used instead of stat so that a symbolic link reports its own inode, not that of its
    // target.
    std::map<std::string, ino_t> files;
    for (const auto& entry :
         fs::directory_iterator(shop.catalog.CatalogFolder + "/.cache/renditions")) {
        struct stat info;
        ::lstat(entry.path().c_str(), &info);
        files[entry.path().filename()] = info.st_ino;
    }
    return files;
}

// Options go between the command and the catalog folder, which is always the last argument.
ProgramResult Generate(const ShopFixture& shop, std::vector<std::string> options = {}) {
    std::vector<std::string> argv{MARLIX_BIN, "--home", shop.home.path(), "generate"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(shop.catalog.CatalogFolder);
    return RunProgram(argv);
}

}  // namespace

TEST(PictureCache, APriceChangeMakesNoPictureAgain) {
    ShopFixture shop(kPictureShop);
    ASSERT_EQ(Generate(shop).exitCode, 0);
    const std::map<std::string, ino_t> cold = CacheFiles(shop);
    // c10 has a regular picture and an icon; i200 and i300 have six files each (regular and
    // icon, each at double size too, and the regular pair as WebP); i100 is no picture.
    EXPECT_EQ(cold.size(), 2u + 2u * 6u);
    // The pattern's first digit is 1 to 9, so the show command must report a cache of at least 1
    // KB.
    ProgramResult show =
        RunProgram({MARLIX_BIN, "--home", shop.home.path(), "show", shop.catalog.CatalogFolder});
    EXPECT_TRUE(std::regex_search(
        show.out, std::regex("\nPicture cache: [1-9][0-9]* KB in \\.cache/renditions/\n")))
        << show.out;

    // Only a price changes and no picture, so the warm run must keep every cache file with the
    // same inode and print the price with two decimals.
    shop.catalog.Items["300"].Price = 13.5f;
    ASSERT_TRUE(shop.catalog.Save());
    ProgramResult warm = Generate(shop);
    ASSERT_EQ(warm.exitCode, 0) << warm.err;
    EXPECT_EQ(CacheFiles(shop), cold);
    EXPECT_NE(warm.out.find("pictures 4/4 (3 from the cache)"), std::string::npos) << warm.out;
    EXPECT_EQ(shop.output("item300.html"), "Plate 13.50\n");

    // A picture no record uses any more leaves the cache.
    fs::remove(shop.catalog.CatalogFolder + "/data/i300.jpg");
    ASSERT_EQ(Generate(shop).exitCode, 0);
    EXPECT_EQ(CacheFiles(shop).size(), 2u + 6u);
}

// Item 300 gets an alternate picture copied from its main one; the file ri300-2-2x.webp shows that
// the alternate gets its own double-size WebP rendition.
TEST(PictureCache, OutputIsTheSameColdCachedWithoutCacheAndOnAnyNumberOfThreads) {
    ShopFixture shop(kPictureShop);
    shop.catalog.Items["300"].PictureAlts = {"2"};
    ASSERT_TRUE(shop.catalog.Save());
    fs::copy_file(shop.catalog.CatalogFolder + "/data/i300.jpg",
                  shop.catalog.CatalogFolder + "/data/i300-2.jpg");
    const std::string output = shop.catalog.CatalogFolder + "/output";
    // The baseline uses no cache and one job, and must leave no .cache folder behind.
    ASSERT_EQ(Generate(shop, {"--no-cache", "--jobs", "1"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(shop.catalog.CatalogFolder + "/.cache"));
    const std::map<std::string, std::string> cold = Files(output);
    ASSERT_TRUE(cold.count("ri300-2-2x.webp"));
    // The first run fills a cold cache with two jobs, the next two use it warm, and the last runs
    // without cache; both spellings of --jobs are accepted.
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"--jobs", "2"}, {"--jobs=2"}, {"--jobs", "1"}, {"--no-cache", "--jobs", "2"}}) {
        ASSERT_EQ(Generate(shop, options).exitCode, 0) << options[0];
        EXPECT_EQ(Files(output), cold) << options[0] << " " << options.back();
    }
}

// Each case starts a fresh shop, damages one cache file after the first run, and regenerates; the
// output and every cache file must match the first run, the damaged name must be a regular file
// again, and a file the link pointed to must be unchanged.
TEST(PictureCache, ADamagedOrLinkedCacheFileIsMadeAnewAndNeverFollowed) {
    struct Case {
        const char* name;
        std::function<void(const std::string& cacheFile, const std::string& outside)> damage;
    } cases[] = {
        {"truncated", [](const std::string& file,
                         const std::string&) { fs::resize_file(file, fs::file_size(file) / 2); }},
        {"one byte changed",
         [](const std::string& file, const std::string&) {
             std::string bytes = ReadFileBytes(file);
             bytes.back() ^= 1;
             WriteFileBytes(file, bytes);
         }},
        {"replaced by a link out of the catalog",
         [](const std::string& file, const std::string& outside) {
             fs::rename(file, outside);
             fs::create_symlink(outside, file);
         }},
    };
    for (const Case& c : cases) {
        ShopFixture shop(kPictureShop);
        ASSERT_EQ(Generate(shop).exitCode, 0) << c.name;
        const std::map<std::string, std::string> cold =
            Files(shop.catalog.CatalogFolder + "/output");
        const std::string cache = shop.catalog.CatalogFolder + "/.cache/renditions";
        const std::map<std::string, std::string> kept = Files(cache);
        {
            // The map is ordered, so the damaged file is the cache file whose name sorts first.
            const std::string name = kept.begin()->first;
            const std::string outside = shop.home / "outside";
            c.damage(cache + "/" + name, outside);
            // Read before regenerating so that a write through the link would show; in the first
            // two cases nothing lies outside, before stays empty and the check below is skipped.
            const std::string before = fs::exists(outside) ? ReadFileBytes(outside) : "";
            ProgramResult r = Generate(shop);
            EXPECT_EQ(r.exitCode, 0) << c.name << r.err;
            EXPECT_EQ(Files(shop.catalog.CatalogFolder + "/output"), cold) << c.name << " " << name;
            EXPECT_EQ(Files(cache), kept) << c.name << " " << name;
            EXPECT_FALSE(fs::is_symlink(cache + "/" + name)) << c.name;
            if (!before.empty()) EXPECT_EQ(ReadFileBytes(outside), before) << c.name;
            fs::remove(outside);
        }
    }
}

// A dry run prints pages, then copies of every data file, then renditions per picture; c10 gets
// only a regular and an icon rendition, while each item picture gets six.
TEST(PictureCache, ADryRunListsEveryFileAndWritesNothing) {
    ShopFixture shop(kPictureShop);
    const std::string catalog = shop.catalog.CatalogFolder;
    // A file from an earlier run is placed in the output folder first, so the check below shows
    // the dry run neither removes nor overwrites it.
    WriteFileBytes(catalog + "/output/old.html", "from the last run");
    ProgramResult r = Generate(shop, {"--dry-run"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "page index.html\npage item100.html\npage item200.html\npage item300.html\n"
              "copy bg.gif\ncopy c10.jpg\ncopy i100.jpg\ncopy i200.jpg\ncopy i300.jpg\n"
              "copy logo.gif\ncopy notes.txt\n"
              "picture rc10.jpg\npicture _c10.jpg\n"
              "picture ri100.jpg\npicture ri100.webp\npicture ri100-2x.jpg\npicture "
              "ri100-2x.webp\npicture _i100.jpg\npicture _i100-2x.jpg\n"
              "picture ri200.jpg\npicture ri200.webp\npicture ri200-2x.jpg\npicture "
              "ri200-2x.webp\npicture _i200.jpg\npicture _i200-2x.jpg\n"
              "picture ri300.jpg\npicture ri300.webp\npicture ri300-2x.jpg\npicture "
              "ri300-2x.webp\npicture _i300.jpg\npicture _i300-2x.jpg\n");
    EXPECT_EQ(Files(catalog + "/output"),
              (std::map<std::string, std::string>{{"old.html", "from the last run"}}));
    EXPECT_FALSE(fs::exists(catalog + "/.cache"));
}
