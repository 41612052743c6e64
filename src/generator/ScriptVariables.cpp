#include "ScriptVariables.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CartData.h"
#include "DataFolderIndex.h"
#include "GenerationState.h"
#include "OrderForm.h"
#include "StoreTexts.h"
#include "StoreValues.h"
#include "TemplateDescription.h"
#include "catalog/CatalogRules.h"
#include "catalog/MXCatalog.h"
#include "catalog/NameOrder.h"
#include "catalog/SafeHtml.h"
#include "kalo/KaloGlobals.h"
#include "kalo/KaloVariableDefiner.h"

namespace {

// Shorter names for the three kinds of definition.
class VariableList {
public:
    explicit VariableList(KaloVariableDefiner& target) : target_(target) {}
    void text(const std::string& name, const std::string& value) {
        target_.defineText(name, value);
    }
    void number(const std::string& name, float value) { target_.defineNumber(name, value); }
    void truth(const std::string& name, bool value) { target_.defineBool(name, value); }

private:
    KaloVariableDefiner& target_;
};

// The written sizes of a record's regular picture and icon, for records that have a picture.
void pictureSizeVariables(VariableList& v, const char* prefix, const std::string& id,
                          const std::map<std::string, PreparedPictureSizes>& measured) {
    const auto found = measured.find(id);
    if (found == measured.end()) return;
    const std::string p = prefix;
    const PreparedPictureSizes& s = found->second;
    v.number(p + "picwidth::" + id, static_cast<float>(s.regular.width));
    v.number(p + "picheight::" + id, static_cast<float>(s.regular.height));
    v.number(p + "iconwidth::" + id, static_cast<float>(s.icon.width));
    v.number(p + "iconheight::" + id, static_cast<float>(s.icon.height));
}

void categoryVariables(VariableList& v, const std::string& id, const MXCategory& c,
                       const DataFolderIndex& data, const MXCatalog& catalog,
                       const std::string& language, int32_t pageSize) {
    v.text("&catname::" + id, c.Name);
    v.text("&catdesc::" + id, c.Desc);
    v.text("&catparent::" + id, c.Parent);
    v.truth("&cathaspic::" + id, data.has("c" + id + ".jpg"));
    v.number("&catnumsubcats::" + id, static_cast<float>(c.Children.size()));
    for (size_t n = 0; n < c.Children.size(); ++n)
        v.text("&catsubcats::" + id + "_" + std::to_string(n + 1), c.Children[n]);
    v.number("&catnumitems::" + id, static_cast<float>(c.ItemIDs.size()));
    for (size_t n = 0; n < c.ItemIDs.size(); ++n)
        v.text("&catitems::" + id + "_" + std::to_string(n + 1), c.ItemIDs[n]);
    // Names that begin with no other array's name, so SORT's prefix walk keeps them apart.
    const std::vector<std::string> byName = ItemsInNameOrder(catalog, c.ItemIDs, language);
    for (size_t n = 0; n < byName.size(); ++n)
        v.text("&catbyname::" + id + "_" + std::to_string(n + 1), byName[n]);
    v.number("&catpagecount::" + id,
             static_cast<float>(categoryPageCount(c.ItemIDs.size(), pageSize)));
}

// The top-level categories as a menu lists them, so that a page need not sort and walk every
// category: the IDs as SORT KEYS OF &CATNAME gives them (upper-cased, in byte order), those whose
// &CATPARENT is empty. Names that begin with no other array's name, so SORT keeps them apart.
void topCategoryVariables(VariableList& v, const MXCatalog& catalog) {
    std::map<std::string, const std::string*> byKey;  // as the names are stored: the last wins
    for (const auto& [id, category] : catalog.Categories)
        byKey[KaloVariableDefiner::storedName(id)] = &category.Parent;
    size_t count = 0;
    for (const auto& [key, parent] : byKey)
        if (parent->empty()) v.text("&topcatids::" + std::to_string(++count), key);
    v.number("%numtopcats", static_cast<float>(count));
}

// Whether HTML that SafeHtml let through lays out its own lines (paragraphs, breaks, lists,
// headings or tables); emphasis and links do not.
bool laysOutLines(const std::string& html) {
    for (const char* tag : {"<p", "<br", "<ul", "<ol", "<h2", "<h3", "<h4", "<table"}) {
        const size_t length = std::strlen(tag);
        for (size_t at = html.find(tag); at != std::string::npos; at = html.find(tag, at + 1)) {
            const char next = at + length < html.size() ? html[at + length] : '>';
            if (next == '>' || next == ' ' || next == '/') return true;
        }
    }
    return false;
}

// A policy or the address as pages show it: HTML kept to what SafeHtml allows. A text that does
// not lay out its own lines keeps the owner's: a line break at each line end and, for a policy,
// a paragraph for each run of lines between blank ones.
std::string policyHtml(const std::string& text, bool paragraphs) {
    const std::string safe = text.empty() ? std::string() : SafeHtml(text);
    if (safe.empty() || laysOutLines(safe)) return safe;
    std::vector<std::string> blocks(1);
    size_t at = 0;
    while (at <= safe.size()) {
        size_t end = safe.find('\n', at);
        if (end == std::string::npos) end = safe.size();
        std::string line = safe.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty()) {
            if (paragraphs && !blocks.back().empty()) blocks.emplace_back();
            continue;
        }
        if (!blocks.back().empty()) blocks.back() += "<br>\n";
        blocks.back() += line;
    }
    if (blocks.back().empty()) blocks.pop_back();
    std::string html;
    for (const std::string& block : blocks) html += paragraphs ? "<p>" + block + "</p>\n" : block;
    return html;
}

