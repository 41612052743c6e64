/*
 * Checks a template package without a catalog and returns findings ordered by file. An unreadable
 * description gives a single finding. Otherwise the package's top-level links are reported, along
 * with the description's line problems from checkTemplateDescription. Each page file named there
 * is then checked: unsafe names, missing files, and, through PageCheck, unknown "!!" tags and
 * script errors between the BEGINKALO and ENDKALO markers. The known tags come from a PageExpander
 * built on an empty catalog.
 */
#include "TemplateCheck.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <set>

#include "DataFolderIndex.h"
#include "GenerationState.h"
#include "PageExpander.h"
#include "PageScripts.h"
#include "catalog/FileHelpers.h"
#include "catalog/MXCatalog.h"
#include "catalog/StartupFolder.h"
#include "kalo/KaloInterpreter.h"
#include "kalo/KaloOutput.h"
#include "kalo/KaloStaticCheck.h"

namespace {

// `sizeof` minus 1 gives each marker's length without its terminator.
const char kBegin[] = "BEGINKALO";
const char kEnd[] = "ENDKALO";

// The tags of the expander, asked of one made for an empty catalog.
std::set<std::string> knownTags() {
    // Only tag names are asked for, so an empty catalog and a false running flag are enough.
    const MXCatalog catalog;
    GenerationState state;
    const DataFolderIndex data("");
    const std::atomic<bool> running{false};
    PageScripts scripts(catalog, state, data, running);
    const PageExpander expander(catalog, state, data, scripts);
    const std::vector<std::string> names = expander.tagNames();
    return {names.begin(), names.end()};
}

bool tagCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The line count is kept between calls to lineAt, so each object checks one text, as
// checkTemplatePackage uses it.
class PageCheck {
public:
    PageCheck(std::string file, const std::set<std::string>& tags,
              std::vector<TemplateFinding>& findings)
        : file_(std::move(file)), tags_(tags), findings_(findings) {}

    void check(const std::string& text) {
        text_ = &text;
        size_t at = 0;
        // Tags are checked in the text before each BEGINKALO and scripts between the markers; tags
        // inside scripts are not looked at.
        while (at < text.size()) {
            const size_t begin = text.find(kBegin, at);
            checkTags(at, begin == std::string::npos ? text.size() : begin);
            if (begin == std::string::npos) break;
            // A BEGINKALO at position 100 puts the script's start at 109.
            const size_t scriptStart = begin + sizeof kBegin - 1;
            const size_t end = text.find(kEnd, scriptStart);
            if (end == std::string::npos) {
                // An unclosed script is reported at its BEGINKALO line, and the rest of the page
                // is not checked.
                add(lineAt(begin), "BEGINKALO without ENDKALO");
                break;
            }
            checkScript(lineAt(begin), text.substr(scriptStart, end - scriptStart));
            at = end + sizeof kEnd - 1;
        }
    }

private:
    int lineAt(size_t position) {
        // Positions are asked in ascending order, so the count goes on from the last one.
        for (; counted_ < position; ++counted_) line_ += (*text_)[counted_] == '\n';
        return line_;
    }

    void add(int line, const std::string& message) { findings_.push_back({file_, line, message}); }

    // Looks for words between "!!" pairs on one line that are not tags of the table.
    void checkTags(size_t from, size_t to) {
        const std::string& text = *text_;
        size_t open = text.find("!!", from);
        // `open + 2 < to` requires at least one character after the opening pair inside the range.
        while (open != std::string::npos && open + 2 < to) {
            size_t word = open + 2;
            size_t close = word;
            while (close < to && tagCharacter(text[close])) ++close;
            // The tag is looked up with both pairs: in "a !!Abc!! b", the set is asked for
            // "!!Abc!!".
            if (close > word && close + 1 < to && text.compare(close, 2, "!!") == 0) {
                const std::string tag = text.substr(open, close + 2 - open);
                if (tags_.count(tag) == 0) add(lineAt(open), "unknown tag " + tag);
                open = text.find("!!", close + 2);
            } else {
                // With no tag here, the search moves on by one character, so "!!!Ab!!" is tried
                // again from its second "!!".
                open = text.find("!!", open + 1);
            }
        }
    }

