// Uploads against a real FTP server on 127.0.0.1 that the suite starts once.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "FtpServer.h"
#include "TempFolder.h"
#include "catalog/MXCatalog.h"
#include "catalog/OutputFingerprint.h"
#include "publish/FtpUpload.h"
#include "publish/UploadHost.h"

namespace fs = std::filesystem;

namespace {

// Expected status texts, compared with RecordingHost::lines character for character.
const char* kConnecting = "Upload: Connecting...";
const char* kSucceeded = "FTP Upload Succeeded.";
const char* kRecording = "Upload: recording the published files";
const char* kPlainWarning =
    "Warning: The server does not offer encryption; the password was sent unencrypted. Use "
    "ftps:// or sftp:// if your host offers them.";
// Expected when the server offers no encryption and nothing agrees to a plain login; the
// protection test then checks that no PASS command arrived.
const char* kPlainRefused =
    "FTP ERROR: Upload Failed- The server does not offer encryption; the password was not sent.";
// Expected when a line of the local manifest or journal names a path outside the upload directory.
const char* kRecordDamaged =
    "Upload: The record of published files is damaged and was set aside; sending every file and "
    "deleting none.";
// Expected when the server's manifest copy does not match, including when it is too large to be
// read.
const char* kServerCopyDiffers =
    "Upload: The server's manifest differs from this computer's (published from elsewhere?); "
    "sending every file.";

// `bytes` is text because the summary groups digits with commas, e.g. 300054 bytes appear as
// "300,054"; counts are plain numbers.
std::string SummaryLine(size_t send, const std::string& bytes, size_t remove, size_t unchanged) {
    return "Upload: files to send: " + std::to_string(send) + " (" + bytes +
           " bytes), to delete: " + std::to_string(remove) +
           ", unchanged: " + std::to_string(unchanged) + ".";
}

// Records what the upload reports; `onProgress` may act during a transfer.
struct RecordingHost : UploadHost {
    // Every ShowStatus text in order; CurrentFile reads the last one.
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, int>> progress;  // (file being sent, percent)
    // One entry per ShowProgress call; a completed, failed or cancelled transfer in these tests
    // shows {true, false}.
    std::vector<bool> progressShown;
    // The latest progress value, read for the final file and byte counts.
    UploadProgress last;
    // Runs after each progress entry is recorded, so a test can clear flags_.Uploading during a
    // transfer.
    std::function<void(const std::string& file, int percent)> onProgress;
    // Answer to AcceptNewHostKey; false refuses an unknown key.
    bool acceptKey = false;
    std::vector<std::string> keysAsked;
    // Answer when asked whether to log in without encryption; false refuses.
    bool allowPlain = false;
    std::vector<std::string> plainAsked;

    void ShowStatus(const std::string& text) override { lines.push_back(text); }
    void ShowProgress(bool visible) override { progressShown.push_back(visible); }
    // Progress is attributed to the file named by the last status line, so it relies on "Upload:
    // sending NAME" being shown before that file's progress.
    void SetProgress(const UploadProgress& p) override {
        last = p;
        progress.emplace_back(CurrentFile(), p.filePercent);
        if (onProgress) onProgress(CurrentFile(), p.filePercent);
    }
    bool AcceptNewHostKey(const std::string& host, const std::string& fingerprint) override {
        keysAsked.push_back(fingerprint);
        return acceptKey;
    }
    bool AllowPlainLogin(const std::string& host) override {
        plainAsked.push_back(host);
        return allowPlain;
    }
    std::string CurrentFile() const {
        const std::string prefix = "Upload: sending ";
        // rfind(prefix, 0) is nonzero unless the last line starts with the prefix, so any other
        // last line gives an empty name.
        return lines.empty() || lines.back().rfind(prefix, 0) ? ""
                                                              : lines.back().substr(prefix.size());
    }
    // Later entries overwrite earlier ones, giving the file's last reported percent, or -1 if it
    // never had progress.
    int FinalProgress(const std::string& file) const {
        int last = -1;
        for (const auto& [name, percent] : progress)
            if (name == file) last = percent;
        return last;
    }
};

// Compares file contents without printing megabytes when they differ.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    // On a mismatch `at` stops at the first differing byte or at the shorter length, e.g. "abc"
    // against "abcde" gives 3.
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                         << ", first difference at byte " << at;
}

// A fixed seed gives the same bytes on every run; the cast keeps the low byte of each 32-bit
// output.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
}

// The names of a folder in the order the system lists them, which is the order of sending; the
// generation's fingerprint is never sent.
std::vector<std::string> ListingOrder(const std::string& folder) {
    // directory_iterator order is unspecified, so tests index into this list instead of assuming
    // alphabetical order.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != kFingerprintName)
            names.push_back(entry.path().filename().string());
    return names;
}

// The status line expected before each file, in the given order.
std::vector<std::string> SendingLines(const std::vector<std::string>& names) {
    std::vector<std::string> lines;
    for (const std::string& name : names) lines.push_back("Upload: sending " + name);
    return lines;
}

