/*
 * Runs an item import from spreadsheet bytes, in steps the caller drives. Check parses the CSV,
 * detects or takes the shop format, reads Shopify or WooCommerce exports into shop items and plans
 * the import against the catalog. Apply carries out the plan, FetchPictures downloads pictures
 * named by address, and ReportLines summarizes the result. The plan, shop data and format from
 * Check are kept in members and used by the later steps, so Check must run first. Picture
 * conversions go through a converter wrapped to report progress and to stop on request, and a stop
 * is recorded in stopped_.
 */
#include "ItemImport.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "catalog/CatalogRules.h"
#include "catalog/FileHelpers.h"
#include "generator/PictureFile.h"

namespace {

// The error text a wrapped converter reports when the user has stopped the import.
const char kStopped[] = "stopped";
const char kNoFolder[] = "the catalog has not been saved yet";

// For example, a count of 1 gives "1 item", and a count of 0 gives "0 items".
std::string Plural(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The catalog's problems name the export's own columns.
void NameShopColumns(const ShopExport& shop, std::vector<CsvProblem>& problems) {
    // An empty export name leaves the catalog's own column name in place.
    for (CsvProblem& problem : problems)
        for (const auto& [ours, theirs] : shop.columns)
            if (problem.column == ours && !theirs.empty()) problem.column = theirs;
}

// The column a format names its picture addresses in.
const char* PictureColumn(ShopFormat format) {
    // Used only to label the pictures that could not be fetched.
    return format == ShopFormat::Shopify       ? "Image Src"
           : format == ShopFormat::WooCommerce ? "Images"
                                               : "pictures";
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
    // emplace keeps the first item when two items share a SKU.
    for (const auto& [id, item] : catalog.Items) idBySku.emplace(item.SKU, id);
    std::vector<PictureDownload> downloads;
    // at throws std::out_of_range unless every shop item's SKU is in the catalog, as it is once
    // the import has been applied.
    for (const ShopItem& item : shop.items)
        if (!item.pictureUrl.empty())
            downloads.push_back(
                {item.pictureUrl, ItemPicturePath(catalog, idBySku.at(item.sku)), item.pictureRow});
    for (const PictureAddress& address : plan.pictureAddresses)
        downloads.push_back(
            {address.url, ItemPicturePath(catalog, address.itemId, address.number), address.row});
    return downloads;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // Success requires every byte to be written and the close to succeed.
    bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file && std::fclose(file) != 0) ok = false;
    return ok;
}

// Fetches one picture and writes it as the item editor writes pictures.
bool FetchInto(const PictureDownload& picture, const ImportOptions& options,
               const PictureConverter& pictures, const std::function<bool()>& keepGoing,
               std::string& error) {
    const std::string& target = picture.target;
    // Two temporary names sit beside the target, so the stored picture is replaced only by a
    // finished conversion.
    const std::string download = target + ".download", converted = target + ".importing";
    std::string bytes;
    error.clear();
    bool ok = FetchPicture(picture.url, bytes, options.pictureLimits, options.localPictures, &error,
                           keepGoing);
    if (ok && !WriteBytes(download, bytes)) {
        ok = false;
        error = "cannot write " + download;
    }
    // Once a step has failed, the conversion is skipped and the error from that step is kept.
    ok = ok && pictures.convert(download, converted, &error);
    // The same picture again leaves the stored file as it is, so the store stays current.
    std::string stored, fresh;
    // Identical bytes leave the target untouched. Otherwise the converted file is renamed over the
    // target.
    const bool same =
        ok && ReadWholeFile(target, stored) && ReadWholeFile(converted, fresh) && stored == fresh;
    ok = ok && (same || std::rename(converted.c_str(), target.c_str()) == 0);
    // Both temporary files are removed on every path, including failure.
    std::remove(download.c_str());
    std::remove(converted.c_str());
    return ok;
}

}  // namespace

bool FetchPicture(const std::string& url, std::string& bytes, const HttpLimits& limits,
                  bool localAddresses, std::string* error, const std::function<bool()>& keepGoing) {
    HttpClient::Progress progress;
    // The progress callback ignores the byte counts and only asks keepGoing.
    if (keepGoing) progress = [&](int64_t, int64_t) { return keepGoing(); };
    HttpFailure failure = HttpFailure::None;
    std::string reason;
    if (HttpClient(limits).GetText(url, bytes, &reason, PicturePolicy(localAddresses), &failure,
                                   progress))
        return true;
    // Gives readable reasons for the size and time limits; any other failure keeps the client's
    // own reason.
    if (failure == HttpFailure::TooLarge)
        reason = "the picture is larger than " + SizeText(limits.maxBytes);
    else if (failure == HttpFailure::TimedOut)
        reason = "no picture within the time allowed";
    if (error) *error = reason;
    return false;
}

ItemImport::ItemImport(std::string bytes, const std::string& file, ImportOptions options,
                       ImportProgress& progress)
    : bytes_(std::move(bytes)),
      folder_(std::filesystem::path(file).parent_path().string()),
      options_(std::move(options)),
      progress_(progress) {
    // A bare file name has no parent path, so the current directory stands in as the folder given
    // to PlanImport.
    if (folder_.empty()) folder_ = ".";
}

