// marlix export [--force] [--separator=;] CATALOG FILE.csv: the catalog's items as a spreadsheet.

#include <cstdio>
#include <filesystem>

#include "CliCommand.h"
#include "catalog/FileHelpers.h"
#include "catalog/ItemSpreadsheet.h"
#include "catalog/MXCatalog.h"

namespace {

// Declared ahead so that kExport can point at it.
int RunExport(const CliContext& context, const std::vector<std::string>& args);

const CliCommand kExport{
    "export",
    "export [--force] [--separator=;] CATALOG FILE.csv",
    "write the catalog's items and variants to a CSV spreadsheet",
    RunExport,
    "--force --separator=",
    "  --force           replace FILE.csv when it exists\n"
    "  --separator=;     ';' between fields and decimal commas, for spreadsheets set to a\n"
    "                    European locale (default ',')\n"};
const CliCommandRegistration registration(kExport);

int RunExport(const CliContext& context, const std::vector<std::string>& args) {
    CliArguments checked;
    // The options were already checked against kExport.options before the command ran, so the
    // result and error are ignored and this call only splits the words.
    SplitArguments(kExport, args, checked, nullptr);  // checked before the command runs
    if (checked.words.size() != 2)
        return UsageError(kExport, "export takes a catalog folder and a file");
    // Only "," or ";" is accepted, so separator[0] later carries the whole choice.
    const std::string separator = checked.value("--separator", ",");
    if (separator != "," && separator != ";")
        return UsageError(kExport, "--separator takes , or ;");
    const std::string& file = checked.words[1];
    // Checked before the catalog is loaded, so a refused export does no loading work.
    if (std::filesystem::exists(file) && !checked.has("--force")) {
        std::fprintf(stderr, "marlix: %s exists; add --force to replace it\n", file.c_str());
        return 1;
    }
    MXCatalog catalog;
    if (!LoadCatalogFolder(context, checked.words[0], catalog)) return kCatalogLoadFailed;
    // A bare file name such as "items.csv" has an empty parent path, so "." is passed instead.
    const std::string folder = std::filesystem::path(file).parent_path().string();
    if (!ReplaceFileAtomically(file,
                               ExportItems(catalog, folder.empty() ? "." : folder, separator[0]))) {
        std::fprintf(stderr, "marlix: cannot write %s\n", file.c_str());
        return 1;
    }
    // The count is of catalog items only; variants are not counted separately.
    std::printf("Items Exported: %zu items to %s\n", catalog.Items.size(), file.c_str());
    return 0;
}

}  // namespace