// "in" (in stock or not tracked), "low" (1 to 5 left) or "out" (sold out).
const char* availability(int32_t stock) {
    switch (StockAvailability(stock)) {
        case Availability::SoldOut:
            return "out";
        case Availability::LowStock:
            return "low";
        default:
            return "in";
    }
}

// Stock (-1: not tracked), availability and sale price of an item or variant.
template <class Record>
void stockAndSaleVariables(VariableList& v, const std::string& prefix, const std::string& key,
                           const Record& r, int32_t stock) {
    v.number(prefix + "stock::" + key, static_cast<float>(r.Stock < 0 ? -1 : r.Stock));
    v.text(prefix + "avail::" + key, availability(stock));
    v.number(prefix + "compareat::" + key,
             OnSale(r.Price, r.CompareAtPrice) ? r.CompareAtPrice : 0);
}

// On sale: the compare-at price and the saving as the store writes prices, so the sale text
// reads like every other price of the page.
template <class Record>
void shownSaleVariables(VariableList& v, const std::string& prefix, const std::string& key,
                        const Record& r, const MoneyFormat& money) {
    if (!OnSale(r.Price, r.CompareAtPrice)) return;
    v.text(prefix + "was::" + key, storePrice(money, r.CompareAtPrice));
    v.text(prefix + "saving::" + key,
           FormatMoney(money, minorUnits(r.CompareAtPrice, money.digits) -
                                  minorUnits(r.Price, money.digits)));
}

// Every picture of an item that the data folder holds, main one first: its name without ".jpg"
// (the stem of its renditions), alt text and number.
void itemPictureVariables(VariableList& v, const std::string& id, const MXItem& item,
                          const DataFolderIndex& data) {
    size_t count = 0;
    for (int number = 1; number <= 1 + kMaxExtraPictures; ++number) {
        const size_t alt = static_cast<size_t>(number - 2);
        if (number > 1 && alt >= item.PictureAlts.size()) break;
        const std::string name = ItemPictureName(id, number);
        if (!data.has(name)) continue;
        const std::string key = id + "_" + std::to_string(++count);
        v.text("&itempics::" + key, name.substr(0, name.size() - 4));
        v.text("&itempicalts::" + key,
               number == 1 || item.PictureAlts[alt].empty() ? item.Name : item.PictureAlts[alt]);
        v.number("&itempicnumbers::" + key, static_cast<float>(number));
    }
    v.number("&itemnumpics::" + id, static_cast<float>(count));
}

