// Uploads to an S3 service on 127.0.0.1 that checks every request's signature.

#include <gtest/gtest.h>

#include <filesystem>

#include "S3Server.h"
#include "TempFolder.h"
#include "catalog/MXCatalog.h"
#include "catalog/OutputFingerprint.h"
#include "publish/FtpUpload.h"
#include "publish/UploadHost.h"

namespace {

// Keeps every status line the upload shows, so a test can check the last one.
struct LineHost : UploadHost {
    std::vector<std::string> lines;
    void ShowStatus(const std::string& text) override { lines.push_back(text); }
};

// Each test gets its own S3Server. SetUp points the catalog at bucket shop under the prefix www
// with the service's key pair, and stops the test if the service did not start.
class S3Upload : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Running()) << server_.StartFailure();
        catalog_.CatalogFolder = shop_.path();
        catalog_.FTPHost = "s3://shop/www";
        catalog_.S3Endpoint = server_.Endpoint();
        catalog_.FTPUsername = "S3RVER";
        catalog_.FTPPassword = "S3RVER";
    }
    // Uploads the output as generated; the requests passed on to the store, and the last line.
    std::vector<std::string> Upload(std::string& last, bool dryRun = false) {
        // Records the output as generated from the catalog as it now stands. The log is then
        // emptied, so it holds only this upload's requests.
        EXPECT_TRUE(RecordOutputFingerprint(shop_ / "output", OutputFingerprint(catalog_, ""), ""));
        server_.ForgetRequests();
        LineHost host;
        ActivityFlags flags;
        UploadOptions options;
        options.probe = [] { return std::string("192.0.2.1"); };
        options.reconnectDelays.clear();
        options.dryRun = dryRun;
        UploadCatalog(catalog_, flags, host, options);
        // An upload that showed no line yields an empty last line.
        last = host.lines.empty() ? "" : host.lines.back();
        return server_.Requests();
    }

    S3Server server_;
    TempFolder shop_;
    MXCatalog catalog_;
};

