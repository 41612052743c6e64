// Feeds arbitrary bytes to the spreadsheet import. Whatever it accepts must leave a catalog that
// `info` stores faithfully, and whose own export imports again into an empty catalog.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalog/InfoFile.h"
#include "catalog/ItemSpreadsheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PictureConverter refuseAll;
    refuseAll.check = [](const std::string&, std::string* error) {
        *error = "no pictures here";
        return false;
    };
    refuseAll.convert = [](const std::string&, const std::string&, std::string*) { return false; };
    MXCatalog catalog;
    catalog.Items["1"] = {"1", "A", "Apple"};
    catalog.Categories["2"] = {"2", "Fruit"};
    catalog.RebuildLinks();
    const ImportPlan plan = PlanImport(
        catalog, std::string_view(reinterpret_cast<const char*>(data), size), ".", refuseAll);
    if (!plan.problems.empty()) return 0;

    const std::string written = WriteInfo(plan.result);
    MXCatalog reread;
    if (!ReadInfo(written, reread)) std::abort();
    reread.RebuildLinks();
    if (WriteInfo(reread) != written) std::abort();

    if (!PlanImport(MXCatalog(), ExportItems(plan.result, "."), ".", refuseAll).problems.empty())
        std::abort();
    return 0;
}
