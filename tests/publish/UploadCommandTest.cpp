// `marlix upload CATALOG`, run as a program against the local FTP server.

#include <gtest/gtest.h>

#include <filesystem>

#include "FtpServer.h"
#include "RunProgram.h"
#include "SshServer.h"
#include "TempFolder.h"
#include "WebDavServer.h"
#include "catalog/MXCatalog.h"
#include "catalog/OutputFingerprint.h"
#include "publish/NetworkProbe.h"

namespace {

// Saves the catalog and marks its output folder as generated from it, without a template.
void SaveAsGenerated(MXCatalog& catalog) {
    ASSERT_TRUE(catalog.Save());
    // The fingerprint comes from the catalog just saved, so any later change to the catalog makes
    // this output count as stale again.
    ASSERT_TRUE(RecordOutputFingerprint(catalog.CatalogFolder + "/output",
                                        OutputFingerprint(catalog, ""), ""));
}

class UploadCommand : public FtpServerSuite {
protected:
    void SetUp() override {
        FtpServerSuite::SetUp();
        // If the base SetUp failed fatally, server_ must not be used.
        if (HasFatalFailure()) return;
        if (LocalIpAddress() == "0.0.0.0") GTEST_SKIP() << "the machine has no network address";
        catalog_.CatalogFolder = shop_.path();
        catalog_.FTPHost = "ftp://" + server_->Host();
        catalog_.FTPUsername = "shop";
        catalog_.FTPPassword = "secret";
        catalog_.FTPDirectory = "www";
    }
    // Saving and fingerprinting just before each run keeps the output counted as generated,
    // whatever the test changed in catalog_.
    ProgramResult Upload(const std::vector<std::string>& options = {}) {
        SaveAsGenerated(catalog_);
        std::vector<std::string> command = {MARLIX_BIN, "upload", shop_.path()};
        command.insert(command.end(), options.begin(), options.end());
        return RunProgram(command);
    }

    TempFolder shop_;
    MXCatalog catalog_;
};

TEST_F(UploadCommand, PrintsTheStatusLinesAndExitsZeroOnSuccess) {
    // A host without a scheme on a server without TLS: refused before the password is sent,
    // until --allow-plain, which the catalog then remembers for this address.
    catalog_.FTPHost = server_->Host();
    ASSERT_TRUE(catalog_.Save());
    WriteFileBytes(shop_ / "output/index.html", "<html></html>\r\n");
    // The first run stops after connecting: exit 1, a hint on standard output and the error on
    // standard error.
    ProgramResult refused = Upload();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "Upload: Connecting...\nThe server " + server_->Host() +
                               " does not offer encryption. To send the password unencrypted "
                               "anyway, run again with --allow-plain.\n");
    EXPECT_EQ(refused.err,
              "FTP ERROR: Upload Failed- The server does not offer encryption; the password was "
              "not sent.\n");
    // No command the server logged may begin with PASS.
    for (const std::string& command : server_->Commands())
        EXPECT_NE(command.rfind("PASS", 0), 0u) << "the password was sent";

