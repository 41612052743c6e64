// Feeds arbitrary bytes to the shop imports as a Shopify and as a WooCommerce export. Both must
// end on any input, and every item they bring must turn into rows of the catalog's own
// spreadsheet with the same number of items.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalog/CsvTable.h"
#include "catalog/ShopExport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CsvTable table;
    CsvProblem problem;
    if (!ReadCsv(std::string_view(reinterpret_cast<const char*>(data), size), table, problem))
        return 0;
    for (const ShopExport& shop : {ReadShopifyExport(table), ReadWooCommerceExport(table)}) {
        if (!shop.problems.empty()) continue;
        const CsvTable rows = ShopItemTable(shop);
        if (shop.items.size() > rows.rows.size()) std::abort();
    }
    return 0;
}
