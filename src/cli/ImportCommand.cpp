// marlix import CATALOG FILE.csv [--dry-run]: items from a spreadsheet, all or nothing.

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "CliCommand.h"
#include "catalog/FileHelpers.h"
#include "catalog/ItemSpreadsheet.h"
#include "catalog/MXCatalog.h"
#include "generator/PictureFile.h"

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

const CliCommand kImport{"import", "import CATALOG FILE.csv [--dry-run]",
                         "add and update items from a CSV spreadsheet (--dry-run: only check)",
                         RunImport};
const CliCommandRegistration registration(kImport);

int RunImport(const CliContext& context, const std::vector<std::string>& args) {
    std::vector<std::string> words;
    bool dryRun = false;
    for (const std::string& arg : args) {
        if (arg == "--dry-run")
            dryRun = true;
        else
            words.push_back(arg);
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
    const PictureConverter pictures = WithProgress(itemPictureConverter(pageBackground(catalog)));
    ImportPlan plan = PlanImport(catalog, bytes, folder.empty() ? "." : folder, pictures);
    if (::isatty(STDOUT_FILENO) == 1) std::printf("\r\033[K");
    for (const CsvProblem& problem : plan.problems)
        std::fprintf(stderr, "%s\n", problem.Text().c_str());
    const ImportSummary s = plan.summary;
    if (!plan.problems.empty()) {
        std::fprintf(stderr, "Import Failed: %zu problems; the catalog was not changed.\n",
                     plan.problems.size());
        return 1;
    }
    if (dryRun) {
        std::printf("Dry Run: %d added, %d updated, %d unchanged; the catalog was not changed.\n",
                    s.added, s.updated, s.unchanged);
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
    return 0;
}

}  // namespace