const char* quantitySelect(int8_t method) {
    if (method == QtyHidden) return "hidden";
    if (method == QtyTextBox) return "text";
    return "select";
}

void itemVariables(VariableList& v, const std::string& id, const MXItem& item,
                   const DataFolderIndex& data, const MoneyFormat& money) {
    v.text("&itemsku::" + id, item.SKU);
    // Names that begin with no other array's name, so SORT's prefix walk keeps them apart.
    v.text("&shownprice::" + id, storePrice(money, item.Price));
    // The amount the cart's price list holds for the article (an item without variants).
    if (item.Variants.empty())
        v.text("&cartamount::" + id,
               plainAmount(minorUnits(item.Price, money.digits), money.digits));
    v.text("&itemname::" + id, item.Name);
    v.number("&itemprice::" + id, item.Price);
    v.truth("&itemusefs::" + id, item.UseFlatShip);
    if (item.UseFlatShip) {
        v.number("&itemfs::" + id, item.FlatShip);
        v.number("&itemifs::" + id, item.IntlFlatShip);
        v.number("&itemfsm::" + id, item.FlatShipMore);
        v.number("&itemifsm::" + id, item.IntlFlatShipMore);
    }
    v.truth("&itemnotax::" + id, item.NonTaxable);
    v.number("&itemitemcount::" + id, static_cast<float>(item.ItemCount));
    v.number("&itemweight::" + id, item.Weight);
    v.text("&itemkeywords::" + id, item.Keywords);
    v.number("&itemdefqty::" + id, static_cast<float>(item.DefaultQty));
    v.text("&itemqsm::" + id, quantitySelect(item.QtySelect));
    v.text("&itemsdesc::" + id, item.ShortDesc);
    v.text("&itemldesc::" + id, item.LongDesc);
    v.truth("&itemhaspic::" + id, data.has(ItemPictureName(id)));
    stockAndSaleVariables(v, "&item", id, item, ItemStoreStock(item));
    shownSaleVariables(v, "&shown", id, item, money);
    itemPictureVariables(v, id, item, data);
    v.number("&itemnumcats::" + id, static_cast<float>(item.CategoryIDs.size()));
    for (size_t n = 0; n < item.CategoryIDs.size(); ++n)
        v.text("&itemcats::" + id + "_" + std::to_string(n + 1), item.CategoryIDs[n]);
    v.number("&itemnumvariants::" + id, static_cast<float>(item.Variants.size()));
    size_t n = 0;
    for (const auto& [variantId, variant] : item.Variants) {
        const std::string key = id + "_" + std::to_string(++n);
        v.text("&itemvariantsku::" + key, variant.SKU);
        v.text("&itemvariantname::" + key, variant.Name);
        v.number("&itemvariantprice::" + key, variant.Price);
        v.text("&shownvariantprice::" + key, storePrice(money, variant.Price));
        v.text("&cartamount::" + key,
               plainAmount(minorUnits(variant.Price, money.digits), money.digits));
        v.number("&itemvariantweight::" + key, variant.Weight);
        stockAndSaleVariables(v, "&itemvariant", key, variant, variant.Stock);
        shownSaleVariables(v, "&shownvariant", key, variant, money);
        v.number("&itemvariantpic::" + key, static_cast<float>(variant.Picture));
    }
    // The variants as a shopper scans them: names in natural order ("50 g" before "100 g"), equal
    // names in ID order, as the editor lists them; each entry is the variant's number above.
    std::vector<std::pair<const std::string*, size_t>> byName;
    n = 0;
    for (const auto& [variantId, variant] : item.Variants) byName.emplace_back(&variant.Name, ++n);
    std::stable_sort(byName.begin(), byName.end(),
                     [](const auto& a, const auto& b) { return NaturalLess(*a.first, *b.first); });
    for (size_t k = 0; k < byName.size(); ++k)
        v.number("&variantbyname::" + id + "_" + std::to_string(k + 1),
                 static_cast<float>(byName[k].second));
}

}  // namespace

