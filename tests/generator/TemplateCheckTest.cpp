// check-template's static pass over scripts: what the walk raises only once it gets there.

#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"
#include "generator/TemplateCheck.h"

// Each row: a page's text, and the findings it gives (empty: none).
TEST(TemplateCheck, ScriptFaultsThatFailOnlyWhenReached) {
    // One row: name tags every failure message, page is the whole text of index.html, and findings
    // is the expected report.
    struct Case {
        const char* name;
        std::string page;
        // An empty string means the page must give no findings; otherwise the findings must come
        // in exactly this order.
        std::string findings;  // one "LINE: message" a line
    };
    const Case cases[] = {
        {"WHILE without DO",
         "<p>\n<!-- BEGINKALO\nSET %I := 0\nWHILE %I < 3 [ SET %I := %I + 1 ]\nENDKALO -->\n",
         "4: script error: DO required after WHILE. (fails when reached)\n"},
        {"IF without THEN", "<!-- BEGINKALO IF 1 == 2 [ PRINT [ \"x\" ] ] ENDKALO -->\n",
         "1: script error: THEN required after IF. (fails when reached)\n"},
        {"unclosed [", "<!-- BEGINKALO\nIF 1 == 2 THEN [\n  PRINT [ \"x\" ]\nENDKALO -->\n",
         "2: script error: [ without ]: Premature program end. (fails when reached)\n"},
        {"FOR without TO", "<!-- BEGINKALO FOR %J := 1 3 [ PRINT [ %J ] ] ENDKALO -->\n",
         "1: script error: TO must precede <to value> in FOR command. (fails when reached)\n"},
        {"two faults in two blocks",
         "<!-- BEGINKALO IF 1 [ ] ENDKALO -->\n<!-- BEGINKALO WHILE 0 [ ] ENDKALO -->\n",
         "1: script error: THEN required after IF. (fails when reached)\n"
         "2: script error: DO required after WHILE. (fails when reached)\n"},
        {"sound loops, conditions and comments",
         "<!-- BEGINKALO\nSET &A(\"k\") := 2\nWHILE &A(\"k\") < LENGTH(\"abc\") DO [ SET "
         "&A(\"k\") := &A(\"k\") + 1 ]\nDO [ BREAK ] WHILE (1 == 2) DO\n"
         "FOR %J := 3 TO 1 STEP -1 [ IF %J == 2 THEN [ CONTINUE ] ELSE [ PRINT [ %J ] ] ]\n"
         "# [ WHILE without DO in a comment, IF [ ] too ]\n"
         "ENDKALO -->\n",
         ""},
    };
    // A fresh TempFolder per row, so one row's files cannot reach the next row's check.
    for (const Case& c : cases) {
        TempFolder package;
        // The description names one main page, index.html, so that is the only page whose scripts
        // are checked.
        WriteFileBytes(package / "mxinfo.dat", "main:index:html\n");
        WriteFileBytes(package / "index.html", c.page);
        std::string found;
        // Each finding must name index.html; rebuilding the findings as "LINE: message" lines lets
        // one comparison check their count, order, lines and messages.
        for (const TemplateFinding& finding : checkTemplatePackage(package.path())) {
            EXPECT_EQ(finding.file, package / "index.html") << c.name;
            found += std::to_string(finding.line) + ": " + finding.message + "\n";
        }
        EXPECT_EQ(found, c.findings) << c.name;
    }
}

// A link inside a package could publish any file of the machine; the package folder itself may
// be a link.
TEST(TemplateCheck, FilesOfAPackageThatAreLinksAreReported) {
    // home holds the linked-to file outside the package, and the package is reached only through a
    // directory link.
    TempFolder home;
    WriteFileBytes(home / "secret.txt", "secret");
    WriteFileBytes(home / "real/mxinfo.dat", "main:index:html\nmain:about:html\n");
    WriteFileBytes(home / "real/about.html", "<p>about</p>\n");
    // Both links point at the same file: index.html is a page listed in the description and
    // style.css is listed nowhere, yet both are expected to be reported, while the plain
    // about.html is not.
    std::filesystem::create_symlink(home / "secret.txt", home / "real/index.html");
    std::filesystem::create_symlink(home / "secret.txt", home / "real/style.css");
    // The package folder is itself a link; it gives no finding, and reported paths keep the link's
    // name rather than the "real" folder.
    std::filesystem::create_directory_symlink(home / "real", home / "package");
    std::string found;
    for (const TemplateFinding& finding : checkTemplatePackage(home / "package"))
        found += formatFinding(finding) + "\n";
    // Expected paths are built on the link path, in the order index.html, then style.css.
    const std::string package = home / "package";
    EXPECT_EQ(found, package +
                         "/index.html: a link; generation refuses files of a package that are "
                         "links\n" +
                         package +
                         "/style.css: a link; generation refuses files of a package that are "
                         "links\n");

    // Second case: mxinfo.dat becomes a link to a file outside the package; the test then expects
    // that single finding, even though index.html and style.css are still links.
    std::filesystem::rename(home / "real/mxinfo.dat", home / "mxinfo.dat");
    std::filesystem::create_symlink(home / "mxinfo.dat", home / "real/mxinfo.dat");
    const std::vector<TemplateFinding> findings = checkTemplatePackage(home / "package");
    // ASSERT stops the test before findings[0] is read when the vector is empty or longer.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(
        formatFinding(findings[0]),
        package + "/mxinfo.dat: a link; generation refuses files of a package that are links");
}
