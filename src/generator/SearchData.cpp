#include "SearchData.h"

#include <string_view>
#include <utility>

#include "CartData.h"
#include "catalog/CatalogRules.h"
#include "catalog/MXCatalog.h"
#include "catalog/NameOrder.h"
#include "catalog/StoreTextDefaults.h"
#include "kalo/KaloEvaluator.h"

namespace {

// JSON text that stays inert inside a script element: EscapeJson writes <, > and & as \u
// escapes; the line and paragraph separators are escaped too, which older script engines read as
// line ends.
std::string quoted(std::string_view text) {
    std::string escaped = EscapeJson(text);
    for (size_t at = escaped.find("\xE2\x80"); at != std::string::npos;
         at = escaped.find("\xE2\x80", at + 1)) {
        if (at + 2 >= escaped.size()) break;
        const char last = escaped[at + 2];
        if (last == '\xA8' || last == '\xA9')
            escaped.replace(at, 3, last == '\xA8' ? "\\u2028" : "\\u2029");
    }
    return "\"" + escaped + "\"";
}

std::string found(const std::map<std::string, std::string>& pages, const std::string& id) {
    const auto page = pages.find(id);
    return page == pages.end() ? std::string() : page->second;
}

// JSON text as the body of a '…' script string. Browsers read JSON.parse of a string several
// times as fast as the same data written as a script's literal. A line of the JSON ends in a
// line continuation, which the string leaves out.
std::string scriptString(const std::string& json) {
    std::string out;
    out.reserve(json.size() + json.size() / 16);
    for (const char c : json) {
        if (c == '\\' || c == '\'') out += '\\';
        if (c == '\n') out += '\\';
        out += c;
    }
    return out;
}

// Cards show two lines of a description: the search data keeps its first kDescLimit letters,
// ended at a word, which keeps the file small for long descriptions.
constexpr size_t kDescLimit = 60;

std::string cardDescription(const std::string& text) {
    size_t letters = 0, at = 0, lastSpace = std::string::npos;
    for (; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte & 0xC0) == 0x80) continue;  // inside a letter of UTF-8
        if (letters == kDescLimit) break;
        ++letters;
        if (byte == ' ') lastSpace = at;
    }
    if (at >= text.size()) return text;
    const size_t end = lastSpace != std::string::npos && lastSpace > 0 ? lastSpace : at;
    return text.substr(0, end) + "\xE2\x80\xA6";  // an ellipsis
}

// How most item pages are named from their ID (prefix + ID + suffix: "item" and ".html"), so
// that the data names only the pages that differ.
std::pair<std::string, std::string> commonPageForm(
    const std::map<std::string, std::string>& itemPages) {
    std::map<std::pair<std::string, std::string>, size_t> forms;
    for (const auto& [id, page] : itemPages) {
        const size_t at = page.find(id);
        if (at != std::string::npos) ++forms[{page.substr(0, at), page.substr(at + id.size())}];
    }
    std::pair<std::string, std::string> common{"item", ".html"};
    size_t most = 0;
    for (const auto& [form, count] : forms)
        if (count > most) {
            most = count;
            common = form;
        }
    return common;
}

}  // namespace

std::string searchDataScript(const MXCatalog& catalog,
                             const std::map<std::string, std::string>& itemPages,
                             const std::map<std::string, std::string>& categoryPages,
                             const std::map<std::string, PreparedPictureSizes>& itemPictures) {
    const MoneyFormat money = storeMoneyFormat(catalog);
    std::string out;
    const auto [pagePrefix, pageSuffix] = commonPageForm(itemPages);
    out += "{\"format\":" + moneyFormatJson(money) + ",\n\"pages\":[" + quoted(pagePrefix) + "," +
           quoted(pageSuffix) + "],\n\"cats\":{";
    bool first = true;
    for (const auto& [id, category] : catalog.Categories) {
        out += first ? "\n" : ",\n";
        first = false;
        out += quoted(id) + ":[" + quoted(category.Name) + "," + quoted(found(categoryPages, id)) +
               "," + quoted(category.Parent) + "]";
    }
    out += "},\n\"items\":[";
    std::vector<std::string> ids;
    ids.reserve(catalog.Items.size());
    for (const auto& [id, item] : catalog.Items) ids.push_back(id);
    const std::string language =
        catalog.Language.empty() ? StoreTextDefaults::Language : catalog.Language;
    first = true;
    for (const std::string& id : ItemsInNameOrder(catalog, std::move(ids), language)) {
        const MXItem& item = catalog.Items.at(id);
        std::string categories;
        for (const std::string& category : item.CategoryIDs)
            categories += (categories.empty() ? "" : ",") + quoted(category);
        PictureSize picture;
        if (const auto sizes = itemPictures.find(id); sizes != itemPictures.end())
            picture = sizes->second.regular;
        const bool pictured = picture.width > 0 && picture.height > 0;
        int flags = 0;
        if (OnSale(item.Price, item.CompareAtPrice)) flags |= 1;
        if (StockAvailability(ItemStoreStock(item)) == Availability::SoldOut) flags |= 2;
        if (!item.Variants.empty()) flags |= 4;
        out += first ? "\n[" : ",\n[";
        first = false;
        out += quoted(id) + "," + quoted(item.Name) + "," + quoted(item.SKU) + "," +
               quoted(cardDescription(item.ShortDesc)) + ",[" + categories + "]," +
               std::to_string(minorUnits(item.Price, money.digits)) + "," +
               quoted(storePrice(money, item.Price)) + "," +
               std::to_string(pictured ? picture.width : 0) + "," +
               std::to_string(pictured ? picture.height : 0) + "," + std::to_string(flags);
        // A page of another form, or none (""), is named; the others follow the common form.
        if (const std::string page = found(itemPages, id); page != pagePrefix + id + pageSuffix)
            out += "," + quoted(page);
        out += "]";
    }
    out += "\n]}";
    // A byte order mark: the names reach the page as UTF-8 whatever charset a web host claims.
    return "\xEF\xBB\xBF/* The store's items for search.js, written by marlix at each generation. "
           "*/\n"
           "window.marlixSearch = JSON.parse('" +
           scriptString(out) + "');\n";
}
