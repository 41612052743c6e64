/*
 * Reads template descriptions: lines of KEY:FIRST:SECOND[:THIRD], with blank lines and lines
 * starting with '#' passed over. readTemplateDescription hands main, category and item lines to a
 * handler and folds the others into TemplateSettings. checkTemplateDescription walks the same
 * lines to report malformed ones and collect the page lines. Also here are the page conditions
 * tested against category, item and catalog facts, the per= page size and paged category names,
 * the required-version comparison, and openPackageFile, which opens only regular files that are
 * not links.
 */
#include "TemplateDescription.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>

#include "catalog/MXCatalog.h"
#include "catalog/Version.h"

namespace {

std::string lowerCased(std::string text) {
    // The unsigned char cast keeps bytes above 127 in range for tolower.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string upperCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A whole-text decimal integer.
std::optional<int32_t> wholeNumber(const std::string& text) {
    int32_t parsed = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    // "12" gives 12 and "-3" gives -3; "12px", " 12", "+5", an empty string and values beyond
    // int32_t give nullopt.
    if (ec == std::errc() && ptr == end && !text.empty()) return parsed;
    return std::nullopt;
}

// Anything but a whole-text decimal integer leaves `value` as it was.
void readBoxValue(const std::string& text, int32_t& value) {
    if (const auto parsed = wholeNumber(text)) value = *parsed;
}

void readBox(const std::string& first, const std::string& second, PictureBox& box) {
    readBoxValue(first, box.first);
    readBoxValue(second, box.second);
}

struct DescriptionLine {
    std::string key, first, second, third;
};

// Splits KEY:FIRST:SECOND[:THIRD...]; false for a line with fewer than two colons.
bool splitLine(const std::string& line, DescriptionLine& out) {
    // "item:page:html:!itemhaspic" gives key "item", first "page", second "html" and third
    // "!itemhaspic"; later colons stay in third, and "a:b" gives false.
    size_t c1 = line.find(':');
    if (c1 == std::string::npos) return false;
    size_t c2 = line.find(':', c1 + 1);
    if (c2 == std::string::npos) return false;
    out.key = line.substr(0, c1);
    out.first = line.substr(c1 + 1, c2 - c1 - 1);
    size_t c3 = line.find(':', c2 + 1);
    if (c3 == std::string::npos) {
        out.second = line.substr(c2 + 1);
        out.third.clear();
    } else {
        out.second = line.substr(c2 + 1, c3 - c2 - 1);
        out.third = line.substr(c3 + 1);
    }
    return true;
}

// One line of the description without its line end and one control character before it; a
// longer line arrives in pieces, each read as a line of its own.
bool readDescriptionLine(FILE* file, std::string& line) {
    // A line of 2047 characters or more comes back in several pieces.
    char buffer[2048];
    if (std::fgets(buffer, sizeof buffer, file) == nullptr) return false;
    size_t length = std::strlen(buffer);
    if (length > 0 && buffer[length - 1] == '\n') --length;
    // Drops one trailing control character such as the '\r' of a CRLF ending; a last line without
    // '\n' loses its final control character too.
    if (length > 0 && static_cast<unsigned char>(buffer[length - 1]) < 32) --length;
    line.assign(buffer, length);
    return true;
}

// Keys not listed here are ignored while reading; only checkTemplateDescription reports them.
void applySetting(const DescriptionLine& line, TemplateSettings& settings) {
    if (line.key == "cimage") {
        readBox(line.first, line.second, settings.categoryBox);
    } else if (line.key == "iimage") {
        readBox(line.first, line.second, settings.itemBox);
    } else if (line.key == "ciconsize") {
        readBox(line.first, line.second, settings.categoryIconBox);
    } else if (line.key == "iiconsize") {
        readBox(line.first, line.second, settings.itemIconBox);
    } else if (line.key == "ignoreimage") {
        // Category letters are lower-cased; item letters are kept as written.
        if (line.first == "category")
            settings.categorySkip = lowerCased(line.second);
        else
            settings.itemSkip = line.second;
    } else if (line.key == "doubleimage" || line.key == "webpimage") {
        const bool isDouble = line.key == "doubleimage";
        // For these two keys, a first value other than category or item is ignored, whereas for
        // ignoreimage it counts as item.
        if (line.first == "category")
            (isDouble ? settings.categoryDouble : settings.categoryWebp) = lowerCased(line.second);
        else if (line.first == "item")
            (isDouble ? settings.itemDouble : settings.itemWebp) = lowerCased(line.second);
    } else if (line.key == "cartdata") {
        // "cartdata:cart:js" gives the file name "cart.js".
        settings.cartData = line.first + "." + line.second;
    } else if (line.key == "searchdata") {
        settings.searchData = line.first + "." + line.second;
    } else if (line.key == "version") {
        // Only a line whose first part upper-cases to the expected name sets the required version.
        if (upperCased(line.first) == "MARLIX") settings.requiredVersion = lowerCased(line.second);
    }
}

// Each array's order matches the facts arrays built in conditionsHold.
const char* const kCategoryConditions[4] = {"catdesc", "cathasparent", "cathassubcats",
                                            "cathaspic"};
const char* const kItemConditions[4] = {"itemsdesc", "itemldesc", "itemhasvariants", "itemhaspic"};
const char* const kMainConditions[4] = {"hasshippingpolicy", "hasreturnspolicy", "hasprivacypolicy",
                                        "hasterms"};
const char kPerPage[] = "per=";

// One condition keyword: present or not, and whether "!" stands right before it.
struct Condition {
    bool present = false;
    bool negated = false;
};

Condition findCondition(const std::string& lowered, const char* keyword) {
    Condition c;
    // Found as a substring of the lowered text, and only at its first occurrence.
    size_t at = lowered.find(keyword);
    if (at == std::string::npos) return c;
    c.present = true;
    c.negated = at > 0 && lowered[at - 1] == '!';
    return c;
}

// Every keyword that occurs must hold (or, negated, must not hold).
bool allHold(const std::string& conditions, const char* const keywords[4], const bool facts[4]) {
    const std::string lowered = lowerCased(conditions);
    for (int i = 0; i < 4; ++i) {
        Condition c = findCondition(lowered, keywords[i]);
        // A present keyword fails when its fact equals its negation: "cathaspic" fails without a
        // picture, and "!cathaspic" fails with one.
        if (c.present && facts[i] == c.negated) return false;
    }
    return true;
}

}  // namespace

FileHandle openPackageFile(const std::string& path, bool* isLink) {
    if (isLink) *isLink = false;
    // O_NONBLOCK: a FIFO must not hold the run up before it is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (isLink && errno == ELOOP) *isLink = true;
        return nullptr;
    }
    struct stat info;
    std::FILE* file = nullptr;
    // A FIFO, a directory or any other non-regular file yields null; on success the FILE owns the
    // descriptor, otherwise the descriptor is closed here.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) file = ::fdopen(fd, "rb");
    if (file == nullptr) ::close(fd);
    return FileHandle(file);
}