    // Run directly rather than through Upload, so catalog_ is not saved again and the info file
    // check below sees only what the program itself wrote.
    ProgramResult r = RunProgram({MARLIX_BIN, "upload", shop_.path(), "--allow-plain"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Not a terminal: status lines only, no progress.
    EXPECT_EQ(r.out,
              "Upload: Connecting...\n"
              "Warning: The server does not offer encryption; the password was sent unencrypted. "
              "Use ftps:// or sftp:// if your host offers them.\n"
              "Upload: files to send: 1 (15 bytes), to delete: 0, unchanged: 0.\n"
              "Upload: sending index.html\n"
              "Upload: recording the published files\n"
              "FTP Upload Succeeded.\n");
    // The page arrives byte for byte with its CRLF ending, the 15 bytes counted in the plan.
    EXPECT_EQ(ReadFileBytes(server_->Root() + "/www/index.html"), "<html></html>\r\n");
    // The info file gains an AllowPlain line naming this host, with CRLF line ends around it.
    EXPECT_NE(ReadFileBytes(shop_ / "info").find("\r\nAllowPlain=" + server_->Host() + "\r\n"),
              std::string::npos);
    // A third run without the option succeeds because of that remembered line.
    EXPECT_EQ(RunProgram({MARLIX_BIN, "upload", shop_.path()}).exitCode, 0) << "remembered";
}

TEST_F(UploadCommand, AStoreGeneratedBeforeTheLastChangeIsRefused) {
    WriteFileBytes(shop_ / "home/Templates/plain/mxinfo.dat", "main:index:html\n");
    WriteFileBytes(shop_ / "home/Templates/plain/index.html", "<p>!!storename!!</p>\n");
    catalog_.Template = "plain";
    catalog_.StoreName = "Tea";
    ASSERT_TRUE(catalog_.Save());
    const std::string home = shop_ / "home";
    // --home is placed before the subcommand so the program finds the test's plain template.
    auto run = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {MARLIX_BIN, "--home", home});
        return RunProgram(words);
    };
    const std::string refusal =
        "Upload Refused: The store was generated before the last change to the catalog. Run "
        "marlix publish (or generate again; --force sends it as it is).\n";
    // Never generated: refused, and the server's manifest is not replaced.
    std::filesystem::remove_all(server_->Root() + "/www");
    WriteFileBytes(server_->Root() + "/www/.marlix-manifest", "marlix-manifest 1\n");
    ProgramResult r = run({"upload", shop_.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, refusal);
    // The refusal comes before any connection: the server logged no command at all.
    EXPECT_TRUE(server_->Commands().empty());

    // Edit, generate, save, upload: sent.
    ASSERT_EQ(run({"set", shop_.path(), "StoreName=Green Tea"}).exitCode, 0);
    ASSERT_EQ(run({"generate", shop_.path()}).exitCode, 0);
    r = run({"upload", shop_.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err;

    // A change to the catalog, or to the template, after the generation.
    for (const char* change : {"catalog", "template"}) {
        // The catalog case changes the store name with set; the template case rewrites index.html.
        // Either one must make the recorded generation stale.
        if (change == std::string("catalog"))
            ASSERT_EQ(run({"set", shop_.path(), "StoreName=Black Tea"}).exitCode, 0);
        else
            WriteFileBytes(home + "/Templates/plain/index.html", "<p>Closed</p>\n");
        server_->ForgetCommands();
        r = run({"upload", shop_.path()});
        EXPECT_EQ(r.exitCode, 1) << change;
        EXPECT_EQ(r.err, refusal) << change;
        EXPECT_TRUE(server_->Commands().empty()) << change;
        // Generating again lifts the refusal, and the next upload goes through.
        ASSERT_EQ(run({"generate", shop_.path()}).exitCode, 0);
        EXPECT_EQ(run({"upload", shop_.path()}).exitCode, 0) << change;
    }

    // --force sends it all the same.
    ASSERT_EQ(run({"set", shop_.path(), "StoreName=Oolong"}).exitCode, 0);
    r = run({"upload", shop_.path(), "--force"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // --force sends the output as it stands, which is the last generated page, not one rebuilt for
    // the new name.
    EXPECT_EQ(ReadFileBytes(server_->Root() + "/www/index.html"), "<p>Closed</p>\n");
}

TEST_F(UploadCommand, PublishGeneratesOnlyWhenTheStoreChanged) {
    WriteFileBytes(shop_ / "home/Templates/plain/mxinfo.dat", "main:index:html\n");
    WriteFileBytes(shop_ / "home/Templates/plain/index.html", "<p>!!storename!!</p>\n");
    catalog_.Template = "plain";
    catalog_.StoreName = "Tea";
    ASSERT_TRUE(catalog_.Save());
    const std::string home = shop_ / "home";
    auto publish = [&](std::vector<std::string> options = {}) {
        std::vector<std::string> words = {MARLIX_BIN, "--home", home, "publish", shop_.path()};
        words.insert(words.end(), options.begin(), options.end());
        return RunProgram(words);
    };
    const std::string generating =
        "Publish: The store changed since the last generation; generating it.\n";
    const std::string current =
        "Publish: The store is up to date with the catalog; nothing to generate.\n";
    // Never generated: generated, then sent.
    ProgramResult r = publish();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // rfind at 0 checks that the output starts with the generating line.
    EXPECT_EQ(r.out.rfind(generating, 0), 0u) << r.out;
    EXPECT_EQ(ReadFileBytes(server_->Root() + "/www/index.html"), "<p>Tea</p>\n");

    // Nothing changed: nothing generated, nothing sent but the manifest.
    server_->ForgetCommands();
    r = publish();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind(current, 0), 0u) << r.out;
    // Only the manifest travels, and the single page counts as unchanged.
    EXPECT_NE(r.out.find("files to send: 0 (0 bytes), to delete: 0, unchanged: 1."),
              std::string::npos)
        << r.out;

    // A change: a dry run generates and sends nothing, publish does both.
    ASSERT_EQ(RunProgram({MARLIX_BIN, "--home", home, "set", shop_.path(), "StoreName=Green Tea"})
                  .exitCode,
              0);
    server_->ForgetCommands();
    // The dry run only plans the generation. No STOR reaches the server, and the local page still
    // holds the old name.
    r = publish({"--dry-run"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Plan: generate the store"), std::string::npos) << r.out;
    for (const std::string& command : server_->Commands())
        EXPECT_NE(command.rfind("STOR", 0), 0u) << command;
    EXPECT_EQ(ReadFileBytes(shop_ / "output/index.html"), "<p>Tea</p>\n") << "generated";
    r = publish();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind(generating, 0), 0u) << r.out;
    // A real publish generates with the new name and sends the result.
    EXPECT_EQ(ReadFileBytes(server_->Root() + "/www/index.html"), "<p>Green Tea</p>\n");
}

TEST_F(UploadCommand, DryRunPrintsThePlanAndFullSendsEverything) {
    catalog_.FTPHost = "ftp://" + server_->Host();
    for (const char* name : {"a.html", "b.html"})
        WriteFileBytes(shop_ / ("output/" + std::string(name)), name);
    // The first upload sends both files and records them, so the later runs have something to
    // compare with.
    ASSERT_EQ(Upload().exitCode, 0);
    WriteFileBytes(shop_ / "output/a.html", "changed");
    std::filesystem::remove(shop_ / "output/b.html");

    server_->ForgetCommands();
    // --dry-run may come before the catalog path.
    ProgramResult r = RunProgram({MARLIX_BIN, "upload", "--dry-run", shop_.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The 7 bytes are the new text "changed"; the plan names each file before the totals.
    EXPECT_EQ(r.out,
              "Upload: Connecting...\n"
              "Plan: send a.html (7 bytes)\n"
              "Plan: delete b.html\n"
              "Plan: files to send: 1 (7 bytes), to delete: 1, unchanged: 0. Nothing was sent "
              "(dry run).\n");
    for (const std::string& command : server_->Commands()) {
        EXPECT_NE(command.rfind("STOR", 0), 0u) << command;
        EXPECT_NE(command.rfind("DELE", 0), 0u) << command;
    }
    // After the dry run the server's a.html still holds its first content.
    EXPECT_EQ(ReadFileBytes(server_->Root() + "/www/a.html"), "a.html");

    // A real run brings the server up to date. --full then sends a.html again although nothing
    // changed, counting nothing as unchanged.
    ASSERT_EQ(RunProgram({MARLIX_BIN, "upload", shop_.path()}).exitCode, 0);
    r = RunProgram({MARLIX_BIN, "upload", shop_.path(), "--full"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Upload: files to send: 1 (7 bytes), to delete: 0, unchanged: 0.\n"),
              std::string::npos)
        << r.out;
    // An option the program does not know makes it exit 64.
    EXPECT_EQ(RunProgram({MARLIX_BIN, "upload", shop_.path(), "--fast"}).exitCode, 64);
}

TEST(UploadCommandConnection, TestNamesTheCauseAndSendsNothingElse) {
    FtpServerOptions options;
    // The folder locked is served without write permission, for the "no write permission" case.
    options.readOnly = "locked";
    FtpServer server(options);
    ASSERT_TRUE(server.Running()) << server.StartFailure();
    if (LocalIpAddress() == "0.0.0.0") GTEST_SKIP() << "the machine has no network address";
    TempFolder shop;
    MXCatalog catalog;
    catalog.CatalogFolder = shop.path();
    catalog.FTPHost = "ftp://" + server.Host();
    catalog.FTPUsername = "shop";
    struct Case {
        const char* name;
        std::string password, directory;
        int exitCode;
        std::string out, err;
    };
    const std::string connected = "Connected to 127.0.0.1 over FTP";
    // Each case changes only the password or the folder, and the run prints either one line on
    // standard output or one on standard error.
    const Case cases[] = {
        {"writable", "secret", "www", 0, connected + "; the folder www is writable.\n", ""},
        {"wrong password", "wrong", "www", 1, "",
         "Connection Test Failed: The user name or password is wrong (the server answered: 530 "
         "Authentication failed.).\n"},
        {"no write permission", "secret", "locked", 1, "",
         "Connection Test Failed: " + connected +
             ", but the folder locked is not writable: 550 Not enough privileges.\n"},
        {"folder missing", "secret", "gone", 1, "",
         "Connection Test Failed: " + connected +
             ", but the folder gone cannot be opened: 550 No such file or directory.\n"},
    };
    // Only www exists; gone is left missing for its case.
    std::filesystem::create_directories(server.Root() + "/www");
    for (const Case& c : cases) {
        catalog.FTPPassword = c.password;
        catalog.FTPDirectory = c.directory;
        ASSERT_TRUE(catalog.Save());
        // --test connects and tries the folder with a probe file; it uploads no pages.
        ProgramResult r = RunProgram({MARLIX_BIN, "upload", shop.path(), "--test"});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(r.out, "Connection Test: Connecting...\n" + c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
    // www must end up empty, because the probe file from the writable case was removed again.
    EXPECT_EQ(std::filesystem::directory_iterator(server.Root() + "/www"),
              std::filesystem::directory_iterator())
        << "the probe file was deleted";
    EXPECT_FALSE(std::filesystem::exists(server.Root() + "/gone"));
}

TEST(UploadCommandSftp, AnUnknownHostKeyIsRefusedWithoutTheOption) {
    SshServer server;
    ASSERT_TRUE(server.Running()) << server.StartFailure();
    if (LocalIpAddress() == "0.0.0.0") GTEST_SKIP() << "the machine has no network address";
    TempFolder shop;
    MXCatalog catalog;
    catalog.CatalogFolder = shop.path();
    catalog.FTPHost = server.Host();
    catalog.FTPUsername = server.User();
    catalog.FTPPassword = "key";
    SaveAsGenerated(catalog);
    WriteFileBytes(shop / "output/index.html", "<html></html>");
    // The program finds known_hosts and the key in $HOME/.ssh.
    const char* home = std::getenv("HOME");
    const std::string saved = home ? home : "";
    // HOME points at the parent of the server's .ssh folder for the three runs and is restored
    // right after. No assertion sits between these two lines, so nothing can skip the restore.
    setenv("HOME", std::filesystem::path(server.SshFolder()).parent_path().c_str(), 1);
    ProgramResult refused = RunProgram({MARLIX_BIN, "upload", shop.path()});
    // Checked right away, before the accepting run puts the file there.
    const bool sentWhenRefused = std::filesystem::exists(server.Root() + "/index.html");
    ProgramResult accepted =
        RunProgram({MARLIX_BIN, "upload", "--accept-new-host-key", shop.path()});
    // This run has no option and succeeds only if the previous run stored the key in known_hosts.
    ProgramResult again = RunProgram({MARLIX_BIN, "upload", shop.path()});
    setenv("HOME", saved.c_str(), 1);

    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "Upload: Connecting...\nUnknown host key of " + server.Host() + ": " +
                               server.Fingerprint() +
                               ". If it is your server's key, run again with "
                               "--accept-new-host-key.\n");
    EXPECT_EQ(refused.err, "FTP ERROR: Upload Failed- The server's host key is unknown (" +
                               server.Fingerprint() + ") and was not accepted.\n");
    EXPECT_FALSE(sentWhenRefused);
    EXPECT_EQ(accepted.exitCode, 0) << accepted.out;
    EXPECT_EQ(again.exitCode, 0) << again.out << ": the key was remembered";
    EXPECT_EQ(ReadFileBytes(server.Root() + "/index.html"), "<html></html>");
}

TEST_F(UploadCommand, ExitsOneWhenTheUploadFails) {
    catalog_.FTPPassword = "wrong";
    ProgramResult r = Upload();
    EXPECT_EQ(r.exitCode, 1);
    // Only the connecting line reaches standard output; the server's 530 reply is passed on in the
    // error.
    EXPECT_EQ(r.out, "Upload: Connecting...\n");
    EXPECT_EQ(r.err, "FTP ERROR: Upload Failed- 530 Authentication failed.\n");
}

TEST_F(UploadCommand, ThePasswordMayComeFromTheEnvironment) {
    catalog_.FTPPassword.clear();
    WriteFileBytes(shop_ / "output/index.html", "<p>Tea</p>");
    setenv("MARLIX_PUBLISH_PASSWORD", "secret", 1);
    ProgramResult r = Upload();
    // Unset right after the run so it does not reach later tests in the same process.
    unsetenv("MARLIX_PUBLISH_PASSWORD");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(server_->Root() + "/www/index.html"), "<p>Tea</p>");
    // A password taken from the environment is never written into the info file.
    EXPECT_EQ(ReadFileBytes(shop_ / "info").find("secret"), std::string::npos);
}

TEST_F(UploadCommand, AStoreWhoseGenerationFailedIsNeverSent) {
    // A template whose item page stops at a script error on its fourth line.
    WriteFileBytes(shop_ / "home/Templates/broken/mxinfo.dat", "main:index:html\nitem:item:html\n");
    WriteFileBytes(shop_ / "home/Templates/broken/index.html", "<p>Tea</p>\n");
    WriteFileBytes(
        shop_ / "home/Templates/broken/item.html",
        "<html>\n<!-- BEGINKALO\nPRINT [ &ITEMNAME($CURITEMID) ]\nIF 1 [ ]\nENDKALO -->\n");
    catalog_.Template = "broken";
    // Item 3 gives the broken item page something to be made for.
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
    // The suite's server may hold an earlier test's upload when all tests run in one process.
    std::filesystem::remove_all(server_->Root() + "/www");
    r = RunProgram({MARLIX_BIN, "upload", shop_.path(), "--home", shop_ / "home"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "Upload Refused: The last generation did not finish. Generate the store again, "
              "then upload it.\n");
    EXPECT_TRUE(server_->Commands().empty());
    // The upload was refused before connecting: no commands were logged, and www was not made
    // again.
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
    // A catalog that cannot load gives exit 2, and the message names the missing data folder.
    EXPECT_EQ(r.err,
              "Catalog Load Failed.\nmarlix: " + empty / "data" + ": the folder is missing\n");
    // Without a catalog path the program exits 64, the same as for an unknown option.
    EXPECT_EQ(RunProgram({MARLIX_BIN, "upload"}).exitCode, 64);
}

// A plain http:// address is named as what it is, and the password stays until --allow-plain.
TEST(UploadCommandWebDav, APlainWebAddressNeedsAllowPlain) {
    if (LocalIpAddress() == "0.0.0.0") GTEST_SKIP() << "the machine has no network address";
    WebDavServer server;
    ASSERT_TRUE(server.Running()) << server.StartFailure();
    TempFolder shop;
    MXCatalog catalog;
    catalog.CatalogFolder = shop.path();
    // The host is the server's origin plus /shop/, the folder the upload writes into.
    catalog.FTPHost = server.Origin() + "/shop/";
    catalog.FTPUsername = "shop";
    catalog.FTPPassword = "secret";
    WriteFileBytes(shop / "output/index.html", "<html></html>");
    SaveAsGenerated(catalog);
    ProgramResult r = RunProgram({MARLIX_BIN, "upload", shop.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Upload: Connecting...\nThe address " + catalog.FTPHost +
                         " is a plain http:// address, without encryption. To send the password "
                         "unencrypted anyway, run again with --allow-plain.\n");
    // The refused run sent nothing: the shop folder was never made on the server.
    EXPECT_FALSE(std::filesystem::exists(server.Root() + "/shop"));
    r = RunProgram({MARLIX_BIN, "upload", shop.path(), "--allow-plain"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(server.Root() + "/shop/index.html"), "<html></html>");
}

}  // namespace
