/*
 * Runs the vendor notes fetcher against a local test server, with one parameterized case per reply
 * body, then checks failed requests and very large inputs. Each case writes its body as
 * marlix/info.txt under the shared server's root and fetches it. It then compares the notes text
 * (the note plus any version notice) and the template list with the expected values. The request
 * log is drained after each fetch, so cases stay independent. The failure tests use an unused
 * port, a server without the file, and misbehaving server modes under a 1 s deadline.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TempFolder.h"
#include "VendorTestServer.h"
#include "vendorlink/TemplateIndex.h"
#include "vendorlink/VendorNotes.h"

namespace {

// One reply body with the notes text and template list it should yield; notice is appended to the
// note before comparing.
struct NotesCase {
    const char* name;
    std::string body;
    std::string note;  // "" stands for the default text
    std::string notice;
    std::vector<std::string> templates;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const NotesCase& c, std::ostream* os) {
    *os << c.name;
}

// Expected after the note when the reply reports version 1.01; versions 1.00, 0.9 and a non-number
// add nothing.
const std::string kNotice101 =
    "\n\nYour copy of Zelmo Marlix is out of date. To get version 1.01, please visit our "
    "website.\n";

// Expected template lists are sorted byte by byte, so the last case puts the name with bytes above
// 0x7F after lowercase zeta, keeps the empty name and both copies of Mid, and reads Last even
// though ENDTEMPLATES follows it on the same line. The note loses carriage returns, blank lines
// and surrounding spaces, and an ENDNOTE with no BEGINNOTE leaves the default text.
std::vector<NotesCase> Cases() {
    const std::vector<std::string> sorted = {"Alpha", "Mid", "Zeta"};
    return {
        {"InTheExpectedLayout",
         "BEGINNOTE\nSpring sale!\nNew templates.\nENDNOTE\nBEGINVERSION\n1.00\nENDVERSION\n"
         "BEGINTEMPLATES\nZeta\nAlpha\nMid\nENDTEMPLATES\n",
         "Spring sale!\nNew templates.", "", sorted},
        {"WithCarriageReturns",
         "BEGINNOTE\r\nSpring sale!\r\nNew templates.\r\nENDNOTE\r\nBEGINVERSION\r\n1.00\r\n"
         "ENDVERSION\r\nBEGINTEMPLATES\r\nZeta\r\nAlpha\r\nMid\r\nENDTEMPLATES\r\n",
         "Spring sale!\nNew templates.", "", sorted},
        {"InAnyOrderAmongOtherText",
         "hello\nBEGINTEMPLATES\nZeta\nAlpha\nMid\nENDTEMPLATES\nBEGINVERSION\n1.01\nENDVERSION\n"
         "between\nBEGINNOTE\n\n\n  Spring sale!  \n\nENDNOTE\nbye\n",
         "Spring sale!", kNotice101, sorted},
        {"OlderVersion", "BEGINVERSION\n0.9\nENDVERSION\n", "", "", {}},
        {"VersionThatIsNoNumber",
         "BEGINNOTE\nHi\nENDNOTE\nBEGINVERSION\nsoon\nENDVERSION\nBEGINTEMPLATES\nB\nA\n"
         "ENDTEMPLATES\n",
         "Hi",
         "",
         {"A", "B"}},
        {"NoBlocks", "", "", "", {}},
        {"EndNoteWithoutBeginNote",
         "Hi\nENDNOTE\nBEGINVERSION\n1.01\nENDVERSION\n",
         "",
         kNotice101,
         {}},
        {"EmptyAndEqualNamesAndALastNameWithoutLineFeed",
         "BEGINTEMPLATES\nMid\n\nAlpha\nMid\n\xC3\xA9t\xC3\xA9\nzeta\nLast"
         "ENDTEMPLATES",
         "",
         "",
         {"", "Alpha", "Last", "Mid", "Mid", "zeta", "\xC3\xA9t\xC3\xA9"}},
    };
}

// One server serves every case in the suite; cases are kept apart by rewriting its file and
// draining its log.
class VendorNotesTest : public testing::TestWithParam<NotesCase> {
protected:
    static void SetUpTestSuite() { server_ = new VendorTestServer; }
    static void TearDownTestSuite() { delete server_; }
    static VendorTestServer* server_;
};
VendorTestServer* VendorNotesTest::server_ = nullptr;

TEST_P(VendorNotesTest, FetchesAndReadsTheNotesFile) {
    // A server that fails to start only adds a failure, so stop here rather than fetching from
    // port 0.
    ASSERT_TRUE(server_->running());
    const NotesCase& c = GetParam();
    WriteFileBytes(server_->root() + "/marlix/info.txt", c.body);

    VendorNotes notes;
    std::string error;
    ASSERT_TRUE(FetchVendorNotes(server_->url(), notes, &error)) << error;
    const std::string note = c.note.empty() ? DefaultNotesText(server_->url()) : c.note;
    EXPECT_EQ(notes.notesText, note + c.notice);
    EXPECT_EQ(notes.templates, c.templates);
    // TakeRequests also empties the log, so exactly one entry shows this case's fetch asked once.
    EXPECT_EQ(server_->TakeRequests(), std::vector<std::string>{"/marlix/info.txt"});
}

INSTANTIATE_TEST_SUITE_P(Replies, VendorNotesTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VendorNotes, AFailedRequestGivesItsReason) {
    VendorNotes notes;
    std::string error;
    EXPECT_FALSE(
        FetchVendorNotes("http://127.0.0.1:" + std::to_string(UnusedPort()), notes, &error));
    EXPECT_FALSE(error.empty());

    VendorTestServer server;  // no info.txt in its fixtures
    ASSERT_TRUE(server.running());
    EXPECT_FALSE(FetchVendorNotes(server.url(), notes, &error));
    EXPECT_EQ(error, "the server answered 404");

    // A server that never finishes, or sends too much, is given up on; nothing is kept.
    VendorLimits limits;
    limits.pageDeadlineMs = 1000;
    for (auto [mode, reason] : {std::pair{"302", "the server answered 302"},
                                {"slow", "no complete reply within 1 s"},
                                {"endless", "the reply is larger than 1 MB"},
                                {"huge", "the reply is larger than 1 MB"}}) {
        server.ClearModes();
        server.SetMode("/marlix/info.txt", mode);
        notes = {};
        EXPECT_FALSE(FetchVendorNotes(server.url(), notes, &error, limits)) << mode;
        EXPECT_EQ(error, reason) << mode;
        EXPECT_TRUE(notes.templates.empty()) << mode;
    }
}

// Long lists are read in time linear in their length (inserting each name in its place, or
// cutting the page's front off link by link, took minutes here).
TEST(VendorNotes, LongListsAreReadWhole) {
    std::string names;
    // 200000 * 7919 is about 1.58e9, under the int limit, and the names arrive unsorted, so
    // sorting must handle a long list.
    for (int i = 200000; i > 0; --i) names += "T" + std::to_string(i * 7919 % 200003) + "\n";
    VendorNotes notes = ReadNotesReply("BEGINTEMPLATES\n" + names + "ENDTEMPLATES\n", "");
    ASSERT_EQ(notes.templates.size(), 200000u);
    EXPECT_TRUE(std::is_sorted(notes.templates.begin(), notes.templates.end()));

    std::string page = "<HR>\n<A HREF=\"../\">up</A>\n";
    for (int i = 0; i < 80000; ++i) page += "<A HREF=\"f" + std::to_string(i) + "\">x</A><BR>\n";
    std::vector<std::string> files;
    ASSERT_TRUE(ReadTemplateIndex(page, files));
    ASSERT_EQ(files.size(), 80000u);
    EXPECT_EQ(files.back(), "f79999");
}

}  // namespace
