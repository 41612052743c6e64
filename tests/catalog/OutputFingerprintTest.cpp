// The fingerprint a generation leaves in the output folder, against the catalog, its data folder
// and its template package as they change.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "TempFolder.h"
#include "catalog/MXCatalog.h"
#include "catalog/OutputFingerprint.h"

namespace fs = std::filesystem;

// Each case starts from a freshly recorded fingerprint and applies one change, and `current` is
// what OutputCurrent must then report. The true cases show that upload settings and file
// modification times stay out of the fingerprint. Catalog values, data pictures, template files
// (nested folders included) and the recorded marker all count.
TEST(OutputFingerprint, ChangesToWhatPagesAreMadeFromMakeTheOutputOutdated) {
    struct Case {
        const char* name;
        std::function<void(MXCatalog&, const TempFolder&)> change;
        bool current;
    };
    const Case cases[] = {
        {"nothing changed", [](MXCatalog&, const TempFolder&) {}, true},
        {"the upload settings changed",
         [](MXCatalog& c, const TempFolder&) {
             c.FTPHost = "ftp://elsewhere.example";
             c.FTPDirectory = "www2";
             c.FTPUsername = "other";
             c.FTPPassword = "new secret";
             c.AllowPlain = "elsewhere.example";
         },
         true},
        {"only file times changed",
         [](MXCatalog&, const TempFolder& t) {
             // An hour ahead gives a time that differs from the one just written, while both files
             // keep their bytes.
             const auto later = fs::file_time_type::clock::now() + std::chrono::hours(1);
             fs::last_write_time(t / "data/i1.jpg", later);
             fs::last_write_time(t / "home/Templates/plain/index.html", later);
         },
         true},
        {"a price changed", [](MXCatalog& c, const TempFolder&) { c.Items["1"].Price = 3; }, false},
        {"the store's name changed",
         [](MXCatalog& c, const TempFolder&) { c.StoreName = "Harbour Tea"; }, false},
        {"a picture changed",
         [](MXCatalog&, const TempFolder& t) { WriteFileBytes(t / "data/i1.jpg", "new picture"); },
         false},
        {"a picture was added",
         [](MXCatalog&, const TempFolder& t) { WriteFileBytes(t / "data/c2.jpg", "category"); },
         false},
        {"a template page changed",
         [](MXCatalog&, const TempFolder& t) {
             WriteFileBytes(t / "home/Templates/plain/index.html", "<p>changed</p>\n");
         },
         false},
        {"a template file in a folder was added",
         [](MXCatalog&, const TempFolder& t) {
             WriteFileBytes(t / "home/Templates/plain/css/site.css", "p{}");
         },
         false},
        {"never generated",
         [](MXCatalog&, const TempFolder& t) { fs::remove(t / "output/.marlix-generated"); },
         false},
        {"a fingerprint of something else",
         [](MXCatalog&, const TempFolder& t) {
             // The marker file exists again but records another fingerprint, so OutputCurrent must
             // compare the recorded value and not only find the file.
             WriteFileBytes(t / "output/.marlix-generated",
                            "marlix-generated 1\npackage \nfingerprint 00\n");
         },
         false},
    };
    // A fresh TempFolder and catalog for each case keep one case's change from reaching the next.
    for (const Case& c : cases) {
        TempFolder shop;
        MXCatalog catalog;
        catalog.CatalogFolder = shop.path();
        catalog.StoreName = "Tea";
        catalog.Template = "plain";
        catalog.Items["1"].ID = "1";
        catalog.Items["1"].Price = 4;
        WriteFileBytes(shop / "data/i1.jpg", "picture");
        WriteFileBytes(shop / "home/Templates/plain/index.html", "<p>Tea</p>\n");
        fs::create_directories(shop / "output");
        // The same package path goes to OutputFingerprint and to RecordOutputFingerprint, which
        // leaves in the output folder the marker that the last two cases remove or overwrite.
        const std::string package = shop / "home/Templates/plain";
        ASSERT_TRUE(
            RecordOutputFingerprint(shop / "output", OutputFingerprint(catalog, package), package));
        // The baseline is checked before the change, so a false result afterwards comes from the
        // change and not from setup.
        ASSERT_TRUE(OutputCurrent(catalog)) << c.name;

        // The lambda gets both the catalog and the folder, so a case can edit in-memory values or
        // files on disk.
        c.change(catalog, shop);
        EXPECT_EQ(OutputCurrent(catalog), c.current) << c.name;
    }
}
