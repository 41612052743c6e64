#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CheckoutRules.h"
#include "CsvTable.h"

// Product exports of other shops, read into the catalog's own terms: items with their variants,
// category paths and picture addresses, plus what was renamed, skipped or wrong.

enum class ShopFormat { Marlix, Shopify, WooCommerce };

// The format a spreadsheet's header row names: the shops' own columns, else ours.
ShopFormat DetectShopFormat(const std::vector<std::string>& header);
const char* ShopFormatName(ShopFormat format);
// "marlix", "shopify" or "woocommerce"; false for another name.
bool ShopFormatByName(const std::string& name, ShopFormat& format);

struct ShopVariant {
    int row = 0;
    std::string sku, name;  // name: the suffix after the item's name
    float price = 0, weight = 0;
    int32_t stock = -1;   // -1: not tracked
    float compareAt = 0;  // the regular price of a sale; 0: none
    int picture = 0;      // the item's picture it shows (1 main, 2 … extra); 0: none
};

// An extra picture of a product: its address, alt text and row.
struct ShopPicture {
    std::string url, alt;
    int row = 0;
};

struct ShopItem {
    int row = 0;         // the product's first row
    std::string handle;  // names the product where its SKU is empty
    std::string sku, name;
    float price = 0, weight = 0;
    bool nonTaxable = false;
    int itemCount = 1;                          // 0: nothing to ship (virtual or downloadable)
    std::string keywords, shortDesc, longDesc;  // descriptions: safe HTML
    std::vector<std::vector<std::string>> categories;  // paths from a top-level category down
    std::string pictureUrl;
    int pictureRow = 0;
    std::vector<ShopPicture> extraPictures;  // at most kMaxExtraPictures, in order
    int32_t stock = -1;
    float compareAt = 0;
    bool draft = false;  // unpublished, private, draft or archived in the shop
    std::vector<ShopVariant> variants;
};

// Something the import changed or left out, shown as "ROW:COLUMN: text" (product-wide notes
// name no column).
struct ShopNote {
    int row = 0;
    std::string column, text;
    std::string Text() const {
        return std::to_string(row) + ":" + (column.empty() ? "" : column + ":") + " " + text;
    }
};

struct ShopExport {
    ShopFormat format = ShopFormat::Marlix;
    std::vector<ShopItem> items;
    std::vector<ShopNote> renamed;  // SKUs made unique, and names
    std::vector<ShopNote> skipped;  // products and variants left out, and why
    std::vector<CsvProblem> problems;
    // The export's own column for each of ours (sku, name, price, ...), for the catalog's
    // problems to name.
    std::vector<std::pair<std::string, std::string>> columns;
};

// Weights arrive in the catalog's WeightUnit ("lbs" or "kgs"), whatever unit the shop used.

// A Shopify product export: the rows of one Handle make one item; a product whose only variant
// is "Default Title" has no variants. Its pictures come in Image Position order, the first the
// main one; an unpublished, draft or archived product becomes a draft.
ShopExport ReadShopifyExport(const CsvTable& table,
                             std::string_view weightUnit = kDefaultWeightUnit);
// A WooCommerce product export: simple and variable products become items, their variations
// variants; grouped and external products are skipped, unpublished and private ones become
// drafts. The regular price is the compare-at price while a sale price is set.
ShopExport ReadWooCommerceExport(const CsvTable& table,
                                 std::string_view weightUnit = kDefaultWeightUnit);

// The items as a spreadsheet in the catalog's own columns, each row numbered as in the export,
// ready for the catalog's import and its rules.
CsvTable ShopItemTable(const ShopExport& shop);