// `a` is taken by value so expected lists can be built from temporaries in one expression.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Per-test fixture over the shared server: each test gets a fresh local folder with an output
// folder, and a remote folder named after the test, so tests on the one server do not see each
// other's files.
class FtpUpload : public FtpServerSuite {
protected:
    void SetUp() override {
        FtpServerSuite::SetUp();
        // An ASSERT in the base SetUp only returns from that function; this stops the setup when
        // the server is not running.
        if (HasFatalFailure()) return;
        catalog_.CatalogFolder = local_.path();
        fs::create_directories(Output());
        catalog_.FTPHost = "ftp://" + server_->Host();
        catalog_.FTPUsername = "shop";
        catalog_.FTPPassword = "secret";
        // Each test has its own remote folder.
        catalog_.FTPDirectory = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A fixed answer, so no test depends on what the probe would find.
        options_.probe = [] { return std::string("192.0.2.7"); };
        options_.limits = {10, 10};  // generous for 127.0.0.1, short enough never to hang a run
        // Three 50 ms delays; the fault test expects exactly three reconnection messages when the
        // drops continue.
        options_.reconnectDelays = {std::chrono::milliseconds(50), std::chrono::milliseconds(50),
                                    std::chrono::milliseconds(50)};
        // By default no extra authority is trusted; the protection test sets CaFile() only in the
        // cases that trust the server.
        options_.trust.caFile.clear();
        // The output counts as generated from this catalog; the upload settings the tests
        // change are not part of what pages are made from.
        ASSERT_TRUE(RecordOutputFingerprint(Output(), OutputFingerprint(catalog_, ""), ""));
    }