FileHandle openTemplateDescription(const std::string& packageFolder, bool* isLink) {
    return openPackageFile(packageFolder + "/mxinfo.dat", isLink);
}

TemplateSettings readTemplateDescription(FILE* file, const MXCatalog& catalog,
                                         const std::function<bool()>& isRunning,
                                         const PageLineHandler& onPageLine) {
    TemplateSettings settings;
    // Icon boxes start at the catalog's IconSize; ciconsize and iiconsize lines may override them.
    settings.categoryIconBox = {catalog.IconSize, catalog.IconSize};
    settings.itemIconBox = {catalog.IconSize, catalog.IconSize};

    std::string line;
    DescriptionLine parts;
    bool categorySeen = false;
    // A cancel stops the reading, and the settings read so far are returned.
    while (isRunning() && readDescriptionLine(file, line)) {
        if (line.empty() || line[0] == '#' || !splitLine(line, parts)) continue;
        // Only the first category line's per= sets the page size.
        if (parts.key == "category" && !categorySeen) {
            categorySeen = true;
            settings.categoryPageSize = pageSizeIn(parts.third);
        }
        if (parts.key == "main" || parts.key == "category" || parts.key == "item")
            onPageLine(parts.key, parts.first, parts.second, parts.third);
        else
            applySetting(parts, settings);
    }
    return settings;
}

// " 2.5 " is trimmed to "2.5" and compared as a double with kProgramVersion, so "2.10" counts as
// 2.1, below 2.9. "1.2.3", "." and a blank text give nullopt.
std::optional<bool> versionSatisfied(const TemplateSettings& settings) {
    const std::string& text = settings.requiredVersion;
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    const std::string number = text.substr(begin, end - begin + 1);
    // Digits with at most one decimal point; no exponents, signs or hexadecimal.
    if (number.find_first_not_of("0123456789.") != std::string::npos ||
        number.find('.') != number.rfind('.') || number == ".")
        return std::nullopt;
    return std::strtod(number.c_str(), nullptr) <= std::strtod(kProgramVersion, nullptr);
}

bool conditionsHold(const std::string& conditions, const MXCategory& category, bool hasPicture) {
    const auto& keywords = kCategoryConditions;
    const bool facts[4] = {!category.Desc.empty(), !category.Parent.empty(),
                           !category.Children.empty(), hasPicture};
    return allHold(conditions, keywords, facts);
}

bool conditionsHold(const std::string& conditions, const MXItem& item, bool hasPicture) {
    const auto& keywords = kItemConditions;
    const bool facts[4] = {!item.ShortDesc.empty(), !item.LongDesc.empty(), !item.Variants.empty(),
                           hasPicture};
    return allHold(conditions, keywords, facts);
}

