#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CsvTable.h"
#include "MXCatalog.h"

// The catalog's items as a spreadsheet: one row per item, then one per variant of it. Columns
// (header names; case, blanks and '-' for '_' do not matter):
//   type (item or variant), sku, name, price, weight, flat_ship, intl_flat_ship, flat_ship_more,
//   intl_flat_ship_more, use_flat_ship, non_taxable (yes or no), item_count, keywords,
//   default_qty, qty_select (hidden, text or select), short_description, long_description,
//   categories (paths such as "Tea/Green Tea", separated by ';'), picture (a file path relative
//   to the spreadsheet), stock (empty: not tracked), compare_at_price (empty: none), pictures
//   (the extra pictures: files or web addresses separated by '|', with "\|" and "\\" for the
//   characters themselves), picture_alts (their alt texts, likewise), draft (yes or no).
// A variant's picture cell holds the number of the item's picture it shows (1: the main one).
// A file without a name column only changes the stored items and variants its SKUs name, in
// the columns it has (sku and stock: the stock of each).
// Text cells that a spreadsheet would take for a formula are written with a ' before them
// (GuardedCell).

// The whole catalog's items as CSV text (UTF-8 with a byte-order mark, `separator` between
// fields, CR LF between rows; numbers as DecimalCell writes them for that separator, prices with
// at least the currency's decimals). Pictures are named relative to `csvFolder`.
std::string ExportItems(const MXCatalog& catalog, const std::string& csvFolder,
                        char separator = ',');

// A cell listing several texts (the extra pictures and their alt texts): separated by '|', with
// "\|" and "\\" for the characters themselves.
std::string ListCell(const std::vector<std::string>& parts);

struct ImportSummary {
    int added = 0, updated = 0, unchanged = 0;
};

// Decodes a picture file to check it, and converts one into the catalog's item picture (JPEG).
struct PictureConverter {
    std::function<bool(const std::string& source, std::string* error)> check;
    std::function<bool(const std::string& source, const std::string& target, std::string* error)>
        convert;
};

// A picture the import writes: `source` becomes the item's picture `number` (ItemPictureName).
struct PictureJob {
    std::string source, itemId;
    int number = 1;
};

// An extra picture given by its web address, for the caller to fetch once the import is saved.
struct PictureAddress {
    int row = 0;
    std::string url, itemId;
    int number = 2;
};

// What an import would do, worked out without changing anything: the catalog as it would be
// afterwards, the pictures to convert, and every problem. Only a plan without problems may be
// applied.
struct ImportPlan {
    std::vector<CsvProblem> problems;
    ImportSummary summary;
    MXCatalog result;
    std::vector<PictureJob> pictures;
    std::vector<PictureAddress> pictureAddresses;
    // The items whose extra pictures the file lists, with their number; stored ones beyond go.
    std::vector<std::pair<std::string, int>> extraPictureCounts;
    bool picturesOutside = false;  // a picture cell named a file outside the allowed folders
};

// Plans the import of CSV `bytes`, read from a file in `csvFolder`, into `catalog`. Items are
// matched by SKU; new SKUs become new items; missing categories are created from their paths.
// A column the file lacks leaves that field of an existing item as it is (and gives a new item
// the editor's default). Text cells are stored as StorableText has it, without the ' an export
// puts before what looks like a formula. Pictures come from the catalog's data folder or from
// `picturesFrom` (empty: `csvFolder`) and below, links resolved.
ImportPlan PlanImport(const MXCatalog& catalog, std::string_view bytes,
                      const std::string& csvFolder, const PictureConverter& pictures,
                      const std::string& picturesFrom = {});
// The same for a table already read, whose header uses the column names above: an importer of
// another shop's spreadsheet maps its rows into such a table (keeping their row numbers for the
// problems) and plans and applies through here.
ImportPlan PlanImport(const MXCatalog& catalog, CsvTable table, const std::string& csvFolder,
                      const PictureConverter& pictures, const std::string& picturesFrom = {});

// Carries out a plan without problems: the pictures are written beside their final names, then
// `commit` runs (it saves the catalog, or just accepts), and only when it succeeds do they take
// their names and does `catalog` become the plan's result, marked unsaved. On any failure the
// catalog and its folder stay as they were and `error` says why.
bool ApplyImport(ImportPlan& plan, MXCatalog& catalog, const PictureConverter& pictures,
                 const std::function<bool(MXCatalog&)>& commit, std::string* error);