    std::string Output() const { return local_ / "output"; }
    // Path on the server's disk of this test's remote folder or a file in it; with an empty
    // FTPDirectory the folder part is empty.
    std::string Remote(const std::string& name = "") const {
        return server_->Root() + "/" + catalog_.FTPDirectory + (name.empty() ? "" : "/" + name);
    }
    // Every upload must leave flags_.Uploading false, including a cancelled one whose flag
    // onProgress cleared.
    UploadOutcome Upload() {
        UploadOutcome outcome = UploadCatalog(catalog_, flags_, host_, options_);
        EXPECT_FALSE(flags_.Uploading) << "the upload flag outlives the upload";
        return outcome;
    }
    // Counts whole transcript lines that match exactly, so "CWD " matches only a CWD with nothing
    // after the space.
    long CountCommand(const std::string& line) const {
        auto commands = server_->Commands();
        return std::count(commands.begin(), commands.end(), line);
    }
    // The names of the files stored or deleted since the commands were last forgotten; the
    // manifest's copy is left out.
    std::vector<std::string> Arguments(const std::string& verb, const FtpServer& server) const {
        std::vector<std::string> names;
        for (const std::string& command : server.Commands())
            if (command.rfind(verb + " ", 0) == 0 && command != verb + " .marlix-manifest")
                names.push_back(command.substr(verb.size() + 1));
        // Sorted because files are sent in listing order, which is unspecified.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Removes the local record of earlier uploads, so the next upload plans as if it were the
    // first.
    void ForgetPublished() { fs::remove_all(local_ / "published"); }

    TempFolder local_;
    MXCatalog catalog_;
    ActivityFlags flags_;
    RecordingHost host_;
    UploadOptions options_;
};

// The files cover CRLF text, a large random binary, a name with a space and a percent sign holding
// NUL and control bytes, and an empty file; all must arrive unchanged.
TEST_F(FtpUpload, StoreArrivesByteForByteInAMissingDirectoryMadeOnce) {
    const std::map<std::string, std::string> store = {
        {"index.html", "<html>\r\n<body>Hello\nworld\r\n</body></html>\r\n"},
        {"i1000000000.jpg", RandomBytes(300000, 1)},
        {"logo 100%.gif", std::string("GIF89a\0\r\n\x1a\xff", 11)},
        {"empty.txt", ""},
    };
    // Written before ListingOrder so the list matches what the upload will see.
    for (const auto& [name, bytes] : store) WriteFileBytes(Output() + "/" + name, bytes);
    const std::vector<std::string> order = ListingOrder(Output());

    EXPECT_EQ(Upload(), UploadOutcome::Succeeded);

    // The byte total is 43 + 300000 + 11 + 0 = 300054, shown as "300,054".
    EXPECT_EQ(host_.lines,
              Concat(Concat({kConnecting, SummaryLine(4, "300,054", 0, 0)}, SendingLines(order)),
                     {kRecording, kSucceeded}));
    EXPECT_EQ(host_.last.filesDone, 4u);
    EXPECT_EQ(host_.last.filesPlanned, 4u);
    EXPECT_EQ(host_.last.bytesSent, 300054u);
    for (const auto& [name, bytes] : store) {
        EXPECT_TRUE(SameBytes(ReadFileBytes(Remote(name)), bytes)) << name;
        EXPECT_EQ(host_.FinalProgress(name), 100) << name;
    }
    // Progress starts at 0 percent for the first listed file.
    EXPECT_EQ(host_.progress.front(), std::make_pair(order.front(), 0));
    EXPECT_EQ(host_.progressShown, (std::vector<bool>{true, false}));
    // Entered, found missing, made once, entered; every file sent in binary mode.
    const std::string dir = catalog_.FTPDirectory;
    EXPECT_EQ(CountCommand("CWD " + dir), 2);
    EXPECT_EQ(CountCommand("MKD " + dir), 1);
    EXPECT_GE(CountCommand("TYPE I"), 1);
    EXPECT_EQ(CountCommand("TYPE A"), 0);
    // One data connection per file, one for the manifest's copy and one to read it first.
    EXPECT_EQ(CountCommand("EPSV") + CountCommand("PASV"), static_cast<long>(store.size()) + 2);
}

// The old remote index.html is longer than the new one, so reading back "new" also shows the
// stored file was not left with old bytes at its end; keep.html shows that remote files outside
// the output stay.
TEST_F(FtpUpload, ExistingDirectoryIsEnteredAndItsFilesReplaced) {
    fs::create_directories(Remote());
    WriteFileBytes(Remote("index.html"), "old store, longer than the new one");
    WriteFileBytes(Remote("keep.html"), "not in the output folder");
    WriteFileBytes(Output() + "/index.html", "new");

    EXPECT_EQ(Upload(), UploadOutcome::Succeeded);

    EXPECT_EQ(ReadFileBytes(Remote("index.html")), "new");
    EXPECT_EQ(ReadFileBytes(Remote("keep.html")), "not in the output folder");
    // An existing directory is entered at once: one CWD and no MKD.
    EXPECT_EQ(CountCommand("CWD " + catalog_.FTPDirectory), 1);
    EXPECT_EQ(CountCommand("MKD " + catalog_.FTPDirectory), 0);
}

TEST_F(FtpUpload, EmptyOutputFolderWithEmptyDirectorySucceeds) {
    // With no output and no directory the summary counts are all zero, and zero bytes are shown as
    // "0".
    catalog_.FTPDirectory = "";
    EXPECT_EQ(Upload(), UploadOutcome::Succeeded);
    EXPECT_EQ(host_.lines, (std::vector<std::string>{kConnecting, SummaryLine(0, "0", 0, 0),
                                                     kRecording, kSucceeded}));
    EXPECT_EQ(host_.progressShown, (std::vector<bool>{true, false}));
    // An empty directory still goes through the directory step.
    EXPECT_EQ(CountCommand("CWD "), 1);
}

// A listener that accepts connections but never says a word.
struct SilentPeer {
    // If socket() fails, bind fails too and port stays 0, which the test asserts against.
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;
    SilentPeer() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // Binding port 0 lets the system choose a free port, read back through getsockname; the
        // listen backlog completes connections without any accept, so the client waits for a
        // greeting that never comes.
        if (bind(socket, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            listen(socket, 4) == 0 &&
            getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
    }
    ~SilentPeer() { close(socket); }
};

// Each case must fail with exactly two status lines, connecting and the error, and leave nothing
// on the server's disk.
TEST_F(FtpUpload, FailedConnectionsCarryTheirReason) {
    SilentPeer silent;
    ASSERT_GT(silent.port, 0);
    const std::string prefix = "FTP ERROR: Upload Failed- ";
    struct Case {
        std::string host, password, status;  // a status ending in "- " is a prefix
        // Copied into options_.limits.stallSeconds; 1 for the silent peer so the wait for its
        // greeting ends quickly.
        long stallSeconds;
    } cases[] = {
        {"ftp://" + server_->Host(), "wrong", prefix + "530 Authentication failed.", 10},
        {"127.0.0.1:" + std::to_string(UnusedPort()), "secret", prefix, 10},
        {"127.0.0.1:" + std::to_string(silent.port), "secret", prefix, 1},
        {"127.0.0.1:99999", "secret", prefix, 10},
        {"127.0.0.1/evil", "secret", prefix, 10},
    };
    WriteFileBytes(Output() + "/index.html", "never sent");
    // The cases are a wrong password, a closed port, a peer that never greets, a port above 65535
    // and a host with a path; only the first has a fixed server reply to compare.
    for (const Case& c : cases) {
        host_.lines.clear();
        catalog_.FTPHost = c.host;
        catalog_.FTPPassword = c.password;
        options_.limits.stallSeconds = c.stallSeconds;
        EXPECT_EQ(Upload(), UploadOutcome::Failed) << c.host;
        ASSERT_EQ(host_.lines.size(), 2u) << c.host;
        EXPECT_EQ(host_.lines[0], kConnecting);
        // Where the text depends on the failure, only the prefix and a non-empty reason after it
        // are checked.
        if (c.status == prefix) {
            EXPECT_EQ(host_.lines[1].rfind(prefix, 0), 0u) << host_.lines[1];
            EXPECT_GT(host_.lines[1].size(), prefix.size()) << c.host;
        } else {
            EXPECT_EQ(host_.lines[1], c.status);
        }
    }
    // No case gets far enough to show progress.
    EXPECT_TRUE(host_.progressShown.empty());
    EXPECT_FALSE(fs::exists(Remote()));
}

// Each case connects, then fails before sending; the transcript must show QUIT and no STOR or
// DELE.
TEST_F(FtpUpload, FailuresAfterConnectingSendNothing) {
    struct Case {
        std::string directory;
        bool hasOutput;
        std::string status;
    } cases[] = {
        // Nested folders are asked for in one request, never level by level.
        {"shop/www/catalog", true, "FTP ERROR: Upload Failed"},
        {"line\r\nDELE index.html", true, "FTP ERROR: Upload Failed"},
        {"fine", false, "FTP ERROR: Upload Failed."},
    };
    // The second directory holds a line break and then a command; the DELE check below shows that
    // command never arrived on its own line.
    for (const Case& c : cases) {
        host_.lines.clear();
        server_->ForgetCommands();
        catalog_.FTPDirectory = c.directory;
        // The third case has no output folder at all and still connects before it fails.
        if (!c.hasOutput) fs::remove_all(Output());
        options_.force = !c.hasOutput;  // past the refusal of output never generated
        EXPECT_EQ(Upload(), UploadOutcome::Failed) << c.directory;
        EXPECT_EQ(host_.lines, (std::vector<std::string>{kConnecting, c.status}));
        EXPECT_EQ(CountCommand("QUIT"), 1) << "the connection is closed";
        for (const std::string& command : server_->Commands()) {
            EXPECT_NE(command.rfind("STOR", 0), 0u) << command;
            EXPECT_NE(command.rfind("DELE", 0), 0u) << command;
        }
    }
    // The nested path must not exist even in part, e.g. as shop alone.
    EXPECT_FALSE(fs::exists(server_->Root() + "/shop"));
}

// The second listed file is made unsendable in two ways; the first file must stay on the server
// and the third must never be sent.
TEST_F(FtpUpload, AFileThatCannotBeStoredEndsTheUpload) {
    for (const char* name : {"a.html", "b.html", "c.html"})
        WriteFileBytes(Output() + "/" + name, name);
    const std::vector<std::string> order = ListingOrder(Output());
    struct Case {
        const char* why;
        std::function<void(const std::string& second)> arrange;
    } cases[] = {
        {"the server refuses it",
         [&](const std::string& second) { fs::create_directories(Remote(second)); }},
        // (A folder is sent with its files.)
        {"it is a named pipe",
         [&](const std::string& second) {
             // The second file is replaced by a named pipe, neither a regular file nor a folder;
             // the upload must fail on it with a reason.
             fs::remove(Output() + "/" + second);
             ASSERT_EQ(::mkfifo((Output() + "/" + second).c_str(), 0600), 0);
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty remote folder and no local record, so all three files are
        // planned again.
        fs::remove_all(Remote());
        ForgetPublished();
        // A fresh host drops lines and progress left by the previous case.
        host_ = RecordingHost();
        c.arrange(order[1]);
        EXPECT_EQ(Upload(), UploadOutcome::Failed) << c.why;
        // Five lines: connecting, summary, two sending lines and the failure.
        ASSERT_EQ(host_.lines.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(host_.lines.begin() + 2, host_.lines.end() - 1),
                  SendingLines({order[0], order[1]}));
        const std::string failed = "FTP ERROR: File Upload Failed. " + order[1] + ": ";
        EXPECT_EQ(host_.lines.back().rfind(failed, 0), 0u) << host_.lines.back();
        EXPECT_GT(host_.lines.back().size(), failed.size()) << "the reason is given";
        EXPECT_EQ(host_.progressShown, (std::vector<bool>{true, false}));
        EXPECT_EQ(ReadFileBytes(Remote(order[0])), order[0]) << "sent before it, so it stays";
        EXPECT_FALSE(fs::exists(Remote(order[2]))) << c.why;
    }
}

TEST_F(FtpUpload, CancelDuringTheSecondFileCompletesItAndSendsNoMore) {
    for (const char* name : {"a.html", "b.jpg", "c.html"})
        WriteFileBytes(Output() + "/" + name, RandomBytes(1 << 20, name[0]));
    const std::vector<std::string> order = ListingOrder(Output());
    // Clearing flags_.Uploading is how a cancel is requested; here it happens inside SetProgress,
    // during the second file.
    host_.onProgress = [&](const std::string& file, int percent) {
        if (file == order[1] && percent > 0) flags_.Uploading = false;  // Cancel Upload
    };

    EXPECT_EQ(Upload(), UploadOutcome::Cancelled);

    // Three 1 MiB files make 3 × 1048576 = 3,145,728 bytes planned.
    EXPECT_EQ(host_.lines, Concat(Concat({kConnecting, SummaryLine(3, "3,145,728", 0, 0)},
                                         SendingLines({order[0], order[1]})),
                                  {"FTP Upload Cancelled."}));
    // The file in flight at the cancel is still completed byte for byte; nothing after it is sent.
    EXPECT_TRUE(
        SameBytes(ReadFileBytes(Remote(order[1])), ReadFileBytes(Output() + "/" + order[1])));
    EXPECT_EQ(host_.FinalProgress(order[1]), 100);
    EXPECT_FALSE(fs::exists(Remote(order[2])));
    EXPECT_EQ(host_.progressShown, (std::vector<bool>{true, false}));
}

// The cases run in order against one remote folder and one local record, each starting from what
// the earlier ones left.
TEST_F(FtpUpload, LaterUploadsSendWhatChangedAndDeleteOnlyWhatTheyPublished) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* why;
        std::function<void()> arrange;
        bool everything;
        Names stored, deleted;
    } cases[] = {
        {"first upload",
         [&] {
             for (const char* name : {"index.html", "item1.html", "item2.html", "item3.html"})
                 WriteFileBytes(Output() + "/" + name, std::string("first ") + name);
         },
         false,
         {"index.html", "item1.html", "item2.html", "item3.html"},
         {}},
        {"a guest book on the server and nothing changed",
         [&] { WriteFileBytes(Remote("guestbook.txt"), "not ours"); },
         false,
         {},
         {}},
        {"one price changed",
         [&] { WriteFileBytes(Output() + "/item1.html", "cheaper"); },
         false,
         {"item1.html"},
         {}},
        {"an item removed",
         [&] { fs::remove(Output() + "/item2.html"); },
         false,
         {},
         {"item2.html"}},
        {"an item removed that is already gone from the server",
         [&] {
             // DELE is still expected for item3.html although the server no longer has it, and the
             // upload must still succeed.
             fs::remove(Output() + "/item3.html");
             fs::remove(Remote("item3.html"));
         },
         false,
         {},
         {"item3.html"}},
        {"published from elsewhere",
         [&] { WriteFileBytes(Remote(".marlix-manifest"), "marlix-manifest 1\n"); },
         false,
         {"index.html", "item1.html"},
         {}},
        {"--full", [] {}, true, {"index.html", "item1.html"}, {}},
    };
    for (const Case& c : cases) {
        c.arrange();
        // Forgotten after arrange, so only this upload's own commands are compared.
        server_->ForgetCommands();
        host_ = RecordingHost();
        options_.everything = c.everything;
        EXPECT_EQ(Upload(), UploadOutcome::Succeeded) << c.why;
        EXPECT_EQ(Arguments("STOR", *server_), c.stored) << c.why;
        EXPECT_EQ(Arguments("DELE", *server_), c.deleted) << c.why;
        // Every upload, even one with nothing changed, stores the manifest exactly once.
        EXPECT_EQ(CountCommand("STOR .marlix-manifest"), 1) << c.why << ": sent last";
        EXPECT_EQ(server_->Commands().back(), "QUIT") << c.why;
    }
    EXPECT_EQ(ReadFileBytes(Remote("guestbook.txt")), "not ours");
    EXPECT_EQ(ReadFileBytes(Remote("item1.html")), "cheaper");
    EXPECT_FALSE(fs::exists(Remote("item2.html")));
    // The last case, everything, sends index.html and item1.html: 16 + 7 = 23 bytes with none to
    // delete or unchanged.
    EXPECT_NE(std::find(host_.lines.begin(), host_.lines.end(), SummaryLine(2, "23", 0, 0)),
              host_.lines.end());
}

// Cancelled during the second of four files: no manifest reaches the server, yet the next upload
// stores only the last two, so the finished files are remembered locally.
TEST_F(FtpUpload, AnUploadStoppedHalfWayResumesWithoutResendingFinishedFiles) {
    for (const char* name : {"a.html", "b.html", "c.html", "d.html"})
        WriteFileBytes(Output() + "/" + name, RandomBytes(1 << 18, name[0]));
    const std::vector<std::string> order = ListingOrder(Output());
    host_.onProgress = [&](const std::string& file, int percent) {
        if (file == order[1] && percent > 0) flags_.Uploading = false;  // Cancel Upload
    };
    EXPECT_EQ(Upload(), UploadOutcome::Cancelled);
    EXPECT_FALSE(fs::exists(Remote(".marlix-manifest"))) << "nothing recorded on the server";

    server_->ForgetCommands();
    host_ = RecordingHost();
    EXPECT_EQ(Upload(), UploadOutcome::Succeeded);
    // The two files after the one in flight at the cancel, sorted to match Arguments.
    std::vector<std::string> rest = {order[2], order[3]};
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(Arguments("STOR", *server_), rest);
    for (const std::string& name : order)
        EXPECT_TRUE(SameBytes(ReadFileBytes(Remote(name)), ReadFileBytes(Output() + "/" + name)));
}

// After a successful upload the output is emptied and force set; the upload must refuse before
// deleting anything or replacing the remote manifest.
TEST_F(FtpUpload, AnEmptyOutputFolderNeverGeneratedIsNotSentEvenWhenForced) {
    WriteFileBytes(Output() + "/index.html", "store");
    ASSERT_EQ(Upload(), UploadOutcome::Succeeded);
    // Kept to show the remote manifest is byte for byte unchanged after the refusal.
    const std::string manifest = ReadFileBytes(Remote(".marlix-manifest"));
    fs::remove_all(Output());
    fs::create_directories(Output());
    options_.force = true;
    server_->ForgetCommands();
    host_ = RecordingHost();

    EXPECT_EQ(Upload(), UploadOutcome::Failed);

    EXPECT_EQ(host_.lines.back(),
              "Upload Refused: The output folder holds nothing to publish. Generate the store "
              "first.");
    EXPECT_EQ(Arguments("DELE", *server_), std::vector<std::string>{});
    EXPECT_EQ(CountCommand("STOR .marlix-manifest"), 0);
    EXPECT_EQ(ReadFileBytes(Remote(".marlix-manifest")), manifest);
}

// The plan counts 5 + 7 = 12 bytes for index.html and the nested .well-known/security.txt, so
// nested files are planned too.
TEST_F(FtpUpload, ADryRunChangesNothingOnTheServer) {
    WriteFileBytes(Output() + "/index.html", "store");
    WriteFileBytes(Output() + "/.well-known/security.txt", "contact");
    options_.dryRun = true;

    EXPECT_EQ(Upload(), UploadOutcome::Succeeded);

    EXPECT_EQ(host_.lines.back(),
              "Plan: files to send: 2 (12 bytes), to delete: 0, unchanged: 0. Nothing was sent "
              "(dry run).");
    // None of these verbs may appear: the dry run may connect and read but changes nothing.
    for (const std::string& command : server_->Commands())
        for (const char* verb : {"MKD", "STOR", "DELE", "RMD", "RNFR", "APPE", "SITE"})
            EXPECT_NE(command.rfind(verb, 0), 0u) << command;
    EXPECT_FALSE(fs::exists(Remote())) << "the missing directory was made";
}

// Links to a file, to a folder and from inside a subfolder all point outside the output folder and
// must each be reported as skipped, while the real nested folders get one MKD each and their file
// is sent.
TEST_F(FtpUpload, LinksAreSkippedAndFoldersAreSentWithTheirFiles) {
    WriteFileBytes(local_ / "info", "FTPPassword=secret\r\n");
    WriteFileBytes(local_ / "private/notes.txt", "not for the web");
    WriteFileBytes(Output() + "/index.html", "store");
    WriteFileBytes(Output() + "/.well-known/acme-challenge/token", "proof");
    fs::create_symlink("../info", Output() + "/leak.txt");
    fs::create_directory_symlink("../private", Output() + "/private");
    fs::create_symlink("../../info", Output() + "/.well-known/leak.txt");

    EXPECT_EQ(Upload(), UploadOutcome::Succeeded) << host_.lines.back();

    for (const char* link : {"leak.txt", "private", ".well-known/leak.txt"})
        EXPECT_NE(std::find(host_.lines.begin(), host_.lines.end(),
                            "Skipped File: " + std::string(link) + " (link)"),
                  host_.lines.end())
            << link;
    EXPECT_EQ(ReadFileBytes(Remote(".well-known/acme-challenge/token")), "proof");
    EXPECT_EQ(ReadFileBytes(Remote("index.html")), "store");
    EXPECT_FALSE(fs::exists(Remote("leak.txt")));
    EXPECT_FALSE(fs::exists(Remote("private")));
    EXPECT_FALSE(fs::exists(Remote(".well-known/leak.txt")));
    EXPECT_EQ(CountCommand("MKD .well-known"), 1);
    EXPECT_EQ(CountCommand("MKD .well-known/acme-challenge"), 1);

    // A file gone from a folder is deleted there.
    fs::remove(Output() + "/.well-known/acme-challenge/token");
    server_->ForgetCommands();
    EXPECT_EQ(Upload(), UploadOutcome::Succeeded) << host_.lines.back();
    // The deleted path is named relative to the upload directory, folders included.
    EXPECT_EQ(Arguments("DELE", *server_),
              std::vector<std::string>{".well-known/acme-challenge/token"});
    EXPECT_FALSE(fs::exists(Remote(".well-known/acme-challenge/token")));
}

// Each case appends one bad line to the local record after a good upload; the next upload must set
// the record aside, send index.html again, delete nothing and leave victim.txt in the server root
// alone.
TEST_F(FtpUpload, ARecordNamingAPathOutsideTheDirectorySendsEverythingAndDeletesNothing) {
    // The hash value does not matter here; the cases differ only in the path.
    const std::string hash(64, 'a');
    struct Case {
        const char* why;
        bool journal;  // the line goes into the journal, else into the manifest
        std::string line;
    } cases[] = {
        {"a parent folder in the journal", true, "file 1 " + hash + " ../victim.txt"},
        {"an escaped parent folder in the journal", true, "file 1 " + hash + " %2E%2E/victim.txt"},
        {"an absolute path in the manifest", false, "file 1 " + hash + " /victim.txt"},
        {"a parent folder inside a path", false, "file 1 " + hash + " a/../../victim.txt"},
        {"a backslash", false, "file 1 " + hash + " ..\\victim.txt"},
        {"a deletion in the journal", true, "deleted ../index.html"},
    };
    WriteFileBytes(Output() + "/index.html", "store");
    for (const Case& c : cases) {
        ForgetPublished();
        host_ = RecordingHost();
        ASSERT_EQ(Upload(), UploadOutcome::Succeeded) << c.why;
        // victim.txt sits one level above the upload directory, where the planted paths point.
        WriteFileBytes(server_->Root() + "/victim.txt", "someone else's");
        fs::path manifest;
        // The last .manifest found is used; its journal is the same path with the .journal
        // extension.
        for (const auto& entry : fs::directory_iterator(local_ / "published"))
            if (entry.path().extension() == ".manifest") manifest = entry.path();
        fs::path record = manifest;
        if (c.journal) record.replace_extension(".journal");
        {
            // The line is appended in binary with a bare line feed; the inner scope closes the
            // file before the next upload reads it.
            std::ofstream out(record, std::ios::app | std::ios::binary);
            out << c.line << "\n";
        }

        server_->ForgetCommands();
        host_ = RecordingHost();
        EXPECT_EQ(Upload(), UploadOutcome::Succeeded) << c.why;
        EXPECT_EQ(Arguments("DELE", *server_), std::vector<std::string>{}) << c.why;
        EXPECT_EQ(Arguments("STOR", *server_), std::vector<std::string>{"index.html"}) << c.why;
        EXPECT_NE(std::find(host_.lines.begin(), host_.lines.end(), kRecordDamaged),
                  host_.lines.end())
            << c.why;
        EXPECT_EQ(ReadFileBytes(server_->Root() + "/victim.txt"), "someone else's") << c.why;

        // The next upload trusts the record it wrote.
        server_->ForgetCommands();
        EXPECT_EQ(Upload(), UploadOutcome::Succeeded) << c.why;
        EXPECT_EQ(Arguments("STOR", *server_), std::vector<std::string>{}) << c.why;
    }
}

// A remote manifest of 1 MiB plus 4096 bytes must not be fetched with RETR; it counts as
// different, so index.html is sent again.
TEST_F(FtpUpload, AnOversizedServerManifestIsNotReadAndDiffers) {
    WriteFileBytes(Output() + "/index.html", "store");
    ASSERT_EQ(Upload(), UploadOutcome::Succeeded);
    // Over twice the expected copy and 1 MB.
    WriteFileBytes(Remote(".marlix-manifest"), std::string((1 << 20) + 4096, 'x'));

    server_->ForgetCommands();
    host_ = RecordingHost();
    EXPECT_EQ(Upload(), UploadOutcome::Succeeded) << host_.lines.back();

    EXPECT_EQ(CountCommand("RETR .marlix-manifest"), 0) << "read although too large";
    EXPECT_NE(std::find(host_.lines.begin(), host_.lines.end(), kServerCopyDiffers),
              host_.lines.end());
    EXPECT_EQ(Arguments("STOR", *server_), std::vector<std::string>{"index.html"});
    // Declining to read it must not look like a lost connection.
    EXPECT_EQ(std::count_if(host_.lines.begin(), host_.lines.end(),
                            [](const std::string& l) { return l.find("reconnecting") != l.npos; }),
              0);
}

// The fixture's plain server with faults of its own.
class FtpFaults : public FtpUpload {
protected:
    // Points the catalog at a test-owned server; At() uses root_ because Remote() still names the
    // shared server.
    void Use(const FtpServer& server) {
        ASSERT_TRUE(server.Running()) << server.StartFailure();
        catalog_.FTPHost = "ftp://" + server.Host();
        root_ = server.Root();
    }
    std::string At(const std::string& name) const {
        return root_ + "/" + catalog_.FTPDirectory + "/" + name;
    }
    std::string root_;
};

TEST_F(FtpFaults, DroppedConnectionsAreReopenedThreeTimesAndAFailureResumesLater) {
    // c.html drops the connection five times: the first upload gives up after three new
    // connections, the second gets through on its first.
    FtpServer server({.dropOn = "c.html", .drops = 5});
    Use(server);
    for (const char* name : {"a.html", "b.html", "c.html", "d.html"})
        WriteFileBytes(Output() + "/" + name, name);
    const std::vector<std::string> order = ListingOrder(Output());
    // Index of c.html in listing order; files before it are stored in the first upload.
    const size_t c = std::find(order.begin(), order.end(), "c.html") - order.begin();

    // The first upload uses four drops, its first try and three reconnections, so the second meets
    // the fifth drop once and then gets through.
    EXPECT_EQ(Upload(), UploadOutcome::Failed);
    EXPECT_EQ(host_.lines.back().rfind("FTP ERROR: File Upload Failed. c.html: ", 0), 0u)
        << host_.lines.back();
    EXPECT_EQ(std::count_if(host_.lines.begin(), host_.lines.end(),
                            [](const std::string& l) {
                                return l.rfind("Upload: The connection was lost; reconnecting (",
                                               0) == 0;
                            }),
              3);
    // A failed upload writes no manifest to the server.
    EXPECT_FALSE(fs::exists(At(".marlix-manifest")));

    server.ForgetCommands();
    host_ = RecordingHost();
    EXPECT_EQ(Upload(), UploadOutcome::Succeeded) << host_.lines.back();
    EXPECT_EQ(std::count(host_.lines.begin(), host_.lines.end(),
                         "Upload: The connection was lost; reconnecting (1 of 3)..."),
              1);
    // Files from c.html on, plus c.html once more for the STOR lost to the drop.
    std::vector<std::string> expected(order.begin() + c, order.end());
    expected.push_back("c.html");  // asked for again after the drop
    std::vector<std::string> stored;
    for (const std::string& command : server.Commands())
        if (command.rfind("STOR ", 0) == 0 && command != "STOR .marlix-manifest")
            stored.push_back(command.substr(5));
    std::sort(expected.begin(), expected.end());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, expected) << "files finished before the failure are not sent again";
    for (const std::string& name : order) EXPECT_EQ(ReadFileBytes(At(name)), name);
}

TEST_F(FtpFaults, AFullDiskFailsAndRecordsOnlyWhatArrived) {
    FtpServer server({.diskFullAfter = 1});
    Use(server);
    for (const char* name : {"a.html", "b.html"}) WriteFileBytes(Output() + "/" + name, name);
    const std::vector<std::string> order = ListingOrder(Output());

    EXPECT_EQ(Upload(), UploadOutcome::Failed);
    EXPECT_EQ(host_.lines.back(), "FTP ERROR: File Upload Failed. " + order[1] +
                                      ": 452 Insufficient storage space on the server.");
    // The server still refuses, so this run fails too; its plan is what is checked: 1 file of 6
    // bytes to send, 1 unchanged.
    host_ = RecordingHost();
    EXPECT_EQ(Upload(), UploadOutcome::Failed);
    EXPECT_NE(std::find(host_.lines.begin(), host_.lines.end(), SummaryLine(1, "6", 0, 1)),
              host_.lines.end())
        << "only the file that did not arrive is planned again";
}

TEST_F(FtpUpload, TheHostChoosesTheProtectionAndCertificatesAreChecked) {
    struct Case {
        const char* why;
        FtpServerOptions server;
        std::string scheme;
        bool trustCa;
        bool succeeds, warned;
        std::string failure;     // a prefix of the last line
        std::string allowPlain;  // the catalog's AllowPlain: "" none, "same" FTPHost, or another
        bool answer = false;     // to the question whether to log in unencrypted
    } cases[] = {
        {"TLS offered and trusted", {.tls = true}, "", true, true, false, ""},
        {"ftps:// on a server that requires TLS",
         {.tls = true, .tlsRequired = true},
         "ftps://",
         true,
         true,
         false,
         ""},
        // The password never goes out in clear unless the owner agreed for this address.
        {"plain server, no scheme", {}, "", false, false, false, kPlainRefused},
        {"plain server, no scheme, agreed when asked", {}, "", false, true, true, "", "", true},
        {"plain server, no scheme, agreed before", {}, "", false, true, true, "", "same"},
        {"plain server, agreed for an address since changed",
         {},
         "",
         false,
         false,
         false,
         kPlainRefused,
         "ftp.old.example"},
        {"ftp:// on a plain server", {}, "ftp://", false, true, false, ""},
        {"ftps:// on a plain server",
         {},
         "ftps://",
         false,
         false,
         false,
         "FTP ERROR: Upload Failed- "},
        {"certificate of an unknown authority",
         {.tls = true},
         "",
         false,
         false,
         false,
         "FTP ERROR: Upload Failed- SSL certificate problem"},
        {"expired certificate",
         {.tls = true, .expired = true},
         "ftps://",
         true,
         false,
         false,
         "FTP ERROR: Upload Failed- SSL certificate problem: certificate has expired"},
    };
    WriteFileBytes(Output() + "/index.html", "secret store");
    for (const Case& c : cases) {
        // A new server per case, because the options differ; it stops at the end of the iteration.
        FtpServer server(c.server);
        ASSERT_TRUE(server.Running()) << server.StartFailure();
        // Clearing the local record makes every case a first upload of index.html.
        ForgetPublished();
        host_ = RecordingHost();
        catalog_.FTPHost = c.scheme + server.Host();
        // "same" becomes the exact FTPHost text, so an agreement matches only that address; the
        // old-address case shows any other text does not count.
        catalog_.AllowPlain = c.allowPlain == "same" ? catalog_.FTPHost : c.allowPlain;
        host_.allowPlain = c.answer;
        // An empty path leaves the test authority unknown, so certificate checks fail in those
        // cases.
        options_.trust.caFile = c.trustCa ? server.CaFile() : "";
        EXPECT_EQ(Upload(), c.succeeds ? UploadOutcome::Succeeded : UploadOutcome::Failed) << c.why;
        // The owner is asked only when the server has no TLS, the host has no scheme and no
        // earlier agreement names this FTPHost.
        const bool asked = !c.server.tls && c.scheme.empty() && c.allowPlain != "same";
        EXPECT_EQ(host_.plainAsked,
                  asked ? std::vector<std::string>{catalog_.FTPHost} : std::vector<std::string>{})
            << c.why;
        EXPECT_EQ(std::count(host_.lines.begin(), host_.lines.end(), kPlainWarning), c.warned)
            << c.why;
        if (!c.succeeds) {
            EXPECT_EQ(host_.lines.back().rfind(c.failure, 0), 0u)
                << c.why << ": " << host_.lines.back();
            EXPECT_FALSE(fs::exists(server.Root() + "/" + catalog_.FTPDirectory + "/index.html"));
        }
        const auto commands = server.Commands();
        // PROT P must appear exactly once when the server offers TLS and the upload succeeds, and
        // never otherwise; the bool compares as 0 or 1.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "PROT P"),
                  c.server.tls && c.succeeds)
            << c.why << ": the data connection is protected too";
        // When the plain login is refused, no PASS command may have reached the server.
        if (c.failure == kPlainRefused)
            for (const std::string& command : commands)
                EXPECT_NE(command.rfind("PASS", 0), 0u) << c.why << ": the password was sent";
    }
}

}  // namespace
