// The server password in the desktop's keyring. Run inside with-keyring.sh: a D-Bus session of
// its own with an empty gnome-keyring.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "RunProgram.h"
#include "TempFolder.h"
#include "catalog/MXCatalog.h"
#include "publish/FtpUpload.h"
#include "publish/Keyring.h"
#include "publish/UploadHost.h"
#include "publish/UploadPlan.h"

namespace {

// Keyring entries are keyed by this server together with a user name, so each test picks its own
// user to keep its entries apart.
const char kServer[] = "ftps://shop.example.com";

// Runs the built `marlix` with the given words as arguments, feeding `input` to its standard
// input.
ProgramResult Marlix(std::vector<std::string> words, const std::string& input = "") {
    words.insert(words.begin(), MARLIX_BIN);
    return RunProgram(words, input);
}

// `marlix` with a session bus address nobody answers: a machine without a keyring.
ProgramResult MarlixWithoutKeyring(std::vector<std::string> words) {
    // `env` changes the bus address only for the child, so the test's own keyring session stays
    // reachable.
    words.insert(words.begin(),
                 {"/usr/bin/env", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent", MARLIX_BIN});
    return RunProgram(words);
}

// Uses EXPECT rather than ASSERT so a lookup failure is reported but the (then empty) password is
// still returned, and the caller's comparison fails as well.
std::string Password(const std::string& user) {
    const KeyringAnswer answer = KeyringLookup(kServer, user);
    EXPECT_NE(answer.state, KeyringAnswer::Unavailable) << answer.reason;
    return answer.password;
}

}  // namespace

TEST(Keyring, KeepsOnePasswordPerServerAndUser) {
    std::string reason;
    ASSERT_TRUE(KeyringStore(kServer, "ann", "first", reason)) << reason;
    ASSERT_TRUE(KeyringStore(kServer, "ann", "second", reason)) << reason;
    EXPECT_EQ(Password("ann"), "second") << "stored again, replaced";
    // The entry belongs to the exact server and user pair: another user on the same server, or the
    // same user on another server, finds nothing.
    EXPECT_EQ(KeyringLookup(kServer, "bob").state, KeyringAnswer::Missing);
    EXPECT_EQ(KeyringLookup("ftps://other.example.com", "ann").state, KeyringAnswer::Missing);
    // Clearing ann's entry leaves the keyring as the test found it.
    ASSERT_TRUE(KeyringClear(kServer, "ann", reason)) << reason;
    EXPECT_EQ(KeyringLookup(kServer, "ann").state, KeyringAnswer::Missing);
}

// The password moves into the keyring and back with `set`, follows a new user name, and never
// shows in the catalog file or the output.
TEST(Keyring, SetMovesThePasswordBetweenTheCatalogFileAndTheKeyring) {
    TempFolder home;
    const std::string shop = home / "shop", info = shop + "/info";
    ASSERT_EQ(Marlix({"new", shop}).exitCode, 0);
    ASSERT_EQ(
        Marlix({"set", shop, std::string("FTPHost=") + kServer, "FTPUsername=carol"}).exitCode, 0);
    // Before `PasswordStore` is set, `--password-stdin` writes the password into the info file in
    // plain text.
    ASSERT_EQ(Marlix({"set", shop, "--password-stdin"}, "in-info\n").exitCode, 0);
    ASSERT_NE(ReadFileBytes(info).find("in-info"), std::string::npos);

    // Switching the store moves the existing password: the info file loses it and gains only the
    // store's name.
    ProgramResult moved = Marlix({"set", shop, "PasswordStore=keyring"});
    ASSERT_EQ(moved.exitCode, 0) << moved.err;
    EXPECT_EQ(ReadFileBytes(info).find("in-info"), std::string::npos);
    EXPECT_NE(ReadFileBytes(info).find("PasswordStore=keyring"), std::string::npos);
    EXPECT_EQ(Password("carol"), "in-info");

    // Once the store is the keyring, a new password goes straight there and never reaches the
    // file.
    ProgramResult given = Marlix({"set", shop, "--password-stdin"}, "in-keyring\n");
    ASSERT_EQ(given.exitCode, 0) << given.err;
    EXPECT_EQ(ReadFileBytes(info).find("in-keyring"), std::string::npos);
    EXPECT_EQ(Password("carol"), "in-keyring");

    // Changing the user name re-keys the entry: dave gets carol's password and carol's entry is
    // gone.
    ASSERT_EQ(Marlix({"set", shop, "FTPUsername=dave"}).exitCode, 0);
    EXPECT_EQ(Password("dave"), "in-keyring") << "the entry follows the account";
    EXPECT_EQ(KeyringLookup(kServer, "carol").state, KeyringAnswer::Missing);

    ProgramResult show = Marlix({"show", shop});
    EXPECT_NE(show.out.find("FTPPassword=(in keyring)"), std::string::npos) << show.out;
    // None of the commands that handled the password may echo it.
    for (const ProgramResult* r : {&moved, &given, &show})
        EXPECT_EQ((r->out + r->err).find("in-keyring"), std::string::npos);

    // An empty store moves the password back into the file and drops the `PasswordStore` line, and
    // the file must then be readable by its owner alone.
    ASSERT_EQ(Marlix({"set", shop, "PasswordStore="}).exitCode, 0);
    EXPECT_NE(ReadFileBytes(info).find("FTPPassword=in-keyring"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(info).find("PasswordStore"), std::string::npos);
    struct stat mode;
    ASSERT_EQ(::stat(info.c_str(), &mode), 0);
    EXPECT_EQ(mode.st_mode & 0777, 0600u) << "a password in the file: the owner's eyes only";
}

TEST(Keyring, UploadTakesThePasswordFromTheEnvironmentThenTheKeyring) {
    MXCatalog catalog;
    catalog.FTPHost = kServer;
    catalog.FTPUsername = "erin";
    catalog.PasswordStore = kKeyringPasswordStore;
    catalog.CatalogFolder = "/shops/mine";
    ::unsetenv("MARLIX_PUBLISH_PASSWORD");
    EXPECT_EQ(PlanUpload(catalog, "192.0.2.1").failure, kPasswordNotInKeyring);

    std::string reason;
    ASSERT_TRUE(KeyringStore(kServer, "erin", "from-keyring", reason)) << reason;
    UploadPlan plan = PlanUpload(catalog, "192.0.2.1");
    EXPECT_EQ(plan.failure, "");
    EXPECT_EQ(plan.password, "from-keyring");

    ::setenv("MARLIX_PUBLISH_PASSWORD", "from-environment", 1);
    EXPECT_EQ(PlanUpload(catalog, "192.0.2.1").password, "from-environment");
    ::unsetenv("MARLIX_PUBLISH_PASSWORD");
}

// The desktop plans an upload before it asks about stale output; the upload goes on from that
// plan and does not ask the keyring a second time.
TEST(Keyring, AnUploadGivenItsPlanAsksTheKeyringNoMore) {
    // Records each status line the upload shows, in order.
    struct Lines : UploadHost {
        std::vector<std::string> lines;
        void ShowStatus(const std::string& text) override { lines.push_back(text); }
    } host;
    TempFolder shop;
    std::filesystem::create_directories(shop / "output");
    MXCatalog catalog;
    // Nothing is expected to answer here, so the upload fails; the test looks only at how far it
    // got before failing.
    catalog.FTPHost = "ftp://127.0.0.1:1";
    catalog.FTPUsername = "gina";
    catalog.PasswordStore = kKeyringPasswordStore;
    catalog.CatalogFolder = shop.path();
    ::unsetenv("MARLIX_PUBLISH_PASSWORD");
    std::string reason;
    ASSERT_TRUE(KeyringStore(catalog.FTPHost, "gina", "once", reason)) << reason;
    UploadOptions options;
    options.probe = [] { return std::string("192.0.2.1"); };
    options.force = true;
    options.reconnectDelays.clear();
    // The plan reads the keyring now; clearing the entry right after means any second lookup would
    // find nothing.
    options.plan = PlanUpload(catalog, "192.0.2.1");
    ASSERT_EQ(options.plan->password, "once");
    ASSERT_TRUE(KeyringClear(catalog.FTPHost, "gina", reason)) << reason;

    ActivityFlags flags;
    // Had the upload looked up the password again, it would stop at the missing keyring entry and
    // never show "Connecting...", so the first line proves it used the plan's password.
    EXPECT_EQ(UploadCatalog(catalog, flags, host, options), UploadOutcome::Failed);
    ASSERT_GE(host.lines.size(), 2u);
    EXPECT_EQ(host.lines[0], "Upload: Connecting...") << host.lines[1];
}

// A server or cron job without a Secret Service: `set` refuses to move the password and
// changes nothing, and an upload names the keyring as the cause.
TEST(Keyring, WithoutAKeyringNothingChangesAndTheCauseIsNamed) {
    TempFolder home;
    const std::string shop = home / "shop", info = shop + "/info";
    ASSERT_EQ(Marlix({"new", shop}).exitCode, 0);
    ASSERT_EQ(
        Marlix({"set", shop, "FTPHost=sftp://127.0.0.1:1", "FTPUsername=frank", "FTPPassword=kept"})
            .exitCode,
        0);
    // Kept to prove the refused `set` leaves the file byte for byte unchanged.
    const std::string before = ReadFileBytes(info);
    ProgramResult refused = MarlixWithoutKeyring({"set", shop, "PasswordStore=keyring"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("The password could not be kept in the keyring: "),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadFileBytes(info), before);

    // With the keyring reachable the move succeeds, so the following upload has only the
    // unreachable keyring to blame.
    ASSERT_EQ(Marlix({"set", shop, "PasswordStore=keyring"}).exitCode, 0);
    ProgramResult upload = MarlixWithoutKeyring({"upload", shop, "--force"});
    EXPECT_NE(upload.exitCode, 0);
    EXPECT_NE((upload.out + upload.err).find("The keyring could not be reached ("),
              std::string::npos)
        << upload.out << upload.err;
}