bool conditionsHold(const std::string& conditions, const MXCatalog& catalog) {
    const bool facts[4] = {!catalog.ShippingPolicy.empty(), !catalog.ReturnsPolicy.empty(),
                           !catalog.PrivacyPolicy.empty(), !catalog.TermsText.empty()};
    return allHold(conditions, kMainConditions, facts);
}

// The first per= word decides: "catdesc per=24" gives 24, while "per=0" or "per=x" give 0.
int32_t pageSizeIn(const std::string& conditions) {
    std::string word;
    std::istringstream words(lowerCased(conditions));
    while (words >> word) {
        if (word.rfind(kPerPage, 0) != 0) continue;
        const auto size = wholeNumber(word.substr(sizeof kPerPage - 1));
        return size && *size > 0 ? *size : 0;
    }
    return 0;
}

int32_t categoryPageCount(size_t itemCount, int32_t pageSize) {
    // The page count rounds up: 50 items at 24 per page give 3 pages; no items or no page size
    // give 1.
    if (pageSize <= 0 || itemCount == 0) return 1;
    return static_cast<int32_t>((itemCount + static_cast<size_t>(pageSize) - 1) /
                                static_cast<size_t>(pageSize));
}

std::string categoryPageName(const std::string& base, const std::string& id, const std::string& ext,
                             int32_t number) {
    // Page 1 keeps the plain name: base "cat", id "7" and ext "html" give "cat7.html", and page 2
    // gives "cat7-2.html".
    return base + id + (number > 1 ? "-" + std::to_string(number) : std::string()) + "." + ext;
}

std::vector<TemplateFinding> checkTemplateDescription(FILE* file, std::vector<PageLine>& pages) {
    std::vector<TemplateFinding> findings;
    std::string line;
    DescriptionLine parts;
    auto finding = [&](int at, const std::string& message) {
        findings.push_back({{}, at, message});
    };
    // Lines are numbered from 1, counting comments and the pieces of overlong lines.
    for (int at = 1; readDescriptionLine(file, line); ++at) {
        if (line.empty() || line[0] == '#') continue;
        if (!splitLine(line, parts)) {
            finding(at, "malformed line \"" + line + "\": expected KEY:VALUE:VALUE");
            continue;
        }
        const std::string& key = parts.key;
        if (key == "main" || key == "category" || key == "item") {
            // Page lines are collected with their line number and the file name FIRST.SECOND, for
            // the page checks.
            pages.push_back({at, key, parts.first + "." + parts.second});
            const auto& known = key == "main"       ? kMainConditions
                                : key == "category" ? kCategoryConditions
                                                    : kItemConditions;
            std::string word;
            std::istringstream words(lowerCased(parts.third));
            while (words >> word) {
                // per= is accepted only on category lines; on main or item lines it is reported as
                // an unknown condition.
                if (key == "category" && word.rfind(kPerPage, 0) == 0) {
                    if (pageSizeIn(word) == 0)
                        finding(at,
                                "malformed \"" + word + "\": a whole number of items from 1 up");
                    continue;
                }
                // A leading "!" is dropped, and the rest must equal a keyword exactly, unlike the
                // substring search of conditionsHold.
                const std::string name = word[0] == '!' ? word.substr(1) : word;
                if (std::none_of(std::begin(known), std::end(known),
                                 [&](const char* k) { return name == k; }))
                    finding(at, "unknown condition \"" + word + "\" for " + key + " pages");
            }
        } else if (key == "cimage" || key == "iimage" || key == "ciconsize" || key == "iiconsize") {
            if (!wholeNumber(parts.first) || !wholeNumber(parts.second))
                finding(at, "malformed " + key + " line: both sizes must be whole numbers");
        } else if (key == "ignoreimage" || key == "doubleimage" || key == "webpimage") {
            if (parts.first != "category" && parts.first != "item")
                finding(at, "malformed " + key +
                                " line: \"category\" or \"item\" expected, not \"" + parts.first +
                                "\"");
        } else if (key == "cartdata" || key == "searchdata") {
            if (parts.first.empty() || parts.second.empty())
                finding(at, "malformed " + key + " line: a file name and extension expected");
        } else if (key == "version") {
            // A scratch settings object lets versionSatisfied judge this line's value on its own.
            TemplateSettings settings;
            settings.requiredVersion = parts.second;
            if (upperCased(parts.first) != "MARLIX")
                finding(at,
                        "malformed version line: \"MARLIX\" expected, not \"" + parts.first + "\"");
            else if (!versionSatisfied(settings))
                finding(at, "version not understood: \"" + parts.second + "\"");
        } else {
            finding(at, "unknown line \"" + key + "\"");
        }
    }
    return findings;
}
