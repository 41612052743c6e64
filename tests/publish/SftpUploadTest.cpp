// Uploads by SFTP against a real OpenSSH server on 127.0.0.1 that the suite starts once.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "SshServer.h"
#include "TempFolder.h"
#include "catalog/MXCatalog.h"
#include "catalog/OutputFingerprint.h"
#include "publish/FtpUpload.h"
#include "publish/UploadHost.h"

namespace fs = std::filesystem;

namespace {

// Keeps the status lines and each fingerprint the upload asks about, and answers every question
// with accept.
struct KeyHost : UploadHost {
    std::vector<std::string> lines, asked;
    bool accept = false;
    void ShowStatus(const std::string& text) override { lines.push_back(text); }
    bool AcceptNewHostKey(const std::string& host, const std::string& fingerprint) override {
        asked.push_back(fingerprint);
        return accept;
    }
};

class SftpUpload : public ::testing::Test {
protected:
    // One sshd serves the whole suite. It is made before the first test and deleted after the
    // last, which also stops it.
    static void SetUpTestSuite() { server_ = new SshServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server_->Running()) << server_->StartFailure();
        catalog_.CatalogFolder = local_.path();
        fs::create_directories(local_ / "output");
        catalog_.FTPHost = server_->Host();
        catalog_.FTPUsername = server_->User();
        catalog_.FTPPassword = "unused: the key logs in";
        catalog_.FTPDirectory = "www";
        options_.probe = [] { return std::string("192.0.2.7"); };
        options_.limits = {10, 10};
        // The upload finds its key and known_hosts in the server's client folder. known_hosts is
        // removed so each test starts with an unknown host key.
        options_.trust.sshFolder = server_->SshFolder();
        fs::remove(KnownHosts());
        ASSERT_TRUE(
            RecordOutputFingerprint(local_ / "output", OutputFingerprint(catalog_, ""), ""));
    }
    UploadOutcome Upload() {
        // A fresh host for every upload, so lines and asked hold only this run's values. accept_
        // is copied in after the assignment because the assignment resets it.
        host_ = KeyHost();
        host_.accept = accept_;
        return UploadCatalog(catalog_, flags_, host_, options_);
    }
    std::string KnownHosts() const { return server_->SshFolder() + "/known_hosts"; }
    std::string Remote(const std::string& name) const { return server_->Root() + "/www/" + name; }

    static SshServer* server_;
    TempFolder local_;
    MXCatalog catalog_;
    ActivityFlags flags_;
    UploadOptions options_;
    KeyHost host_;
    bool accept_ = false;
};

SshServer* SftpUpload::server_ = nullptr;

TEST_F(SftpUpload, HostKeysAreAskedForOnceRememberedAndAChangedOneRefused) {
    WriteFileBytes(local_ / "output/index.html", "<html></html>");
    const std::string unknown = "FTP ERROR: Upload Failed- The server's host key is unknown (" +
                                server_->Fingerprint() + ") and was not accepted.";
    const std::string changed = "FTP ERROR: Upload Failed- The server's host key has changed (" +
                                server_->Fingerprint() +
                                "). This may be an attack; the key in known_hosts was kept.";
    // "-" keeps the known_hosts that the previous case left, so the cases must run in this order:
    // the second accepts and stores the key, and the third relies on it.
    struct Case {
        const char* why;
        bool accept;
        std::string knownHostsBefore;  // "-" for the file as the case before left it
        UploadOutcome outcome;
        std::vector<std::string> asked;
        std::string last;
    } cases[] = {
        {"unknown key refused",
         false,
         "",
         UploadOutcome::Failed,
         {server_->Fingerprint()},
         unknown},
        {"unknown key accepted",
         true,
         "",
         UploadOutcome::Succeeded,
         {server_->Fingerprint()},
         "FTP Upload Succeeded."},
        {"remembered key: not asked again",
         false,
         "-",
         UploadOutcome::Succeeded,
         {},
         "FTP Upload Succeeded."},
        {"changed key: refused, never asked",
         true,
         server_->ForeignKnownHostsLine(),
         UploadOutcome::Failed,
         {},
         changed},
    };
    for (const Case& c : cases) {
        // An empty string means no known_hosts file at all; any other text becomes the whole file.
        if (c.knownHostsBefore != "-") {
            fs::remove(KnownHosts());
            if (!c.knownHostsBefore.empty()) WriteFileBytes(KnownHosts(), c.knownHostsBefore);
        }
        accept_ = c.accept;
        EXPECT_EQ(Upload(), c.outcome) << c.why;
        EXPECT_EQ(host_.asked, c.asked) << c.why;
        EXPECT_EQ(host_.lines.back(), c.last) << c.why;
        // "Upload: Connecting..." must appear even when the host key is refused.
        EXPECT_NE(std::find(host_.lines.begin(), host_.lines.end(), "Upload: Connecting..."),
                  host_.lines.end());
    }
    // The last case wrote a foreign line; after the refusal the file must hold exactly that line.
    EXPECT_EQ(ReadFileBytes(KnownHosts()), server_->ForeignKnownHostsLine())
        << "a changed key leaves known_hosts alone";
}