TEST_F(S3Upload, SendsWhatChangedDeletesWhatWentAndNamesEachRefusal) {
    WriteFileBytes(shop_ / "output/index.html", "<p>Tea</p>");
    WriteFileBytes(shop_ / "output/green tea.html", "<p>Green 4.00</p>");
    WriteFileBytes(shop_ / "output/black.html", "<p>Black</p>");
    WriteFileBytes(shop_ / "output/pictures/cup.jpg", "\xff\xd8jpeg");
    // Every run begins by listing at most one key under www/.marlix-manifest and reading the
    // manifest. A real run ends by writing the manifest.
    const std::string list = "GET /shop?list-type=2&max-keys=1&prefix=www%2F.marlix-manifest";
    const std::string manifest = "GET /shop/www/.marlix-manifest";
    const std::string putManifest =
        "PUT /shop/www/.marlix-manifest "
        "application/octet-stream|public, max-age=60";
    std::string last;
    std::vector<std::string> requests = Upload(last);
    EXPECT_EQ(last, "FTP Upload Succeeded.");
    // Sorting skips the two reads at the front and the manifest PUT at the end, which must stay in
    // place; the order of the PUTs between them is not checked. The space in green tea.html
    // travels as %20, and the picture gets max-age=86400 where pages get 60.
    std::sort(requests.begin() + 2, requests.end() - 1);  // the files in the listing's order
    EXPECT_EQ(requests,
              std::vector<std::string>({
                  list,
                  manifest,
                  "PUT /shop/www/black.html text/html; charset=utf-8|public, max-age=60",
                  "PUT /shop/www/green%20tea.html text/html; charset=utf-8|public, max-age=60",
                  "PUT /shop/www/index.html text/html; charset=utf-8|public, max-age=60",
                  "PUT /shop/www/pictures/cup.jpg image/jpeg|public, max-age=86400",
                  putManifest,
              }));

    // A price change: a dry run reads and plans; then only the changed page and the manifest
    // travel.
    WriteFileBytes(shop_ / "output/green tea.html", "<p>Green 4.50</p>");
    // A dry run still lists and reads the manifest but PUTs nothing. The 17 bytes are the new page
    // "<p>Green 4.50</p>".
    EXPECT_EQ(Upload(last, true), std::vector<std::string>({list, manifest}));
    EXPECT_EQ(last,
              "Plan: files to send: 1 (17 bytes), to delete: 0, unchanged: 3. Nothing was sent "
              "(dry run).");
    EXPECT_EQ(Upload(last),
              std::vector<std::string>(
                  {list, manifest,
                   "PUT /shop/www/green%20tea.html text/html; charset=utf-8|public, max-age=60",
                   putManifest}));
    EXPECT_EQ(last, "FTP Upload Succeeded.");

    // A removed item: its page is deleted.
    std::filesystem::remove(shop_ / "output/black.html");
    // The removed page shows up as a DELETE between reading the manifest and rewriting it.
    EXPECT_EQ(Upload(last), std::vector<std::string>(
                                {list, manifest, "DELETE /shop/www/black.html", putManifest}));
    EXPECT_EQ(last, "FTP Upload Succeeded.");

    // Refusals name their cause, and nothing passes.
    struct Case {
        const char* name;
        std::string host, key, secret;
        int skew;
        std::string answer;  // S3Server::SetAnswer
        std::string line;
    };
    // Each case breaks one setting or makes the service misbehave. The redirect message echoes the
    // first request, the listing, with its query.
    const Case cases[] = {
        {"wrong secret", "s3://shop/www", "S3RVER", "wrong", 0, "",
         "FTP ERROR: Upload Failed- The secret access key (the password) is wrong; the service "
         "refused the request's signature."},
        {"unknown key", "s3://shop/www", "NOBODY", "S3RVER", 0, "",
         "FTP ERROR: Upload Failed- The access key ID (the user name) is not known to the "
         "service."},
        {"clock 20 minutes off", "s3://shop/www", "S3RVER", "S3RVER", 1200, "",
         "FTP ERROR: Upload Failed- This computer's clock differs from the service's by more "
         "than 15 minutes; set the clock right."},
        {"no such bucket", "s3://nope/www", "S3RVER", "S3RVER", 0, "",
         "FTP ERROR: Upload Failed- The bucket nope does not exist."},
        {"a web page instead of XML", "s3://shop/www", "S3RVER", "S3RVER", 0, "html",
         "FTP ERROR: Upload Failed- The server answered with something other than S3's XML "
         "(text/html); is S3Endpoint the address of an S3 service?"},
        {"redirect to another host", "s3://shop/www", "S3RVER", "S3RVER", 0,
         "redirect http://elsewhere.invalid",
         "FTP ERROR: Upload Failed- The server redirected the request to "
         "http://elsewhere.invalid/shop?list-type=2&max-keys=1&prefix=www%2F.marlix-manifest; "
         "set S3Endpoint and S3Region to the bucket's own."},
    };
    // A changed page gives every refused case something to send, so the check that no PUT passed
    // means something.
    WriteFileBytes(shop_ / "output/index.html", "<p>Closed</p>");
    for (const Case& c : cases) {
        catalog_.FTPHost = c.host;
        catalog_.FTPUsername = c.key;
        catalog_.FTPPassword = c.secret;
        // Skew and answer are set for every case, which also resets whatever the case before left.
        server_.SetClockSkew(c.skew);
        server_.SetAnswer(c.answer);
        requests = Upload(last);
        EXPECT_EQ(last, c.line) << c.name;
        // rfind at position 0 tests for a PUT prefix, and no logged request may have one.
        for (const std::string& r : requests) EXPECT_NE(r.rfind("PUT", 0), 0u) << c.name;
    }

    // The next run with the settings right sends what the refused ones did not.
    catalog_.FTPHost = "s3://shop/www";
    catalog_.FTPUsername = catalog_.FTPPassword = "S3RVER";
    server_.SetClockSkew(0);
    server_.SetAnswer("");
    // The index page changed before the refusals is still pending, since no refused run wrote the
    // manifest.
    EXPECT_EQ(
        Upload(last),
        std::vector<std::string>(
            {list, manifest, "PUT /shop/www/index.html text/html; charset=utf-8|public, max-age=60",
             putManifest}));
    EXPECT_EQ(last, "FTP Upload Succeeded.");
}

}  // namespace
