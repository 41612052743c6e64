// marlix export CATALOG FILE.csv: the catalog's items as a spreadsheet.

#include <cstdio>
#include <filesystem>

#include "CliCommand.h"
#include "catalog/FileHelpers.h"
#include "catalog/ItemSpreadsheet.h"
#include "catalog/MXCatalog.h"

namespace {

int RunExport(const CliContext& context, const std::vector<std::string>& args);

const CliCommand kExport{"export", "export CATALOG FILE.csv",
                         "write the catalog's items and variants to a CSV spreadsheet", RunExport};
const CliCommandRegistration registration(kExport);

int RunExport(const CliContext& context, const std::vector<std::string>& args) {
    if (args.size() != 2) return UsageError(kExport, "export takes a catalog folder and a file");
    MXCatalog catalog;
    if (!LoadCatalogFolder(context, args[0], catalog)) return kCatalogLoadFailed;
    const std::string& file = args[1];
    const std::string folder = std::filesystem::path(file).parent_path().string();
    if (!ReplaceFileAtomically(file, ExportItems(catalog, folder.empty() ? "." : folder))) {
        std::fprintf(stderr, "marlix: cannot write %s\n", file.c_str());
        return 1;
    }
    std::printf("Items Exported: %zu items to %s\n", catalog.Items.size(), file.c_str());
    return 0;
}

}  // namespace
