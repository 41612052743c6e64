// Uploads to a WebDAV folder of a real lighttpd on 127.0.0.1.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "TempFolder.h"
#include "WebDavServer.h"
#include "catalog/MXCatalog.h"
#include "catalog/OutputFingerprint.h"
#include "publish/FtpUpload.h"
#include "publish/UploadHost.h"

namespace {

// AllowPlainLogin answers every question with allowPlain, so a case chooses whether the user
// agrees to send the password over plain HTTP.
struct LineHost : UploadHost {
    std::vector<std::string> lines;
    bool allowPlain = false;
    void ShowStatus(const std::string& text) override { lines.push_back(text); }
    bool AllowPlainLogin(const std::string&) override { return allowPlain; }
};

// The inode of each file below `folder`: the server writes a file anew for each PUT.
std::map<std::string, ino_t> Inodes(const std::string& folder) {
    std::map<std::string, ino_t> inodes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat info;
        // Only regular files are recorded; folders and files that stat fails on are skipped.
        if (entry.is_regular_file() && ::stat(entry.path().c_str(), &info) == 0)
            inodes[entry.path().lexically_relative(folder).string()] = info.st_ino;
    }
    return inodes;
}

// The files whose inode differs or is new.
std::vector<std::string> Written(const std::map<std::string, ino_t>& before,
                                 const std::map<std::string, ino_t>& after) {
    std::vector<std::string> written;
    for (const auto& [name, inode] : after) {
        auto old = before.find(name);
        if (old == before.end() || old->second != inode) written.push_back(name);
    }
    return written;
}

