/*
 * Expands template files into store pages. The constructor builds one ordered table of tags and
 * values: the year, the store-wide values, thirteen page-dependent tags and three order forms.
 * setPageTags refills the year and the page-dependent values before each page. parsedTemplate
 * reads each template once into pieces, cutting every KALO block out of its HTML comment and
 * leaving a marker. expandPage then replaces tags in each piece, runs the waiting script at the
 * marker, enforces the page and run size limits kept in GenerationState, and writes the page;
 * since tags_ holds the current page's values, one expander makes one page at a time.
 */
#include "PageExpander.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "DataFolderIndex.h"
#include "FileHandle.h"
#include "GenerationState.h"
#include "OrderForm.h"
#include "PageScripts.h"
#include "StoreTexts.h"
#include "StoreValues.h"
#include "TemplateDescription.h"
#include "catalog/MXCatalog.h"

namespace {

// Words that open and close a script block, and the marker left where a block stood; kMarkerLength
// leaves out the terminating zero, so it is 8.
const char kBegin[] = "BEGINKALO";
const char kEnd[] = "ENDKALO";
const char kMarker[] = "!!kalo!!";
const size_t kMarkerLength = sizeof kMarker - 1;

std::string printed(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// tm_year counts years from 1900, hence the addition.
int currentYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// Reads the rest of a block that spans lines, one character at a time, up to and including
// "ENDKALO" (which is not kept), then the blanks after it and the three characters that close
// the HTML comment. Line reading goes on after them. Returns the count of line ends read.
int readBlockRest(FILE* in, std::string& script) {
    const size_t endLength = sizeof kEnd - 1;
    const size_t start = script.size();
    int lineEnds = 0;
    int c;
    // Each character is appended before the test, so the script's last characters are compared
    // with ENDKALO; at end of file the whole rest of the file stays in script.
    while ((c = std::fgetc(in)) != EOF) {
        script += static_cast<char>(c);
        if (script.size() >= endLength &&
            script.compare(script.size() - endLength, endLength, kEnd) == 0) {
            script.resize(script.size() - endLength);
            break;
        }
    }
    // Counted over the kept script only; the removed ENDKALO holds no line end.
    for (size_t i = start; i < script.size(); ++i) lineEnds += script[i] == '\n';
    while ((c = std::fgetc(in)) != EOF && std::isspace(c)) lineEnds += c == '\n';
    // c already holds the first non-blank character, counted as the first of the three, so two
    // more are read. For "ENDKALO -->" the blank is skipped, c is '-', and the reads take '-' and
    // '>'.
    for (int skipped = 1; c != EOF && skipped < 3; ++skipped) {
        c = std::fgetc(in);
        lineEnds += c == '\n';
    }
    return lineEnds;
}

}  // namespace

// replaceTags applies the tags in table order, so a value may hold tags that come later in the
// table and have them replaced, but not earlier ones. catalog_, state_ and scripts_ are kept by
// reference and must outlive the expander; data is used only here.
PageExpander::PageExpander(const MXCatalog& catalog, GenerationState& state,
                           const DataFolderIndex& data, PageScripts& scripts)
    : catalog_(catalog), state_(state), scripts_(scripts) {
    const MXCatalog& c = catalog;
    // The year first: each page sets it (setPageTags).
    tags_ = {{"!!thisyear!!", ""}};
    // Only store values that have a tag become tags, their names framed by "!!".
    for (const StoreValue& value : storeValues(c, state, data))
        if (value.tag) tags_.push_back({"!!" + value.name + "!!", *value.tag});
    // setPageTags writes its thirteen values from this index in the order of the names below, so
    // the two lists must change together.
    firstPageTag_ = tags_.size();
    for (const char* tag :
         {"!!catid!!", "!!catname!!", "!!catdesc!!", "!!itemid!!", "!!itemname!!", "!!itemsku!!",
          "!!itemprice!!", "!!itemsdesc!!", "!!itemldesc!!", "!!itemitemcount!!", "!!itemweight!!",
          "!!itemkeywords!!", "!!itemdefqty!!"})
        tags_.push_back({tag, ""});
    // The forms depend only on the catalog, so they are built once here.
    tags_.push_back({"!!forml!!", buildOrderForm(c, kListButton)});
    tags_.push_back({"!!forme!!", buildOrderForm(c, kEmptyButton)});
    tags_.push_back({"!!formle!!", buildOrderForm(c, kListButton | kEmptyButton)});
}

// Must run before a page's tags are replaced; otherwise the values of the previous page would
// stay.
void PageExpander::setPageTags(const std::string& itemId, const std::string& categoryId) {
    tags_[0].second = std::to_string(currentYear());

    static const MXCategory kNoCategory;
    static const MXItem kDefaultItem;  // what an empty or unknown item shows
    auto cat = catalog_.Categories.find(categoryId);
    // An empty or unknown category gives the default category, and an item ID not found in Items
    // gives the default item, so every tag still gets a value.
    const MXCategory& category =
        categoryId.empty() || cat == catalog_.Categories.end() ? kNoCategory : cat->second;
    auto it = catalog_.Items.find(itemId);
    const MXItem& item = it == catalog_.Items.end() ? kDefaultItem : it->second;

    const std::string values[] = {categoryId,
                                  category.Name,
                                  category.Desc,
                                  itemId,
                                  item.Name,
                                  item.SKU,
                                  printed("%0.02lf", item.Price),
                                  item.ShortDesc,
                                  item.LongDesc,
                                  std::to_string(item.ItemCount),
                                  printed("%lf", item.Weight),
                                  item.Keywords,
                                  std::to_string(item.DefaultQty)};
    for (size_t i = 0; i < std::size(values); ++i) tags_[firstPageTag_ + i].second = values[i];
}

// In table order: year, store values, page tags, forms.
std::vector<std::string> PageExpander::tagNames() const {
    std::vector<std::string> names;
    for (const auto& tag : tags_) names.push_back(tag.first);
    return names;
}

void PageExpander::replaceTags(std::string& line) const {
    // The test skips the loop over every tag for most lines.
    if (line.find("!!") == std::string::npos) return;  // no tag can be in it
    for (const auto& [tag, value] : tags_) {
        // The search goes on after an inserted value, so a value holding its own tag (or tags
        // that lead to each other) is inserted once, never endlessly.
        for (size_t at = line.find(tag); at != std::string::npos;
             at = line.find(tag, at + value.size())) {
            line.replace(at, tag.size(), value);
        }
    }
}

namespace {

// Shifts drop the fraction: 1.5 MB prints "1 MB", and under 1 KB prints "0 KB".
std::string sizeText(size_t bytes) {
    if (bytes >= (size_t(1) << 20)) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes >> 10) + " KB";
}

}  // namespace

