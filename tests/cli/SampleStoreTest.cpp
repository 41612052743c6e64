// The sample catalog and the template packages we ship: the catalog reads back exactly as the
// program writes it, and each package turns it into a store without a script error.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <tuple>
#include <vector>

#include "RunProgram.h"
#include "SourcePath.h"
#include "TempFolder.h"
#include "catalog/CatalogRules.h"
#include "catalog/InfoFile.h"
#include "catalog/MXCatalog.h"

namespace fs = std::filesystem;

namespace {

const std::string kHome = SourceRoot();
const std::string kSample = kHome + "/Catalogs/Sample";

// A copy of a catalog (by default the sample) in `tmp`, with the output folder that the
// repository leaves out.
std::string CopySample(const TempFolder& tmp, const std::string& source = kSample) {
    const std::string folder = tmp / "Sample";
    fs::create_directories(folder + "/output");
    fs::copy(source + "/info", folder + "/info");
    fs::copy(source + "/data", folder + "/data", fs::copy_options::recursive);
    return folder;
}

// A copy of a catalog using `templateName`, changed by `change` when given, generated in a
// temporary folder.
ProgramResult GenerateSample(const TempFolder& tmp, const std::string& templateName,
                             const std::string& source = kSample,
                             const std::function<void(MXCatalog&)>& change = {}) {
    const std::string folder = CopySample(tmp, source);
    MXCatalog catalog;
    catalog.CatalogFolder = folder;
    EXPECT_TRUE(catalog.Load(kHome));
    catalog.Template = templateName;
    if (change) change(catalog);
    EXPECT_TRUE(catalog.Save());
    return RunProgram({MARLIX_BIN, "--home", kHome, "generate", folder});
}

}  // namespace

TEST(SampleStore, CatalogIsStoredAsTheProgramWritesIt) {
    TempFolder tmp;
    MXCatalog catalog;
    catalog.CatalogFolder = CopySample(tmp);
    ASSERT_TRUE(catalog.Load(kHome));
    EXPECT_EQ(catalog.Template, "Modern");
    EXPECT_GE(catalog.Categories.size(), 6u);
    EXPECT_GE(catalog.Items.size(), 25u);
    EXPECT_EQ(WriteInfo(catalog), ReadFileBytes(kSample + "/info"));
}

class ShippedTemplate : public testing::TestWithParam<const char*> {};

TEST_P(ShippedTemplate, MakesTheSampleStoreWithoutScriptErrors) {
    TempFolder tmp;
    ProgramResult run = GenerateSample(tmp, GetParam());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Vivivud Generation Succeeded."), std::string::npos);
    // A shipped package passes its own check: generation warns of nothing.
    EXPECT_EQ(run.err.find("Template warning"), std::string::npos) << run.err;

    const std::string output = tmp / "Sample/output";
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(output)) {
        const std::string name = entry.path().filename();
        if (entry.path().extension() != ".html") continue;
        ++pages;
        const std::string page = ReadFileBytes(entry.path());
        EXPECT_EQ(page.find("***ERROR***"), std::string::npos) << name;
        EXPECT_EQ(page.find("!!"), std::string::npos) << name;  // every tag replaced
        EXPECT_NE(page.find("</html>"), std::string::npos) << name;
        // Every picture has its size, so nothing moves while pictures arrive, and every file a
        // picture names was written.
        for (size_t at = page.find("<img "); at != std::string::npos;
             at = page.find("<img ", at + 1)) {
            const std::string tag = page.substr(at, page.find('>', at) - at);
            EXPECT_TRUE(
                std::regex_search(tag, std::regex(" width=\"[1-9][0-9]*\" height=\"[1-9][0-9]*\"")))
                << name << ": " << tag;
        }
        const std::regex picture("(?:src|srcset)=\"([^\" ]+\\.(?:jpg|webp|gif))|, ([^\" ]+) 2x");
        for (std::sregex_iterator it(page.begin(), page.end(), picture), end; it != end; ++it) {
            const std::string file = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            EXPECT_TRUE(fs::exists(output + "/" + file)) << name << ": " << file;
        }
    }
    // front page, "Page not found", categories, items, the cart and thank-you pages and the
    // search page; no policy page, as the sample has no policies
    EXPECT_EQ(pages, 1 + 1 + 7 + 25 + 2 + 1);
    for (const char* file : {"index.html", "sitemap.xml", "robots.txt", "logo.gif", "cart.js",
                             "cart-data.js", "search-data.js"})
        EXPECT_TRUE(fs::exists(output + "/" + file)) << file;

    // The sitemap lists every page under the store's address.
    const std::string sitemap = ReadFileBytes(output + "/sitemap.xml");
    EXPECT_NE(sitemap.find("<loc>https://shop.harbourtea.example/item1765401301.html</loc>"),
              std::string::npos);
    EXPECT_NE(ReadFileBytes(output + "/robots.txt")
                  .find("Sitemap: https://shop.harbourtea.example/sitemap.xml"),
              std::string::npos);
}