// The server writes a file anew for each upload of it, so comparing inodes before and after a run
// shows exactly which files the upload sent.
TEST(WebDavUpload, SendsWhatChangedDeletesWhatWentAndNamesEachRefusal) {
    WebDavServer server;
    ASSERT_TRUE(server.Running()) << server.StartFailure();
    TempFolder shop;
    MXCatalog catalog;
    catalog.CatalogFolder = shop.path();
    catalog.FTPHost = server.Origin() + "/shop/www/";
    catalog.FTPUsername = "shop";
    catalog.FTPPassword = "secret";
    catalog.AllowPlain = catalog.FTPHost;  // the test server speaks plain HTTP
    // Each run checks the network through a fixed probe address and has no reconnect delays. It
    // returns the last status line shown, or an empty string if none was shown.
    auto upload = [&](LineHost& host, bool dryRun = false) {
        // The output fingerprint is recorded again before every run, after the test has changed or
        // removed output files.
        EXPECT_TRUE(RecordOutputFingerprint(shop / "output", OutputFingerprint(catalog, ""), ""));
        ActivityFlags flags;
        UploadOptions options;
        options.probe = [] { return std::string("192.0.2.1"); };
        options.reconnectDelays.clear();
        options.dryRun = dryRun;
        UploadCatalog(catalog, flags, host, options);
        return host.lines.empty() ? std::string() : host.lines.back();
    };
    WriteFileBytes(shop / "output/index.html", "<p>Tea</p>");
    WriteFileBytes(shop / "output/green tea.html", "<p>Green 4.00</p>");
    WriteFileBytes(shop / "output/black.html", "<p>Black</p>");
    WriteFileBytes(shop / "output/pictures/cup.jpg", "\xff\xd8jpeg");
    const std::string www = server.Root() + "/shop/www";

    // A dry run reads and plans, and makes no folder; the first upload makes them on the way.
    LineHost plan;
    // The four files hold 10, 17, 12 and 6 bytes, 45 in all.
    EXPECT_EQ(upload(plan, true),
              "Plan: files to send: 4 (45 bytes), to delete: 0, unchanged: 0. Nothing was sent "
              "(dry run).");
    EXPECT_FALSE(std::filesystem::exists(server.Root() + "/shop"));
    LineHost first;
    // The first real upload must create /shop/www and its pictures subfolder on the server before
    // writing into them.
    EXPECT_EQ(upload(first), "FTP Upload Succeeded.");
    EXPECT_EQ(ReadFileBytes(www + "/green tea.html"), "<p>Green 4.00</p>");
    EXPECT_EQ(ReadFileBytes(www + "/pictures/cup.jpg"), "\xff\xd8jpeg");

    // A price change: only the changed page and the manifest are written.
    WriteFileBytes(shop / "output/green tea.html", "<p>Green 4.50</p>");
    auto before = Inodes(www);
    LineHost change;
    EXPECT_EQ(upload(change), "FTP Upload Succeeded.");
    // Only the changed page and the manifest get new inodes; index.html, black.html and
    // pictures/cup.jpg are left as they were.
    EXPECT_EQ(Written(before, Inodes(www)),
              std::vector<std::string>({".marlix-manifest", "green tea.html"}));
    EXPECT_EQ(ReadFileBytes(www + "/green tea.html"), "<p>Green 4.50</p>");

    // A removed item: its page is deleted.
    std::filesystem::remove(shop / "output/black.html");
    LineHost removal;
    EXPECT_EQ(upload(removal), "FTP Upload Succeeded.");
    EXPECT_FALSE(std::filesystem::exists(www + "/black.html"));

    struct Case {
        const char* name;
        std::string folder, password;
        bool plainAllowed, answer;
        std::string line;
    };
    const Case cases[] = {
        {"wrong password", "/shop/www/", "wrong", true, false,
         "FTP ERROR: Upload Failed- The user name or password is wrong (the server answered "
         "401)."},
        {"plain http not allowed", "/shop/www/", "secret", false, false,
         "FTP ERROR: Upload Failed- The server does not offer encryption; the password was not "
         "sent."},
        {"no right to write", "/readonly/www/", "secret", true, false,
         "FTP ERROR: Upload Failed- The server does not allow this user to write there (403)."},
        {"redirect to another host", "/moved/www/", "secret", true, false,
         "FTP ERROR: Upload Failed- The server redirected the request to http://localhost:" +
             server.Origin().substr(server.Origin().rfind(':') + 1) +
             "/shop/www/; enter that address as the server."},
        {"a web page instead of WebDAV", "/site/", "secret", true, false,
         "FTP ERROR: Upload Failed- The server answered with a web page, not WebDAV; is the "
         "address a WebDAV folder?"},
    };
    // The index page is changed before the refused runs, so a refusal that still wrote would show
    // as "<p>Closed</p>" on the server.
    WriteFileBytes(shop / "output/index.html", "<p>Closed</p>");
    for (const Case& c : cases) {
        catalog.FTPHost = server.Origin() + c.folder;
        catalog.FTPPassword = c.password;
        // An empty AllowPlain withholds the standing permission, so the host's answer decides.
        catalog.AllowPlain = c.plainAllowed ? catalog.FTPHost : "";
        LineHost host;
        host.allowPlain = c.answer;
        EXPECT_EQ(upload(host), c.line) << c.name;
        EXPECT_EQ(ReadFileBytes(www + "/index.html"), "<p>Tea</p>") << c.name;
    }
    // The read-only case must not have managed to create its folder, and the web-page case must
    // leave the site's page as the server set it up.
    EXPECT_FALSE(std::filesystem::exists(server.Root() + "/readonly/www"));
    EXPECT_EQ(ReadFileBytes(server.Root() + "/site/index.html"), "<!DOCTYPE html><p>Welcome</p>\n");

    // The next run with the settings right sends what the refused ones did not.
    catalog.FTPHost = catalog.AllowPlain = server.Origin() + "/shop/www/";
    catalog.FTPPassword = "secret";
    before = Inodes(www);
    LineHost recovered;
    EXPECT_EQ(upload(recovered), "FTP Upload Succeeded.");
    // The recovered run writes only index.html, changed before the refusals, and the manifest; the
    // other pages keep their inodes.
    EXPECT_EQ(Written(before, Inodes(www)),
              std::vector<std::string>({".marlix-manifest", "index.html"}));
}

}  // namespace