// Only a template read in full is stored in parsed_, so one that cannot be opened is tried again
// for each page.
std::shared_ptr<const PageExpander::ParsedTemplate> PageExpander::parsedTemplate(
    const std::string& templatePath, std::string& error) {
    if (auto known = parsed_.find(templatePath); known != parsed_.end()) return known->second;
    bool link = false;
    FileHandle in(openPackageFile(templatePath, &link));
    if (link) {
        error = "the template file " + std::filesystem::path(templatePath).filename().string() +
                " is a link; files of a package may not be links";
        return nullptr;
    }
    if (!in) return nullptr;
    // A template is read and cut into pieces once per run; every page of it starts from these.
    auto parsed = std::make_shared<ParsedTemplate>();
    std::string script, line;
    int lineNumber = 1;  // the template's line at the start of the next piece read
    char buffer[2048];   // a longer line arrives in pieces, each handled as a line
    while (std::fgets(buffer, sizeof buffer, in.get()) != nullptr) {
        line.assign(buffer, std::strlen(buffer));
        ParsedTemplate::Piece piece;
        const int pieceLine = lineNumber;
        // Only a piece ending in a line end moves on to the next template line, so the pieces of a
        // long line share one number.
        if (!line.empty() && line.back() == '\n') ++lineNumber;

        const size_t begin = line.find(kBegin);
        if (begin != std::string::npos) {
            piece.beginsScript = true;
            piece.scriptLine = pieceLine;
            const size_t afterBegin = begin + sizeof kBegin - 1;
            const size_t end = line.find(kEnd, afterBegin);
            // The block's HTML comment is cut away together with the block.
            const size_t comment = line.rfind("<!--", begin);
            // For "x <!-- BEGINKALO a ENDKALO --> y" the kept text is "x ", the marker and " y",
            // and the script is " a ". rfind takes the last "<!--" before the block, wherever it
            // stands on the line.
            std::string kept = line.substr(0, comment == std::string::npos ? begin : comment);
            kept += kMarker;
            if (end != std::string::npos) {
                piece.script = line.substr(afterBegin, end - afterBegin);
                // The blanks after ENDKALO are skipped, and the three characters after them, the
                // comment's "-->", are dropped.
                size_t rest = end + sizeof kEnd - 1;
                while (rest < line.size() && std::isspace(static_cast<unsigned char>(line[rest])))
                    ++rest;
                if (rest < line.size()) kept += line.substr(std::min(rest + 3, line.size()));
            } else {
                // A block running past this piece takes the piece's remaining text, then
                // readBlockRest reads on to its close; adding the line ends it passed keeps later
                // pieces on their template line numbers. Text after the close starts the next
                // piece.
                piece.script = line.substr(afterBegin);
                lineNumber += readBlockRest(in.get(), piece.script);
            }
            line = std::move(kept);
        }
        piece.line = std::move(line);
        parsed->pieces.push_back(std::move(piece));
    }
    parsed_.emplace(templatePath, parsed);
    return parsed;
}

