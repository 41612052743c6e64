#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "RunProgram.h"
#include "SourcePath.h"
#include "TempFolder.h"
#include "VendorTestServer.h"
#include "exchange/ItemImport.h"
#include "vendorlink/HttpClient.h"

namespace fs = std::filesystem;

namespace {

const std::string kShops = SourcePath("tests/catalog/shops");

// A new catalog, and the shop exports beside it with their pictures on the test's own server.
class ShopImportTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        fs::copy_file(kShops + "/tee.png", server.root() + "/tee.png");
        fs::copy_file(kShops + "/tee.png", server.root() + "/hoodie.png");
        fs::copy_file(kShops + "/tee.png", server.root() + "/tee-back.png");
        ASSERT_EQ(Marlix({"new", catalog()}).exitCode, 0);
        for (const char* name : {"shopify.csv", "woocommerce.csv"}) {
            std::string csv = ReadFileBytes(kShops + "/" + name);
            for (size_t at; (at = csv.find("http://pictures.invalid")) != std::string::npos;)
                csv.replace(at, 23, server.url());
            WriteFileBytes(folder / name, csv);
        }
        server.TakeRequests();
    }

    ProgramResult Marlix(std::vector<std::string> args) {
        args.insert(args.begin(), {MARLIX_BIN, "--home", folder.path()});
        return RunProgram(args);
    }
    std::string catalog() const { return folder / "shop"; }
    std::vector<std::string> Pictures() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder / "shop/data"))
            names.push_back(entry.path().extension().string());
        return names;
    }

    VendorTestServer server;
    TempFolder folder;
};

}  // namespace

