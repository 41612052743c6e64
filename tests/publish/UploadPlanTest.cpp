/*
 * Tests the parts of publishing that need no server. They cover how ParseFtpHost splits a host
 * entry into protocol, host and port, how PlanUpload checks the network and the FTP settings, and
 * how ListOutput lists the output folder. They also cover how UploadCatalog refuses busy or
 * incomplete uploads, how PlanTransfer picks files to send and delete, and how PublishRecord keeps
 * its record and journal across runs. Most tests are tables of cases run in a loop, with each
 * case's text streamed into its failure messages. Settings builds the catalogs, and StatusLines
 * collects what an upload shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "catalog/MXCatalog.h"
#include "publish/FtpUpload.h"
#include "publish/PublishRecord.h"
#include "publish/UploadHost.h"
#include "publish/UploadPlan.h"

namespace {

// The exact status texts an upload must show; the refusal tests compare the shown lines against
// these strings character for character.
const char* kNoNetwork = "Upload Failed: You must be connected to the Internet.";
const char* kNoHostInfo =
    "Upload Failed: You must enter all FTP host information to upload your catalog.";

// The catalog folder is fixed, so every plan built from these settings must report
// "/shops/mine/output" as its output folder.
MXCatalog Settings(const std::string& host, const std::string& user, const std::string& password,
                   const std::string& directory = "") {
    MXCatalog catalog;
    catalog.FTPHost = host;
    catalog.FTPUsername = user;
    catalog.FTPPassword = password;
    catalog.FTPDirectory = directory;
    catalog.CatalogFolder = "/shops/mine";
    return catalog;
}

// Records each status line in order, so a test can compare the whole sequence an upload showed,
// including an empty one.
struct StatusLines : UploadHost {
    std::vector<std::string> lines;
    void ShowStatus(const std::string& text) override { lines.push_back(text); }
};

}  // namespace

// With no port in the text the port is 21, and a lone bracketed or bare IPv6 address is not split
// at its colons.
TEST(UploadPlan, FtpHostTakesAnOptionalPort) {
    struct Case {
        std::string text, host;
        long port;
        bool ok;
    } cases[] = {
        {"ftp.example.com", "ftp.example.com", 21, true},
        {"127.0.0.1:2121", "127.0.0.1", 2121, true},
        {"[::1]", "[::1]", 21, true},
        {"[::1]:990", "[::1]", 990, true},
        {"::1", "::1", 21, true},  // a bare IPv6 address has no port
        {"host:65535", "host", 65535, true},
        {"host:0", "host", 0, false},
        {"host:65536", "host", 65536, false},
        {"host:", "host", 21, false},
        {"host:21a", "host", 21, false},
        {"host:-1", "host", 21, false},
    };
    // The host is checked even when parsing fails: "host:21a" must still leave "host" in the
    // endpoint. The port is only checked on success.
    for (const Case& c : cases) {
        FtpEndpoint endpoint;
        EXPECT_EQ(ParseFtpHost(c.text, endpoint), c.ok) << c.text;
        EXPECT_EQ(endpoint.host, c.host) << c.text;
        if (c.ok) {
            EXPECT_EQ(endpoint.port, c.port) << c.text;
        }
    }
}

// With no scheme the protocol is TlsIfOffered on port 21, and sftp defaults to 22. A scheme is
// matched without regard to case and may be followed by a trailing slash.
TEST(UploadPlan, SchemesChooseTheProtocolAndItsPort) {
    using P = FtpProtocol;
    struct Case {
        std::string text;
        P protocol;
        std::string host;
        long port;
        bool ok;
    } cases[] = {
        {"ftp.example.com", P::TlsIfOffered, "ftp.example.com", 21, true},
        {"ftp://ftp.example.com", P::Ftp, "ftp.example.com", 21, true},
        {"ftps://ftp.example.com:2121", P::Ftps, "ftp.example.com", 2121, true},
        {"sftp://shop.example", P::Sftp, "shop.example", 22, true},
        {"SFTP://shop.example:2222/", P::Sftp, "shop.example", 2222, true},
        {"sftp://[::1]:2222", P::Sftp, "[::1]", 2222, true},
        {"ftps://host:70000", P::Ftps, "host", 70000, false},
        {"http://host", P::TlsIfOffered, "http://host", 21, false},
    };
    for (const Case& c : cases) {
        FtpEndpoint endpoint;
        EXPECT_EQ(ParseFtpHost(c.text, endpoint), c.ok) << c.text;
        EXPECT_EQ(endpoint.host, c.host) << c.text;
        EXPECT_EQ(endpoint.protocol, c.protocol) << c.text;
        if (c.ok) EXPECT_EQ(endpoint.port, c.port) << c.text;
    }
}

// When both checks fail the network message wins, and an empty directory is allowed. The directory
// and output folder are copied into the plan whatever the outcome.
TEST(UploadPlan, ChecksNetworkThenHostInformation) {
    struct Case {
        std::string address;
        MXCatalog catalog;
        std::string failure;
    } cases[] = {
        {"192.0.2.7", Settings("h", "u", "p", "www"), ""},
        {"192.0.2.7", Settings("h", "u", "p"), ""},  // the directory may be empty
        {"0.0.0.0", Settings("h", "u", "p"), kNoNetwork},
        {"0.0.0.0", Settings("", "", ""), kNoNetwork},  // the network is tested first
        {"192.0.2.7", Settings("", "u", "p"), kNoHostInfo},
        {"192.0.2.7", Settings("h", "", "p"), kNoHostInfo},
        {"192.0.2.7", Settings("h", "u", ""), kNoHostInfo},
    };
    for (const Case& c : cases) {
        UploadPlan plan = PlanUpload(c.catalog, c.address);
        EXPECT_EQ(plan.failure, c.failure) << c.catalog.FTPHost << c.address;
        EXPECT_EQ(plan.directory, c.catalog.FTPDirectory);
        EXPECT_EQ(plan.outputFolder, "/shops/mine/output");
    }
}

// The expected order is taken from a directory_iterator over the same folder, not sorted. The
// listing must therefore follow the file system's own order. Each file's content is its own name.
TEST(UploadPlan, FilesFollowTheListingWithoutDotEntries) {
    TempFolder out;
    // ".htaccess" is written and expected among the three files, so a leading dot alone does not
    // keep a file out of the listing.
    for (const char* name : {"b.html", "a b.jpg", ".htaccess"}) WriteFileBytes(out / name, name);
    std::vector<std::string> order;
    for (const auto& entry : std::filesystem::directory_iterator(out.path()))
        order.push_back(entry.path().filename().string());
    OutputListing listing;
    ASSERT_TRUE(ListOutput(out.path(), listing));
    ASSERT_EQ(listing.files.size(), 3u);
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(listing.files[i].localPath, out / order[i]);
        // The remote name is the bare file name, space included, as in "a b.jpg".
        EXPECT_EQ(listing.files[i].remoteName, order[i]);
    }
    // Plain files give no links.
    EXPECT_TRUE(listing.links.empty());
}

// These uploads end before any connection, so they need no server.
TEST(UploadRefusal, BusyOrIncompleteUploadsNeverConnect) {
    // Running and Uploading stand for an activity already under way; either one set must make the
    // upload return Ignored without showing any line.
    struct Case {
        bool running, uploading;
        std::string address;
        MXCatalog catalog;
        UploadOutcome outcome;
        std::vector<std::string> lines;
    } cases[] = {
        {true, false, "192.0.2.7", Settings("h", "u", "p"), UploadOutcome::Ignored, {}},
        {false, true, "192.0.2.7", Settings("h", "u", "p"), UploadOutcome::Ignored, {}},
        {false, false, "0.0.0.0", Settings("h", "u", "p"), UploadOutcome::Failed, {kNoNetwork}},
        {false, false, "192.0.2.7", Settings("", "u", "p"), UploadOutcome::Failed, {kNoHostInfo}},
        {false, false, "192.0.2.7", Settings("h", "", "p"), UploadOutcome::Failed, {kNoHostInfo}},
        {false, false, "192.0.2.7", Settings("h", "u", ""), UploadOutcome::Failed, {kNoHostInfo}},
    };
    for (const Case& c : cases) {
        ActivityFlags flags;
        flags.Running = c.running;
        flags.Uploading = c.uploading;
        StatusLines host;
        UploadOptions options;
        // The probe replaces the network check, so each case picks its own address without
        // touching the machine's network.
        options.probe = [&] { return c.address; };
        EXPECT_EQ(UploadCatalog(c.catalog, flags, host, options), c.outcome);
        EXPECT_EQ(host.lines, c.lines);
        // A refused upload leaves the flags as they were, a failed one clears its own.
        EXPECT_EQ(flags.Running.load(), c.running);
        // For the failed cases both flags start false and must end false.
        EXPECT_EQ(flags.Uploading.load(), c.uploading);
    }
}

namespace {

// Builds a published file whose digest is 64 copies of one character, so two files differ in
// digest exactly when their characters differ.
PublishedFile F(const std::string& path, uint64_t size, char digest) {
    return {path, size, std::string(64, digest)};
}

std::vector<std::string> Paths(const std::vector<PublishedFile>& files) {
    std::vector<std::string> paths;
    for (const PublishedFile& file : files) paths.push_back(file.path);
    return paths;
}

}  // namespace

// A file is sent when it is new or its size or digest changed, and deleted only when the last
// published record has it but the output does not.
TEST(TransferPlan, SendsWhatChangedAndDeletesOnlyWhatWasPublished) {
    // The record a previous upload left: three pages with sizes 10, 20 and 30.
    const PublishedFiles published = {
        {"index.html", F("index.html", 10, 'a')},
        {"item1.html", F("item1.html", 20, 'b')},
        {"item2.html", F("item2.html", 30, 'c')},
    };
    using Names = std::vector<std::string>;
    struct Case {
        const char* why;
        std::vector<PublishedFile> output;
        PublishedFiles published;
        bool everything;
        Names send, remove;
        size_t unchanged;
    } cases[] = {
        {"first upload",
         {F("b.html", 1, 'x'), F("a.html", 2, 'y')},
         {},
         false,
         {"b.html", "a.html"},
         {},
         0},
        {"nothing changed",
         {F("index.html", 10, 'a'), F("item1.html", 20, 'b'), F("item2.html", 30, 'c')},
         published,
         false,
         {},
         {},
         3},
        {"a changed digest, a changed size, a new file",
         {F("item2.html", 30, 'd'), F("index.html", 11, 'a'), F("item1.html", 20, 'b'),
          F("new.html", 5, 'e')},
         published,
         false,
         {"item2.html", "index.html", "new.html"},
         {},
         1},
        {"removed item: deleted; never published: not ours to delete",
         {F("index.html", 10, 'a'), F("item1.html", 20, 'b')},
         published,
         false,
         {},
         {"item2.html"},
         2},
        {"everything: all sent, removed ones still deleted",
         {F("index.html", 10, 'a'), F("item1.html", 20, 'b')},
         published,
         true,
         {"index.html", "item1.html"},
         {"item2.html"},
         0},
        {"unreadable entry is always sent",
         {{"folder", 0, ""}},
         {{"folder", {"folder", 0, ""}}},
         false,
         {"folder"},
         {},
         0},
    };
    // In the third case item2's digest changed, index grew from 10 to 11 bytes and new.html is
    // new. That sends three files for 30+11+5=46 bytes and leaves item1 as the one unchanged file.
    for (const Case& c : cases) {
        TransferPlan plan = PlanTransfer(c.output, c.published, c.everything);
        // The send list keeps the output's order, not alphabetical order: the first case expects
        // b.html before a.html.
        EXPECT_EQ(Paths(plan.send), c.send) << c.why;
        EXPECT_EQ(plan.remove, c.remove) << c.why;
        EXPECT_EQ(plan.unchanged, c.unchanged) << c.why;
        // The plan's byte total must equal the sum of the sizes of the files it sends.
        uint64_t bytes = 0;
        for (const PublishedFile& file : plan.send) bytes += file.size;
        EXPECT_EQ(plan.bytes, bytes) << c.why;
    }
}

// The record that lets an upload send only what changed and resume where another stopped.
TEST(PublishRecord, ResumesFromItsJournalAndTrustsOnlyTheServerCopyItExpects) {
    // The record is written below this catalog folder, and every PublishRecord built on the same
    // folder and destination reads it back.
    TempFolder catalog;
    const PublishDestination destination{false, "ftp.example.com", 21, "www", "shop"};
    // The name "a b%.html" carries a space and a percent sign through the journal and the manifest
    // text.
    const PublishedFile a = F("a b%.html", 1, 'a'), b = F("b.html", 2, 'b'),
                        c = F("c.html", 3, 'c');
    std::string serverCopy;
    {
        PublishRecord record(catalog.path(), destination);
        ASSERT_TRUE(record.Load());
        // With nothing published, even an absent server copy is not trusted.
        EXPECT_FALSE(record.MatchesServer(std::nullopt)) << "nothing published yet";
        ASSERT_TRUE(record.Begin(std::nullopt));
        ASSERT_TRUE(record.RecordSent(a));
        ASSERT_TRUE(record.RecordSent(b));
        ASSERT_TRUE(record.RecordSent(c));
        // The server's copy is taken after every file is recorded and before Commit, so it
        // describes the finished upload.
        serverCopy = ServerManifestText(record.Files());
        ASSERT_TRUE(record.Commit());
    }
    // The check passes only if the published folder exists and holds no .journal file after
    // Commit.
    EXPECT_FALSE(std::filesystem::exists(catalog / "published")
                     ? std::any_of(std::filesystem::directory_iterator(catalog / "published"),
                                   std::filesystem::directory_iterator(),
                                   [](const auto& e) { return e.path().extension() == ".journal"; })
                     : true);
    // An upload that sent a new c and deleted b, then stopped before the server's copy.
    const PublishedFile c2 = F("c.html", 4, 'd');
    {
        // The second run begins from the server copy the first left, records one send and one
        // delete, and is never committed, so its journal stays behind.
        PublishRecord record(catalog.path(), destination);
        ASSERT_TRUE(record.Load());
        EXPECT_TRUE(record.MatchesServer(serverCopy));
        ASSERT_TRUE(record.Begin(serverCopy));
        ASSERT_TRUE(record.RecordSent(c2));
        ASSERT_TRUE(record.RecordDeleted(b.path));
    }
    // A cut-off last journal line is ignored.
    {
        std::ofstream journal;
        for (const auto& e : std::filesystem::directory_iterator(catalog / "published"))
            if (e.path().extension() == ".journal") journal.open(e.path(), std::ios::app);
        // Appends a line with no end of line, which the next Load must skip.
        journal << "file 9 " << std::string(64, 'f') << " half";
    }
    PublishRecord record(catalog.path(), destination);
    ASSERT_TRUE(record.Load());
    // Replaying the uncommitted journal over the committed record drops b and replaces c with c2,
    // while a stays.
    EXPECT_EQ(record.Files(), (PublishedFiles{{a.path, a}, {c.path, c2}}));
    struct Case {
        const char* why;
        std::optional<std::string> server;
        bool trusted;
    } cases[] = {
        {"the copy the journal began from", serverCopy, true},
        {"the copy of the journal's end (sent, not yet recorded)",
         ServerManifestText(record.Files()), true},
        {"someone else's copy", ServerManifestText({{b.path, b}}), false},
        {"no copy on the server", std::nullopt, false},
        {"not a manifest", std::string("<html>"), false},
    };
    // The record accepts the server copy its journal began from or the one matching the journal's
    // current end. It rejects any other manifest, a missing copy, or text that is not a manifest.
    for (const Case& c : cases) EXPECT_EQ(record.MatchesServer(c.server), c.trusted) << c.why;

    // Another destination has a record of its own.
    PublishRecord other(catalog.path(), {true, "ftp.example.com", 22, "www", "shop"});
    // The first field and port differ from the shop's destination, and this record starts empty.
    ASSERT_TRUE(other.Load());
    EXPECT_TRUE(other.Files().empty());
    PublishedFiles read;
    // Parsing the first server copy gives back all three files, b included, with their original
    // sizes and digests.
    EXPECT_TRUE(ReadManifestFiles(serverCopy, read));
    EXPECT_EQ(read, (PublishedFiles{{a.path, a}, {b.path, b}, {c.path, c}}));
}