// A paragraph cannot hold a block element: a description that has one (every imported one does)
// stands in its box as it is; only one without any gets a paragraph.
TEST_P(ShippedTemplate, DescriptionsAreNeverNestedInAParagraph) {
    struct Case {
        std::string desc, shown;
    };
    const Case cases[] = {
        {"Plain words & <b>bold</b>", "<div class=\"desc\"><p>Plain words & <b>bold</b></p></div>"},
        {"<p>One</p><p>Two</p>", "<div class=\"desc\"><p>One</p><p>Two</p></div>"},
        {"Intro<P class=x>More</P>", "<div class=\"desc\">Intro<P class=x>More</P></div>"},
        {"<h2>Care</h2><ul><li>Hand wash</li></ul>",
         "<div class=\"desc\"><h2>Care</h2><ul><li>Hand wash</li></ul></div>"},
        {"a <pRe>b</pre>", "<div class=\"desc\">a <pRe>b</pre></div>"},
        {"<param> and <pa>", "<div class=\"desc\"><p><param> and <pa></p></div>"},
    };
    TempFolder tmp;
    const std::string folder = CopySample(tmp);
    MXCatalog catalog;
    catalog.CatalogFolder = folder;
    ASSERT_TRUE(catalog.Load(kHome));
    catalog.Template = GetParam();
    auto item = catalog.Items.begin();
    auto category = catalog.Categories.begin();
    for (const Case& c : cases) {
        item++->second.LongDesc = c.desc;
        category++->second.Desc = c.desc;
    }
    ASSERT_TRUE(catalog.Save());
    const ProgramResult run = RunProgram({MARLIX_BIN, "--home", kHome, "generate", folder});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    item = catalog.Items.begin();
    category = catalog.Categories.begin();
    for (const Case& c : cases) {
        const std::string itemPage =
            ReadFileBytes(folder + "/output/item" + item++->first + ".html");
        EXPECT_NE(itemPage.find(c.shown), std::string::npos) << c.desc;
        const std::string catPage =
            ReadFileBytes(folder + "/output/cat" + category++->first + ".html");
        EXPECT_NE(catPage.find(c.shown), std::string::npos) << c.desc;
    }
}

// A German store: the item pages' fixed texts come from the package's German phrases, and the
// sale text writes its prices as every other price of the page, in the store's format.
TEST_P(ShippedTemplate, ItemPagesSpeakTheStoresLanguageAndMoney) {
    struct Case {
        const char* item;
        std::string shown;
    };
    const std::string euro = "\xC2\xA0\xE2\x82\xAC";  // no-break space, euro sign
    const Case cases[] = {
        {"1765401402", "<del class=\"was\">35,00" + euro + "</del> <ins class=\"now\">28,00" +
                           euro + "</ins> <span class=\"saving\">Sie sparen 7,00" + euro +
                           " (20%)</span>"},
        {"1765401202", "<p class=\"stock sold-out\">Ausverkauft</p>"},
        {"1765401102", "<p class=\"stock low\">Nur noch 3 vorr\xC3\xA4tig</p>"},
        {"1765401001", ">In den Warenkorb</button>"},
    };
    TempFolder tmp;
    const ProgramResult run = GenerateSample(tmp, GetParam(), kSample, [](MXCatalog& catalog) {
        catalog.Language = "de";
        catalog.Currency = "EUR";
        catalog.Money = "\xE2\x82\xAC";
        catalog.Checkout = "paypal";
        catalog.CheckoutAccount = "owner@harbourtea.example";
    });
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string folder = tmp / "Sample";
    for (const Case& c : cases) {
        const std::string page = ReadFileBytes(folder + "/output/item" + c.item + ".html");
        EXPECT_NE(page.find(c.shown), std::string::npos) << c.item << ": " << c.shown;
    }
}