    void checkScript(int firstLine, const std::string& script) {
        std::string report;
        KaloStringOutput sink(report);
        KaloInterpreter interpreter;
        if (interpreter.checkProgram(KaloProgramSource::fromText(script),
                                     {nullptr, nullptr, &sink}) >= 0) {
            // What the walk raises only where it gets to: a page may fail on a rare record.
            for (const KaloStaticFault& fault : kaloStaticFaults(script))
                add(firstLine + fault.line - 1,
                    "script error: " + fault.message + " (fails when reached)");
            return;
        }
        int line = 0;
        std::string message;
        // On a parse failure, readScriptReport takes the line and message from the interpreter's
        // report.
        readScriptReport(report, firstLine, line, message);
        add(line, "script error: " + message);
    }

    std::string file_;
    const std::set<std::string>& tags_;
    std::vector<TemplateFinding>& findings_;
    const std::string* text_ = nullptr;
    size_t counted_ = 0;
    int line_ = 1;
};

}  // namespace

std::vector<TemplateFinding> checkTemplatePackage(const std::string& packageFolder) {
    return checkTemplatePackage(readTemplatePackage(packageFolder));
}

std::vector<TemplateFinding> checkTemplatePackage(const TemplatePackage& package) {
    // Normalized, so every finding names paths in the same form.
    const std::string folder = std::filesystem::path(package.folder).lexically_normal().string();
    const std::string description = folder + "/mxinfo.dat";
    const char kLink[] = "a link; generation refuses files of a package that are links";
    if (!package.readable())
        return {{description, 0,
                 package.state == TemplatePackage::State::DescriptionLink
                     ? kLink
                     : "the template description cannot be opened"}};
    std::vector<TemplateFinding> linkFindings;
    std::set<std::string> links;
    std::error_code ec;
    // Only the package's top level is listed; a listing error ends the loop and keeps the links
    // found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_symlink(ec)) continue;
        links.insert(it->path().filename().string());
        linkFindings.push_back({it->path().string(), 0, kLink});
    }
    // Sorted by path, so the order does not depend on the directory listing.
    std::sort(linkFindings.begin(), linkFindings.end(),
              [](const auto& a, const auto& b) { return a.file < b.file; });
    std::vector<PageLine> pages;
    std::vector<TemplateFinding> findings = checkTemplateDescription(package.description, pages);
    for (TemplateFinding& finding : findings) finding.file = description;

    const std::set<std::string> tags = knownTags();
    std::set<std::string> checked;
    std::vector<TemplateFinding> pageFindings;
    for (const PageLine& page : pages) {
        // The name is checked before it is joined to the folder path.
        if (!IsPlainFolderName(page.fileName)) {
            findings.push_back({description, page.line, "unsafe page file name " + page.fileName});
            continue;
        }
        if (links.count(page.fileName)) continue;  // reported once, as a link
        const std::string path = folder + "/" + page.fileName;
        std::string text;
        if (!IsRegularFile(path) || !ReadWholeFile(path, text)) {
            findings.push_back({description, page.line, "missing page file " + page.fileName});
            continue;
        }
        // Each file is checked once, however many lines name it; missing files and unsafe names
        // are still reported per line.
        if (checked.insert(page.fileName).second) PageCheck(path, tags, pageFindings).check(text);
    }
    // The stable sort by line keeps findings of the same line in the order they were found.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const auto& a, const auto& b) { return a.line < b.line; });
    findings.insert(findings.end(), linkFindings.begin(), linkFindings.end());
    findings.insert(findings.end(), pageFindings.begin(), pageFindings.end());
    return findings;
}

std::string formatFinding(const TemplateFinding& finding) {
    if (finding.line == 0) return finding.file + ": " + finding.message;
    return finding.file + ":" + std::to_string(finding.line) + ": " + finding.message;
}