// The catalog's converter, telling each picture and stopping when asked.
PictureConverter ItemImport::Counted(const PictureConverter& converter, ImportProgress::Step step) {
    // The counter is shared, so the copies of next held by check and by convert advance one count.
    auto done = std::make_shared<size_t>(0);
    auto next = [this, step, done](const std::string& source, std::string* error) {
        // A total of 0 is passed because the number of pictures is not known here.
        progress_.Reached(step, ++*done, 0, source);
        if (progress_.KeepGoing()) return true;
        stopped_ = true;
        if (error) *error = kStopped;
        return false;
    };
    PictureConverter counted;
    // next runs first, so a stop is caught before the real check does any work.
    counted.check = [next, check = converter.check](const std::string& source, std::string* error) {
        return next(source, error) && check(source, error);
    };
    counted.convert = [next, convert = converter.convert](const std::string& source,
                                                          const std::string& target,
                                                          std::string* error) {
        return next(source, error) && convert(source, target, error);
    };
    return counted;
}

bool ItemImport::Check(const MXCatalog& catalog) {
    // Every result of an earlier Check is reset, so Check can run again.
    stopped_ = false;
    problems_.clear();
    plan_ = {};
    shop_ = {};
    // Read anew each time rather than kept: the table moves into the plan.
    CsvTable table;
    CsvProblem unreadable;
    if (!ReadCsv(bytes_, table, unreadable)) {
        problems_ = {unreadable};
        return false;
    }
    // A format given in the options takes precedence over detection from the header.
    format_ = options_.format ? *options_.format : DetectShopFormat(table.header);
    if (format_ == ShopFormat::Shopify)
        shop_ = ReadShopifyExport(table, catalog.WeightUnit);
    else if (format_ == ShopFormat::WooCommerce)
        shop_ = ReadWooCommerceExport(table, catalog.WeightUnit);
    // For the catalog's own format, shop_ stays empty apart from the format.
    shop_.format = format_;
    if (!shop_.problems.empty()) {
        problems_ = shop_.problems;
        return false;
    }
    const PictureConverter pictures = Counted(itemPictureConverter(pageBackground(catalog)),
                                              ImportProgress::Step::CheckingPictures);
    // The own format hands over the parsed table itself; shop exports pass a table built from
    // their items.
    plan_ =
        PlanImport(catalog, format_ == ShopFormat::Marlix ? std::move(table) : ShopItemTable(shop_),
                   folder_, pictures, options_.picturesFrom);
    NameShopColumns(shop_, plan_.problems);
    problems_ = plan_.problems;
    // A stop counts as failure even when no problems were found.
    return !stopped_ && problems_.empty();
}

bool ItemImport::Apply(MXCatalog& catalog, const std::function<bool(MXCatalog&)>& commit,
                       std::string* error) {
    const PictureConverter pictures = Counted(itemPictureConverter(pageBackground(catalog)),
                                              ImportProgress::Step::ConvertingPictures);
    // Pictures go through the converter again, this time reported under the converting step.
    return ApplyImport(plan_, catalog, pictures, commit, error);
}

int ItemImport::FetchPictures(const MXCatalog& catalog) {
    fetched_ = 0;
    notFetched_.clear();
    // When fetching is turned off, the method returns 0 with both counters already reset.
    if (!options_.fetchPictures) return 0;
    const PictureConverter pictures = itemPictureConverter(pageBackground(catalog));
    const std::vector<PictureDownload> downloads = PictureDownloads(shop_, plan_, catalog);
    const std::function<bool()> keepGoing = [this] { return progress_.KeepGoing(); };
    size_t done = 0;
    for (const PictureDownload& picture : downloads) {
        // A stop ends the loop, and the remaining pictures are neither fetched nor listed as
        // failures.
        if (!progress_.KeepGoing()) break;
        progress_.Reached(ImportProgress::Step::FetchingPictures, ++done, downloads.size(),
                          picture.url);
        // FetchInto clears the error text when it starts, so kNoFolder survives only when the
        // short-circuit skips that call.
        std::string error = kNoFolder;  // a catalog never saved has no data folder for pictures
        const bool ok = !catalog.CatalogFolder.empty() &&
                        FetchInto(picture, options_, pictures, keepGoing, error);
        // A failure line reads as, for example, "12:Image Src: URL (reason)".
        if (ok)
            ++fetched_;
        else
            notFetched_.push_back(std::to_string(picture.row) + ":" + PictureColumn(format_) +
                                  ": " + picture.url + " (" + error + ")");
    }
    return fetched_;
}

std::vector<std::string> ItemImport::ReportLines(const MXCatalog& catalog) const {
    std::vector<std::string> lines;
    // The summary and the renamed and skipped notes are written only for shop exports.
    if (format_ != ShopFormat::Marlix) {
        size_t variants = 0;
        std::set<std::string> categories;
        std::map<std::string, const MXItem*> bySku;
        // Categories are counted from the catalog items whose SKUs match the shop items, so they
        // reflect the catalog as it is passed in.
        for (const auto& [id, item] : catalog.Items) bySku.emplace(item.SKU, &item);
        for (const ShopItem& item : shop_.items) {
            variants += item.variants.size();
            if (auto found = bySku.find(item.sku); found != bySku.end())
                categories.insert(found->second->CategoryIDs.begin(),
                                  found->second->CategoryIDs.end());
        }
        lines.push_back(std::string("From ") + ShopFormatName(format_) + ": " +
                        Plural(shop_.items.size(), "item", "items") + ", " +
                        Plural(variants, "variant", "variants") + ", " +
                        Plural(categories.size(), "category", "categories") + ", " +
                        Plural(fetched_, "picture", "pictures") + ".");
        for (const ShopNote& note : shop_.renamed) lines.push_back("Renamed: " + note.Text());
        for (const ShopNote& note : shop_.skipped) lines.push_back("Skipped: " + note.Text());
    }
    // Pictures that could not be fetched are listed for every format.
    for (const std::string& failure : notFetched_)
        lines.push_back("Picture Not Fetched: " + failure);
    return lines;
}