TEST_F(ShopImportTest, ShopifyExportWithPictures) {
    const ProgramResult r =
        Marlix({"import", catalog(), folder / "shopify.csv", "--allow-local-pictures"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "Items Imported: 4 added, 0 updated, 0 unchanged.\n"
              "From shopify: 4 items, 3 variants, 4 categories, 2 pictures.\n"
              "Renamed: 4:Variant SKU: \"TEE-M-BLK\" is now \"TEE-M-BLK-2\"\n"
              "Renamed: 6:Variant SKU: no SKU, now \"gift-card\"\n"
              "Picture Not Fetched: 5:Image Src: " +
                  server.url() + "/missing.png (the server answered 404)\n");
    EXPECT_EQ(Pictures(), (std::vector<std::string>{".jpg", ".jpg"}));  // the tee, front and back
    const std::string info = ReadFileBytes(folder / "shop/info");
    EXPECT_NE(info.find("Soft cotton tee. Pre-shrunk."), std::string::npos);
    EXPECT_EQ(info.find("<script"), std::string::npos);
    EXPECT_EQ(info.find("onerror"), std::string::npos);
    // The same export again changes nothing: the renamings come out the same, `info` keeps
    // its bytes, and pictures fetched again with the same bytes keep their files.
    const auto pictureTimes = [&] {
        std::map<std::string, fs::file_time_type> times;
        for (const auto& entry : fs::directory_iterator(folder / "shop/data"))
            times[entry.path().filename()] = entry.last_write_time();
        return times;
    };
    const auto times = pictureTimes();
    for (const char* pictures : {"--no-pictures", "--allow-local-pictures"}) {
        const ProgramResult again = Marlix({"import", catalog(), folder / "shopify.csv", pictures});
        EXPECT_EQ(again.out.substr(0, again.out.find('\n')),
                  "Items Imported: 0 added, 0 updated, 4 unchanged.")
            << pictures;
        EXPECT_EQ(ReadFileBytes(folder / "shop/info"), info) << pictures;
        EXPECT_EQ(pictureTimes(), times) << pictures;
    }
}

TEST_F(ShopImportTest, WooCommerceExportDryRunThenWithoutPictures) {
    const std::string before = ReadFileBytes(folder / "shop/info");
    const ProgramResult dry =
        Marlix({"import", catalog(), folder / "woocommerce.csv", "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out.substr(0, dry.out.find('\n')),
              "Dry Run: 4 added, 0 updated, 0 unchanged; the catalog was not changed.");
    EXPECT_EQ(ReadFileBytes(folder / "shop/info"), before);
    const ProgramResult r =
        Marlix({"import", catalog(), folder / "woocommerce.csv", "--no-pictures"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "Items Imported: 4 added, 0 updated, 0 unchanged.\n"
              "From woocommerce: 4 items, 2 variants, 4 categories, 0 pictures.\n"
              "Renamed: 4:SKU: no SKU, now \"hoodie\"\n"
              "Renamed: 10:SKU: \"BEANIE\" is now \"BEANIE-2\"\n"
              "Renamed: 10:Name: \"beanie\" is now \"beanie (2)\"\n"
              "Skipped: 7: \"Winter Set\": grouped product\n"
              "Skipped: 8: \"Partner Scarf\": external product\n"
              "Skipped: 9:Parent: \"Lost - Green\": no imported product is \"id:99\"\n");
    EXPECT_EQ(server.TakeRequests(), std::vector<std::string>{});
    EXPECT_TRUE(Pictures().empty());
}

// Any problem leaves the catalog as it was, byte for byte; problems name the export's columns.
TEST_F(ShopImportTest, ProblemsChangeNothing) {
    ASSERT_EQ(Marlix({"import", catalog(), folder / "shopify.csv", "--no-pictures"}).exitCode, 0);
    const std::string before = ReadFileBytes(folder / "shop/info");
    struct Case {
        std::vector<std::string> options;
        const char* csv;
        const char* problem;
    };
    const Case cases[] = {
        {{},
         "Handle,Title,Option1 Value,Variant SKU,Variant Price\nmug,Mug,Default Title,M,cheap\n",
         "2:Variant Price: \"cheap\" is not a number\n"},
        // Another product by the name of an item already in the catalog.
        {{},
         "Handle,Title,Option1 Value,Variant SKU,Variant Price\nmug,classic tee,Default "
         "Title,M,1\n",
         "2:Title: the name \"classic tee\" is already used by the item \"Classic Tee\"\n"},
        {{"--format", "woocommerce"},
         "Handle,Title,Variant Price\nmug,Mug,1\n",
         "1:Type: missing column\n"},
    };
    for (const Case& c : cases) {
        WriteFileBytes(folder / "bad.csv", c.csv);
        std::vector<std::string> args{"import", catalog(), folder / "bad.csv"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramResult r = Marlix(args);
        EXPECT_EQ(r.exitCode, 1) << c.csv;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.problem);
        EXPECT_EQ(ReadFileBytes(folder / "shop/info"), before);
    }
    EXPECT_EQ(Marlix({"import", catalog(), folder / "bad.csv", "--format", "csv"}).exitCode, 64);
}

TEST_F(ShopImportTest, PictureFetchKeepsItsLimits) {
    std::string bytes, error;
    // The test's server is on this computer: local addresses allowed.
    EXPECT_TRUE(FetchPicture(server.url() + "/tee.png", bytes, kPictureLimits, true, &error))
        << error;
    EXPECT_EQ(bytes, ReadFileBytes(kShops + "/tee.png"));
    struct Case {
        std::string url;
        HttpLimits limits;
        bool local;
        const char* reason;
    };
    SilentServer silent;
    const Case cases[] = {
        {server.url() + "/tee.png",
         {30000, 120000, 50},
         true,
         "the picture is larger than 50 bytes"},
        {silent.url() + "/tee.png",
         {300, 120000, 1 << 20},
         true,
         "no picture within the time allowed"},
        {silent.url() + "/tee.png",
         {30000, 400, 1 << 20},
         true,
         "no picture within the time allowed"},
        {server.url() + "/none.png", kPictureLimits, true, "the server answered 404"},
        {"file://" + kShops + "/tee.png", kPictureLimits, false, "Unsupported protocol"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(FetchPicture(c.url, bytes, c.limits, c.local, &error)) << c.url;
        EXPECT_EQ(error, c.reason) << c.url;
        EXPECT_EQ(bytes, "");
    }
    // Asked while the server is silent, a stop ends the request without waiting for it.
    EXPECT_FALSE(FetchPicture(silent.url() + "/tee.png", bytes, kPictureLimits, true, &error,
                              [] { return false; }));
    EXPECT_EQ(error, "stopped");
}

// Addresses in an export anyone may have written must not reach this computer or the owner's
// network: refused after the name is resolved, on every redirect, before anything is sent, with
// one reason whether a port is open or closed, unless the owner allows it.
TEST_F(ShopImportTest, PicturesFromTheLocalNetworkAreRefused) {
    const std::string port = server.url().substr(server.url().rfind(':') + 1);
    const std::string closed = std::to_string(UnusedPort());
    std::string bytes, error;
    for (const std::string& url : std::vector<std::string>{
             server.url() + "/tee.png",
             "http://127.0.0.1:" + closed + "/tee.png",
             "http://0x7f000001:" + port + "/tee.png",
             "http://user:pass@127.0.0.1:" + port + "/tee.png",
             "http://localhost:" + port + "/tee.png",
             "http://[::1]:" + port + "/tee.png",
             "http://[::ffff:127.0.0.1]:" + port + "/tee.png",
             "http://0.0.0.0:" + port + "/tee.png",
             "http://10.1.2.3/tee.png",
             "http://192.168.1.1/tee.png",
             "http://169.254.169.254/latest/meta-data",
         }) {
        EXPECT_FALSE(FetchPicture(url, bytes, kPictureLimits, false, &error)) << url;
        EXPECT_EQ(error, kLocalAddressRefused) << url;
    }
    EXPECT_EQ(server.TakeRequests(), std::vector<std::string>{});

    // Through a proxy on this computer the picture's own host is checked, also after a redirect.
    const char* before = std::getenv("http_proxy");
    const std::string saved = before ? before : "";
    setenv("http_proxy", server.url().c_str(), 1);
    server.SetMode("http://203.0.113.7/tee.png", "to:" + server.url() + "/tee.png");
    EXPECT_FALSE(FetchPicture("http://203.0.113.7/none.png", bytes, kPictureLimits, false, &error));
    EXPECT_EQ(error, "the server answered 404");
    EXPECT_FALSE(FetchPicture("http://203.0.113.7/tee.png", bytes, kPictureLimits, false, &error));
    EXPECT_EQ(error, kLocalAddressRefused);
    if (before)
        setenv("http_proxy", saved.c_str(), 1);
    else
        unsetenv("http_proxy");
    EXPECT_EQ(server.TakeRequests(), (std::vector<std::string>{"http://203.0.113.7/none.png",
                                                               "http://203.0.113.7/tee.png"}));

    // The import lists each refused picture and keeps the items.
    const ProgramResult r = Marlix({"import", catalog(), folder / "shopify.csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("From shopify: 4 items, 3 variants, 4 categories, 0 pictures.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("/tee.png (" + std::string(kLocalAddressRefused) + ")\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(server.TakeRequests(), std::vector<std::string>{});
}