TEST_F(SftpUpload, SendsIntoANewDirectoryThenOnlyWhatChangedAndDeletesWhatWasRemoved) {
    // known_hosts exists but is empty, and accept_ lets the unknown key be taken.
    WriteFileBytes(KnownHosts(), "");
    accept_ = true;
    for (const char* name : {"index.html", "item1.html", "item 2.html"})
        WriteFileBytes(local_ / ("output/" + std::string(name)), name);
    ASSERT_EQ(Upload(), UploadOutcome::Succeeded) << host_.lines.back();
    EXPECT_EQ(ReadFileBytes(Remote("item 2.html")), "item 2.html");
    EXPECT_TRUE(fs::exists(Remote(".marlix-manifest")));
    // A file the upload never sent. The second upload must leave it alone because it was not among
    // the published files.
    WriteFileBytes(Remote("guestbook.txt"), "not ours");

    WriteFileBytes(local_ / "output/item1.html", "cheaper");
    fs::remove(local_ / "output/item 2.html");
    ASSERT_EQ(Upload(), UploadOutcome::Succeeded) << host_.lines.back();
    // The 7 bytes are "cheaper". index.html counts as unchanged, and item 2.html is the one
    // deletion.
    EXPECT_NE(std::find(host_.lines.begin(), host_.lines.end(),
                        "Upload: files to send: 1 (7 bytes), to delete: 1, unchanged: 1."),
              host_.lines.end());
    EXPECT_EQ(ReadFileBytes(Remote("item1.html")), "cheaper");
    EXPECT_FALSE(fs::exists(Remote("item 2.html")));
    EXPECT_EQ(ReadFileBytes(Remote("guestbook.txt")), "not ours");
    // No status line may begin with Warning.
    EXPECT_EQ(std::count_if(host_.lines.begin(), host_.lines.end(),
                            [](const std::string& l) { return l.rfind("Warning", 0) == 0; }),
              0);
}

TEST_F(SftpUpload, FoldersInsideTheOutputAreMadeInsideTheDirectory) {
    WriteFileBytes(KnownHosts(), "");
    accept_ = true;
    WriteFileBytes(local_ / "output/index.html", "store");
    // A dot folder two levels deep checks that both the hidden and the nested directories are made
    // on the server.
    WriteFileBytes(local_ / "output/.well-known/acme-challenge/token", "proof");
    ASSERT_EQ(Upload(), UploadOutcome::Succeeded) << host_.lines.back();
    EXPECT_EQ(ReadFileBytes(Remote(".well-known/acme-challenge/token")), "proof");
    EXPECT_EQ(ReadFileBytes(Remote("index.html")), "store");
}

}  // namespace
