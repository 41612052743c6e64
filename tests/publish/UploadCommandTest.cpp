// `marlix upload CATALOG`, run as a program against the local FTP server.

#include <gtest/gtest.h>

#include <filesystem>

#include "FtpServer.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "catalog/MXCatalog.h"
#include "publish/NetworkProbe.h"

namespace {

class UploadCommand : public FtpServerSuite {
protected:
    void SetUp() override {
        FtpServerSuite::SetUp();
        if (HasFatalFailure()) return;
        if (LocalIpAddress() == "0.0.0.0") GTEST_SKIP() << "the machine has no network address";
        catalog_.CatalogFolder = shop_.path();
        catalog_.FTPHost = server_->Host();
        catalog_.FTPUsername = "shop";
        catalog_.FTPPassword = "secret";
        catalog_.FTPDirectory = "www";
    }
    ProgramResult Upload() {
        EXPECT_TRUE(catalog_.Save());
        return RunProgram({MARLIX_BIN, "upload", shop_.path()});
    }

    TempFolder shop_;
    MXCatalog catalog_;
};

TEST_F(UploadCommand, PrintsTheStatusLinesAndExitsZeroOnSuccess) {
    ASSERT_TRUE(catalog_.Save());
    WriteFileBytes(shop_ / "output/index.html", "<html></html>\r\n");
    ProgramResult r = Upload();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Not a terminal: status lines only, no progress.
    EXPECT_EQ(r.out, "Upload: Connecting...\nUpload: sending index.html\nFTP Upload Succeeded.\n");
    EXPECT_EQ(ReadFileBytes(server_->Root() + "/www/index.html"), "<html></html>\r\n");
}

TEST_F(UploadCommand, ExitsOneWhenTheUploadFails) {
    catalog_.FTPPassword = "wrong";
    ProgramResult r = Upload();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Upload: Connecting...\n");
    EXPECT_EQ(r.err, "FTP ERROR: Upload Failed- 530 Authentication failed.\n");
}

TEST_F(UploadCommand, AStoreWhoseGenerationFailedIsNeverSent) {
    // A template whose item page stops at a script error on its fourth line.
    WriteFileBytes(shop_ / "home/Templates/broken/mxinfo.dat", "main:index:html\nitem:item:html\n");
    WriteFileBytes(shop_ / "home/Templates/broken/index.html", "<p>Tea</p>\n");
    WriteFileBytes(
        shop_ / "home/Templates/broken/item.html",
        "<html>\n<!-- BEGINKALO\nPRINT [ &ITEMNAME($CURITEMID) ]\nIF 1 [ ]\nENDKALO -->\n");
    catalog_.Template = "broken";
    MXItem& tea = catalog_.Items["3"];
    tea.ID = "3";
    tea.SKU = "T-3";
    tea.Name = "Green Tea";
    tea.Price = 4;
    ASSERT_TRUE(catalog_.Save());

    ProgramResult r = RunProgram({MARLIX_BIN, "generate", shop_.path(), "--home", shop_ / "home"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(shop_ / "home/Templates/broken/item.html:4: script error (-16): "
                                 "THEN required after IF.\n   while making item 3 \"Green Tea\"\n"),
              std::string::npos)
        << r.err;

    server_->ForgetCommands();
    r = RunProgram({MARLIX_BIN, "upload", shop_.path(), "--home", shop_ / "home"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "Upload Refused: The last generation did not finish. Generate the store again, "
              "then upload it.\n");
    EXPECT_TRUE(server_->Commands().empty());
    EXPECT_FALSE(std::filesystem::exists(server_->Root() + "/www"));

    // Mended, generated and sent.
    WriteFileBytes(shop_ / "home/Templates/broken/item.html", "<html>\n");
    EXPECT_EQ(RunProgram({MARLIX_BIN, "--home", shop_ / "home", "generate", shop_.path()}).exitCode,
              0);
    r = RunProgram({MARLIX_BIN, "--home", shop_ / "home", "upload", shop_.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(server_->Root() + "/www/item3.html"), "<html>\n");
}

TEST(UploadCommandLine, ExitsTwoWhenTheCatalogCannotBeLoaded) {
    TempFolder empty;
    ProgramResult r = RunProgram({MARLIX_BIN, "upload", empty.path()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
              "Catalog Load Failed.\nmarlix: " + empty / "data" + ": the folder is missing\n");
    EXPECT_EQ(RunProgram({MARLIX_BIN, "upload"}).exitCode, 64);
}

}  // namespace