void defineRunVariables(KaloVariableDefiner& variables, const MXCatalog& catalog,
                        const GenerationState& state, const DataFolderIndex& data, int year) {
    VariableList v(variables);
    const MXCatalog& c = catalog;
    v.text("$thisyear", std::to_string(year));
    for (const StoreValue& value : storeValues(c, state, data)) {
        if (value.number)
            v.number("%" + value.name, static_cast<float>(*value.number));
        else if (value.variable)
            v.text("$" + value.name, *value.variable);
    }
    const std::string language = orDefault(c.Language, StoreTextDefaults::Language);
    v.text("$checkout", c.Checkout);
    v.text("$checkoutaccount", c.CheckoutAccount);
    v.text("$currency", c.Currency);
    v.text("$pricemask", priceMask(priceDigits(c)));
    const MoneyFormat money = storeMoneyFormat(c);
    v.text("$pricepattern", moneyFormatJson(money));
    v.text("$shipfromcountry", c.ShipFromCountry);
    v.text("$weightunit", c.WeightUnit);
    v.text("$paypalurl", payPalCartAddress());
    // The policies and the address, and each policy page (empty when its text is).
    const std::pair<const char*, const std::string*> policies[] = {{"shipping", &c.ShippingPolicy},
                                                                   {"returns", &c.ReturnsPolicy},
                                                                   {"privacy", &c.PrivacyPolicy},
                                                                   {"terms", &c.TermsText}};
    v.text("$shippingpolicy", policyHtml(c.ShippingPolicy, true));
    v.text("$returnspolicy", policyHtml(c.ReturnsPolicy, true));
    v.text("$privacypolicy", policyHtml(c.PrivacyPolicy, true));
    v.text("$termstext", policyHtml(c.TermsText, true));
    v.text("$address", policyHtml(c.Address, false));
    for (const auto& [page, text] : policies)
        v.text(std::string("$") + page + "url", text->empty() ? "" : std::string(page) + ".html");
    v.truth("@haslogopic", data.has("logo.gif"));
    v.truth("@hasbgpic", data.has("bg.gif"));
    v.number("%numcats", static_cast<float>(c.Categories.size()));
    for (const auto& [id, category] : c.Categories) {
        categoryVariables(v, id, category, data, c, language, state.categoryPageSize);
        pictureSizeVariables(v, "&cat", id, state.categoryPictures);
    }
    topCategoryVariables(v, c);
    v.number("%numitems", static_cast<float>(c.Items.size()));
    for (const auto& [id, item] : c.Items) {
        itemVariables(v, id, item, data, money);
        pictureSizeVariables(v, "&item", id, state.itemPictures);
    }
}

void definePageVariables(KaloVariableDefiner& variables, const std::string& categoryId,
                         const std::string& itemId, const PagePosition& position) {
    variables.defineText("$curcatid", categoryId);
    variables.defineText("$curitemid", itemId);
    variables.defineNumber("%pagenumber", static_cast<float>(position.number));
    variables.defineNumber("%pagecount", static_cast<float>(position.count));
    variables.defineNumber("%pagefirst", static_cast<float>(position.first));
    variables.defineNumber("%pagelast", static_cast<float>(position.last));
    variables.defineText("$pagefile", position.file);
    variables.defineText("$pageprev", position.previous);
    variables.defineText("$pagenext", position.next);
}

std::shared_ptr<KaloGlobals> makeRunGlobals(const MXCatalog& catalog, const GenerationState& state,
                                            const DataFolderIndex& data) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    auto globals = std::make_shared<KaloGlobals>();
    defineRunVariables(*globals, catalog, state, data, local.tm_year + 1900);
    for (const auto& [english, translated] : state.phrases)
        globals->definePhrase(english, translated);
    return globals;
}