// The variant choice lists sizes as a shopper reads them ("50 g" before "100 g"), whatever order
// the variants were added in; each keeps its own article key for the cart.
TEST_P(ShippedTemplate, VariantChoiceIsInNaturalOrder) {
    const std::string sencha = "1765401001";
    TempFolder tmp;
    const ProgramResult run = GenerateSample(tmp, GetParam(), kSample, [&](MXCatalog& catalog) {
        catalog.Checkout = "paypal";
        catalog.CheckoutAccount = "owner@harbourtea.example";
        auto& variants = catalog.Items.at(sencha).Variants;
        ASSERT_EQ(variants.size(), 3u);
        auto variant = variants.begin();
        for (const char* name : {"100 g", "50 g", "250 g"}) variant++->second.Name = name;
    });
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string folder = tmp / "Sample";
    const std::string page = ReadFileBytes(folder + "/output/item" + sencha + ".html");
    const std::string choice = page.substr(page.find("<select id=\"choice\""));
    std::vector<std::string> shown;
    const std::regex option("<option[^>]* data-key=\"([^\"]+)\"[^>]*>([^<&]+) &ndash;");
    for (std::sregex_iterator it(choice.begin(), choice.begin() + choice.find("</select>"), option),
         end;
         it != end; ++it)
        shown.push_back((*it)[1].str() + " " + (*it)[2].str());
    EXPECT_EQ(shown, (std::vector<std::string>{sencha + "_2 50 g", sencha + "_1 100 g",
                                               sencha + "_3 250 g"}));
}

INSTANTIATE_TEST_SUITE_P(Packages, ShippedTemplate, testing::Values("Modern", "Classic"));

// A package publishes only its own files, so each carries its copy of the shared scripts; the
// copies must never drift apart.
TEST(SampleStore, BothPackagesShipTheSameCartScript) {
    for (const char* script : {"cart.js", "gallery.js", "search.js"})
        EXPECT_EQ(ReadFileBytes(kHome + "/Templates/Classic/" + script),
                  ReadFileBytes(kHome + "/Templates/Modern/" + script))
            << script;
}

namespace {

std::string Text(const QJsonValue& value) {
    return value.toString().toStdString();
}

std::string Price(float price) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", price);
    return text;
}

std::string EscapedHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The JSON-LD blocks of a page, by their @type.
std::map<std::string, QJsonObject> StructuredData(const std::string& page) {
    std::map<std::string, QJsonObject> found;
    const std::string open = "<script type=\"application/ld+json\">";
    for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        at += open.size();
        const size_t end = page.find("</script>", at);
        QJsonParseError error;
        const QJsonDocument json =
            QJsonDocument::fromJson(QByteArray::fromStdString(page.substr(at, end - at)), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        found[Text(json.object()["@type"])] = json.object();
    }
    return found;
}

}  // namespace

class StoreForSearchEngines : public testing::TestWithParam<std::tuple<const char*, const char*>> {
};