// error must come in empty: parsedTemplate sets it only for a link, and any text in it afterwards
// counts as failure. The output file is opened, and so emptied, before any piece is expanded.
bool PageExpander::expandPage(const std::string& templatePath, const std::string& outputPath,
                              const std::string& itemId, const std::string& categoryId,
                              std::string& error, const PagePosition& position) {
    const std::string name = std::filesystem::path(outputPath).filename().string();
    auto cannotWrite = [&] {
        error = "cannot write " + name + ": " + std::strerror(errno);
        return false;
    };
    const std::shared_ptr<const ParsedTemplate> parsed = parsedTemplate(templatePath, error);
    if (!error.empty()) return false;
    // An unreadable template is not an error: nothing is written and the page counts as done.
    if (!parsed) return true;
    FileHandle out(std::fopen(outputPath.c_str(), "wb"));
    if (!out) return cannotWrite();
    setPageTags(itemId, categoryId);

    std::string page, script, line;
    int scriptLine = 0;  // the line on which the waiting script began
    for (const ParsedTemplate::Piece& piece : parsed->pieces) {
        // Copied, since the parsed pieces are shared by every page of this template.
        line = piece.line;
        // The script is kept apart from line, so replaceTags never changes it.
        if (piece.beginsScript) {
            script = piece.script;
            scriptLine = piece.scriptLine;
        }
        replaceTags(line);

        const size_t marker = line.find(kMarker);
        if (marker != std::string::npos) {
            // Text before the marker goes into the page first, so page holds everything before the
            // block's place when the script runs.
            page.append(line, 0, marker);
            if (!script.empty()) {
                // Every result goes to recordScriptResult. On a negative one the place is filled
                // first: the template, the record being made, and the line and message from the
                // script's report, counted from scriptLine.
                const int result = scripts_.run(script, categoryId, itemId, page, position);
                ScriptErrorPlace place;
                if (result < 0) {
                    place.templatePath = templatePath;
                    place.record = recordBeingMade(itemId, categoryId);
                    readScriptReport(scripts_.lastReport(), scriptLine, place.line, place.message);
                }
                state_.recordScriptResult(result, templatePath, place);
                // Cleared so a later marker with no block of its own runs nothing.
                script.clear();
            }
            line.erase(0, marker + kMarkerLength);
        }
        page += line;
        // Checked after each piece, so a page stops as soon as it passes the limit; the message
        // gives the limit in whole MB.
        if (page.size() > state_.pageSizeLimit) {
            error = "the page " + name + " is larger than " +
                    std::to_string(state_.pageSizeLimit >> 20) + " MB";
            return false;
        }
    }
    // The run's total grows by this page before the check, so the page that passes outputLimit is
    // refused and not written.
    state_.outputWritten += page.size();
    if (state_.outputWritten > state_.outputLimit) {
        error = "the pages are larger than " + sizeText(state_.outputLimit) +
                " together (20 times the catalog's size plus " + sizeText(state_.outputAllowance) +
                ")";
        return false;
    }
    // Cleared so that a failure that leaves errno unset is reported as EIO instead of an older
    // error.
    errno = 0;
    // The handle is released before fclose below, so FileHandle does not close it a second time.
    const bool written = std::fwrite(page.data(), 1, page.size(), out.get()) == page.size();
    // Closing flushes the last bytes, so its failure is a failed write too.
    if (std::fclose(out.release()) != 0 || !written) {
        if (errno == 0) errno = EIO;
        return cannotWrite();
    }
    return true;
}

// Reads the run's shared state, so it reports a failed script of any page made so far.
bool PageExpander::scriptFailed() const {
    return state_.scriptErrorCode < 0;
}

// An item takes precedence over the category; an ID not found in the catalog is passed over.
std::string PageExpander::recordBeingMade(const std::string& itemId,
                                          const std::string& categoryId) const {
    if (auto item = catalog_.Items.find(itemId); !itemId.empty() && item != catalog_.Items.end())
        return "item " + itemId + " \"" + item->second.Name + "\"";
    if (auto category = catalog_.Categories.find(categoryId);
        !categoryId.empty() && category != catalog_.Categories.end())
        return "category " + categoryId + " \"" + category->second.Name + "\"";
    return {};
}
