// marlix import CATALOG FILE.csv [--dry-run] [--format F] [--no-pictures] [--pictures-from DIR]
// [--allow-local-pictures]: items from a spreadsheet or another shop's product export, all or
// nothing.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "CliCommand.h"
#include "catalog/CatalogRules.h"
#include "catalog/FileHelpers.h"
#include "catalog/ItemSpreadsheet.h"
#include "catalog/MXCatalog.h"
#include "catalog/ShopExport.h"
#include "generator/PictureFile.h"
#include "vendorlink/PictureFetch.h"

namespace {

// On a terminal one line counts the pictures read and written, which may take a while.
PictureConverter WithProgress(PictureConverter converter) {
    if (::isatty(STDOUT_FILENO) != 1) return converter;
    auto counter = [](const char* what) {
        return [what, done = 0]() mutable {
            std::printf("\r\033[K%s: %d", what, ++done);
            std::fflush(stdout);
        };
    };
    converter.check = [check = converter.check, count = counter("Pictures checked")](
                          const std::string& source, std::string* error) mutable {
        count();
        return check(source, error);
    };
    converter.convert = [convert = converter.convert, count = counter("Pictures converted")](
                            const std::string& source, const std::string& target,
                            std::string* error) mutable {
        count();
        return convert(source, target, error);
    };
    return converter;
}

int RunImport(const CliContext& context, const std::vector<std::string>& args);

const CliCommand kImport{
    "import",
    "import CATALOG FILE.csv [--dry-run] [--format marlix|shopify|woocommerce] [--no-pictures] "
    "[--pictures-from DIR] [--allow-local-pictures]",
    "add and update items from a CSV spreadsheet or a Shopify or WooCommerce product export "
    "(--dry-run: only check; picture files come from the catalog's data folder and the "
    "spreadsheet's folder, or DIR; --allow-local-pictures: picture addresses may lead into this "
    "computer or the local network)",
    RunImport};
const CliCommandRegistration registration(kImport);

std::string Plural(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The catalog's problems name the export's own columns.
void NameShopColumns(const ShopExport& shop, std::vector<CsvProblem>& problems) {
    for (CsvProblem& problem : problems)
        for (const auto& [ours, theirs] : shop.columns)
            if (problem.column == ours && !theirs.empty()) problem.column = theirs;
}

// A picture to fetch: its address, the file it becomes, and where the spreadsheet names it.
struct PictureDownload {
    std::string url, target;
    int row = 0;
};

// The pictures an import names by address: each shop item's first picture, and every extra
// picture of the plan.
std::vector<PictureDownload> PictureDownloads(const ShopExport& shop, const ImportPlan& plan,
                                              const MXCatalog& catalog) {
    std::map<std::string, std::string> idBySku;
    for (const auto& [id, item] : catalog.Items) idBySku.emplace(item.SKU, id);
    std::vector<PictureDownload> downloads;
    for (const ShopItem& item : shop.items)
        if (!item.pictureUrl.empty())
            downloads.push_back(
                {item.pictureUrl, ItemPicturePath(catalog, idBySku.at(item.sku)), item.pictureRow});
    for (const PictureAddress& address : plan.pictureAddresses)
        downloads.push_back(
            {address.url, ItemPicturePath(catalog, address.itemId, address.number), address.row});
    return downloads;
}

// Fetches the pictures and writes them as the item editor writes pictures. A picture that
// cannot be had is listed; the catalog stays imported.
int FetchPictures(const std::vector<PictureDownload>& downloads, const std::string& column,
                  const PictureConverter& pictures, const PictureFetchLimits& limits,
                  std::vector<std::string>& failures) {
    size_t done = 0;
    int fetched = 0;
    for (const PictureDownload& picture : downloads) {
        std::fprintf(stderr, "Fetching picture %zu of %zu: %s\n", ++done, downloads.size(),
                     picture.url.c_str());
        const std::string& target = picture.target;
        const std::string download = target + ".download", converted = target + ".importing";
        std::string bytes, error;
        bool ok = FetchPicture(picture.url, bytes, limits, &error);
        if (ok) {
            std::FILE* file = std::fopen(download.c_str(), "wb");
            ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            if (file && std::fclose(file) != 0) ok = false;
            if (!ok) error = "cannot write " + download;
        }
        ok = ok && pictures.convert(download, converted, &error);
        ok = ok && std::rename(converted.c_str(), target.c_str()) == 0;
        std::remove(download.c_str());
        std::remove(converted.c_str());
        if (ok) {
            ++fetched;
        } else {
            failures.push_back(std::to_string(picture.row) + ":" + column + ": " + picture.url +
                               " (" + error + ")");
        }
    }
    return fetched;
}

void PrintShopReport(const ShopExport& shop, const MXCatalog& catalog, int pictures,
                     const std::vector<std::string>& failures) {
    size_t variants = 0;
    std::set<std::string> categories;
    std::map<std::string, const MXItem*> bySku;
    for (const auto& [id, item] : catalog.Items) bySku.emplace(item.SKU, &item);
    for (const ShopItem& item : shop.items) {
        variants += item.variants.size();
        if (auto found = bySku.find(item.sku); found != bySku.end())
            categories.insert(found->second->CategoryIDs.begin(), found->second->CategoryIDs.end());
    }
    std::printf("From %s: %s, %s, %s, %s.\n", ShopFormatName(shop.format),
                Plural(shop.items.size(), "item", "items").c_str(),
                Plural(variants, "variant", "variants").c_str(),
                Plural(categories.size(), "category", "categories").c_str(),
                Plural(pictures, "picture", "pictures").c_str());
    for (const ShopNote& note : shop.renamed) std::printf("Renamed: %s\n", note.Text().c_str());
    for (const ShopNote& note : shop.skipped) std::printf("Skipped: %s\n", note.Text().c_str());
    for (const std::string& failure : failures)
        std::printf("Picture Not Fetched: %s\n", failure.c_str());
}

int RunImport(const CliContext& context, const std::vector<std::string>& args) {
    std::vector<std::string> words;
    bool dryRun = false, fetchPictures = true, formatGiven = false;
    ShopFormat format = ShopFormat::Marlix;
    std::string picturesFrom;
    PictureFetchLimits fetchLimits;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--dry-run") {
            dryRun = true;
        } else if (arg == "--no-pictures") {
            fetchPictures = false;
        } else if (arg == "--allow-local-pictures") {
            fetchLimits.localAddresses = true;
        } else if (arg == "--pictures-from" || arg.rfind("--pictures-from=", 0) == 0) {
            picturesFrom =
                arg == "--pictures-from" ? (i + 1 < args.size() ? args[++i] : "") : arg.substr(16);
            if (!IsDirectory(picturesFrom))
                return UsageError(
                    kImport, "--pictures-from needs a folder: \"" + picturesFrom + "\" is none");
        } else if (arg == "--format" || arg.rfind("--format=", 0) == 0) {
            const std::string name =
                arg == "--format" ? (i + 1 < args.size() ? args[++i] : "") : arg.substr(9);
            if (!ShopFormatByName(name, format))
                return UsageError(kImport, "the format \"" + name +
                                               "\" is unknown: use marlix, shopify or woocommerce");
            formatGiven = true;
        } else {
            words.push_back(arg);
        }
    }
    if (words.size() != 2) return UsageError(kImport, "import takes a catalog folder and a file");
    MXCatalog catalog;
    if (!LoadCatalogFolder(context, words[0], catalog)) return kCatalogLoadFailed;
    const std::string& file = words[1];
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) {
        std::fprintf(stderr, "marlix: cannot read %s\n", file.c_str());
        return 1;
    }
    const std::string folder = std::filesystem::path(file).parent_path().string();
    const PictureConverter converter = itemPictureConverter(pageBackground(catalog));
    const PictureConverter pictures = WithProgress(converter);
    auto failed = [](const std::vector<CsvProblem>& problems) {
        for (const CsvProblem& problem : problems)
            std::fprintf(stderr, "%s\n", problem.Text().c_str());
        std::fprintf(stderr, "Import Failed: %zu problems; the catalog was not changed.\n",
                     problems.size());
        return 1;
    };
    CsvTable table;
    CsvProblem unreadable;
    if (!ReadCsv(bytes, table, unreadable)) return failed({unreadable});
    if (!formatGiven) format = DetectShopFormat(table.header);
    ShopExport shop;
    if (format == ShopFormat::Shopify)
        shop = ReadShopifyExport(table, catalog.WeightUnit);
    else if (format == ShopFormat::WooCommerce)
        shop = ReadWooCommerceExport(table, catalog.WeightUnit);
    if (!shop.problems.empty()) return failed(shop.problems);
    ImportPlan plan =
        PlanImport(catalog, format == ShopFormat::Marlix ? std::move(table) : ShopItemTable(shop),
                   folder.empty() ? "." : folder, pictures, picturesFrom);
    if (::isatty(STDOUT_FILENO) == 1) std::printf("\r\033[K");
    NameShopColumns(shop, plan.problems);
    if (!plan.problems.empty()) return failed(plan.problems);
    const ImportSummary s = plan.summary;
    if (dryRun) {
        std::printf("Dry Run: %d added, %d updated, %d unchanged; the catalog was not changed.\n",
                    s.added, s.updated, s.unchanged);
        if (format != ShopFormat::Marlix) PrintShopReport(shop, plan.result, 0, {});
        return 0;
    }
    std::string error;
    if (!ApplyImport(
            plan, catalog, pictures, [](MXCatalog& result) { return result.Save(); }, &error)) {
        std::fprintf(stderr, "Import Failed: %s; the catalog was not changed.\n", error.c_str());
        return 1;
    }
    if (::isatty(STDOUT_FILENO) == 1) std::printf("\r\033[K");
    std::printf("Items Imported: %d added, %d updated, %d unchanged.\n", s.added, s.updated,
                s.unchanged);
    // Pictures come only now, into a catalog already saved: a slow or missing picture never
    // holds back or undoes the import.
    std::vector<std::string> failures;
    const std::string column = format == ShopFormat::Shopify       ? "Image Src"
                               : format == ShopFormat::WooCommerce ? "Images"
                                                                   : "pictures";
    const int fetched = fetchPictures ? FetchPictures(PictureDownloads(shop, plan, catalog), column,
                                                      converter, fetchLimits, failures)
                                      : 0;
    if (format == ShopFormat::Marlix) {
        for (const std::string& failure : failures)
            std::printf("Picture Not Fetched: %s\n", failure.c_str());
        return 0;
    }
    PrintShopReport(shop, catalog, fetched, failures);
    return 0;
}

}  // namespace