// Every item page names its product safely in the page and describes it as the catalog holds it:
// a Product with one Offer per article, and the trail of categories that leads to it.
TEST_P(StoreForSearchEngines, ItemPagesDescribeTheirProductsAsTheCatalogHoldsThem) {
    const auto [catalogFolder, package] = GetParam();
    TempFolder tmp;
    ProgramResult run = GenerateSample(tmp, package, kHome + "/" + catalogFolder);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    MXCatalog catalog;
    catalog.CatalogFolder = tmp / "Sample";
    ASSERT_TRUE(catalog.Load(kHome));
    const std::string base = catalog.URL + "/";

    for (const auto& [id, item] : catalog.Items) {
        SCOPED_TRACE("item " + id);
        const std::string page =
            ReadFileBytes(catalog.CatalogFolder + "/output/item" + id + ".html");
        EXPECT_NE(page.find("<h1>" + EscapedHtml(item.Name) + "</h1>"), std::string::npos);
        auto data = StructuredData(page);

        const QJsonObject product = data["Product"];
        EXPECT_EQ(Text(product["name"]), item.Name);
        EXPECT_EQ(Text(product["sku"]), item.SKU);
        EXPECT_EQ(Text(product["description"]), item.ShortDesc);
        // Every picture, the main one first.
        QStringList pictures;
        for (int n = 1; n <= 1 + static_cast<int>(item.PictureAlts.size()); ++n)
            if (fs::exists(ItemPicturePath(catalog, id, n)))
                pictures << QString::fromStdString(
                    base + "r" +
                    ItemPictureName(id, n).substr(0, ItemPictureName(id, n).size() - 4) + ".jpg");
        EXPECT_EQ(product["image"].toVariant().toStringList(), pictures);

        // One offer for an item without variants, else one per variant in the catalog's order,
        // each with its availability and, on sale, its compare-at price.
        auto availability = [](int32_t stock) {
            switch (StockAvailability(stock)) {
                case Availability::SoldOut:
                    return "https://schema.org/OutOfStock";
                case Availability::LowStock:
                    return "https://schema.org/LimitedAvailability";
                default:
                    return "https://schema.org/InStock";
            }
        };
        auto was = [](float price, float compareAt) {
            return OnSale(price, compareAt) ? Price(compareAt) : std::string();
        };
        std::vector<std::array<std::string, 5>> articles;  // SKU, name, price, availability, was
        for (const auto& [variantId, variant] : item.Variants)
            articles.push_back({variant.SKU, item.Name + " " + variant.Name, Price(variant.Price),
                                availability(variant.Stock),
                                was(variant.Price, variant.CompareAtPrice)});
        if (articles.empty())
            articles.push_back({item.SKU, item.Name, Price(item.Price), availability(item.Stock),
                                was(item.Price, item.CompareAtPrice)});
        const QJsonArray offers = product["offers"].toArray();
        ASSERT_EQ(offers.size(), static_cast<qsizetype>(articles.size()));
        for (size_t n = 0; n < articles.size(); ++n) {
            const QJsonObject offer = offers[static_cast<qsizetype>(n)].toObject();
            EXPECT_EQ(Text(offer["@type"]), "Offer");
            EXPECT_EQ(Text(offer["sku"]), articles[n][0]);
            EXPECT_EQ(Text(offer["name"]), articles[n][1]);
            EXPECT_EQ(Text(offer["price"]), articles[n][2]);
            EXPECT_EQ(Text(offer["priceCurrency"]), catalog.Currency);
            EXPECT_EQ(Text(offer["availability"]), articles[n][3]);
            const QJsonObject strikethrough = offer["priceSpecification"].toObject();
            EXPECT_EQ(Text(strikethrough["price"]), articles[n][4]);
            if (!articles[n][4].empty()) {
                EXPECT_EQ(Text(strikethrough["priceType"]),
                          "https://schema.org/StrikethroughPrice");
            }
            EXPECT_EQ(Text(offer["url"]), base + "item" + id + ".html");
        }

        // Home, the categories from the top down to the item's first one, then the item.
        std::vector<std::pair<std::string, std::string>> trail;  // name, address
        for (std::string c = item.CategoryIDs.empty() ? "" : item.CategoryIDs[0]; !c.empty();
             c = catalog.Categories[c].Parent)
            trail.insert(trail.begin(), {catalog.Categories[c].Name, base + "cat" + c + ".html"});
        trail.insert(trail.begin(), {"Home", base + "index.html"});
        trail.push_back({item.Name, ""});
        const QJsonArray crumbs = data["BreadcrumbList"]["itemListElement"].toArray();
        ASSERT_EQ(crumbs.size(), static_cast<qsizetype>(trail.size()));
        for (size_t n = 0; n < trail.size(); ++n) {
            const QJsonObject crumb = crumbs[static_cast<qsizetype>(n)].toObject();
            EXPECT_EQ(crumb["position"].toInt(), static_cast<int>(n + 1));
            EXPECT_EQ(Text(crumb["name"]), trail[n].first);
            EXPECT_EQ(Text(crumb["item"]), trail[n].second);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CatalogsAndPackages, StoreForSearchEngines,
                         testing::Combine(testing::Values("Catalogs/Sample", "tests/cli/Hostile"),
                                          testing::Values("Modern", "Classic")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)[0] == 'C' ? "Sample"
                                                                                  : "Hostile") +
                                    std::get<1>(info.param);
                         });
