// marlix import CATALOG FILE.csv [--dry-run] [--format F] [--no-pictures] [--pictures-from DIR]
// [--allow-local-pictures]: items from a spreadsheet or another shop's product export, all or
// nothing.

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "CliCommand.h"
#include "catalog/FileHelpers.h"
#include "catalog/MXCatalog.h"
#include "exchange/ItemImport.h"

namespace {

// Fetching pictures is told on standard error. On a terminal one line counts the pictures read
// and written, which may take a while.
class TerminalImportProgress : public ImportProgress {
public:
    // Fetching is reported on standard error one line per picture, whatever the output is.
    // Checking and converting only redraw a single counting line, and only when standard output is
    // a terminal.
    void Reached(Step step, size_t done, size_t total, const std::string& what) override {
        if (step == Step::FetchingPictures) {
            std::fprintf(stderr, "Fetching picture %zu of %zu: %s\n", done, total, what.c_str());
            return;
        }
        if (!live_) return;
        // "\r\033[K" moves the cursor back to the start of the line and clears it, so each count
        // overwrites the last, as in "Pictures checked: 12".
        std::printf("\r\033[K%s: %zu",
                    step == Step::CheckingPictures ? "Pictures checked" : "Pictures converted",
                    done);
        std::fflush(stdout);
    }
    // Ends the counting line.
    void EndLine() const {
        if (live_) std::printf("\r\033[K");
    }

private:
    // Decided once, when the object is made: if standard output is a file or a pipe, no counts and
    // no control sequences are written to it.
    const bool live_ = ::isatty(STDOUT_FILENO) == 1;
};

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

// The arguments are parsed here by hand, not with SplitArguments. Any word that matches no option,
// an unknown "--x" included, becomes a positional word and then fails the count check.
int RunImport(const CliContext& context, const std::vector<std::string>& args) {
    std::vector<std::string> words;
    bool dryRun = false;
    ImportOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--dry-run") {
            dryRun = true;
        } else if (arg == "--no-pictures") {
            options.fetchPictures = false;
        } else if (arg == "--allow-local-pictures") {
            options.localPictures = true;
        } else if (arg == "--pictures-from" || arg.rfind("--pictures-from=", 0) == 0) {
            // Both "--pictures-from DIR" and "--pictures-from=DIR" are accepted; 16 is the length
            // of "--pictures-from=". When the flag comes last, the value is empty.
            options.picturesFrom =
                arg == "--pictures-from" ? (i + 1 < args.size() ? args[++i] : "") : arg.substr(16);
            if (!IsDirectory(options.picturesFrom))
                return UsageError(kImport, "--pictures-from needs a folder: \"" +
                                               options.picturesFrom + "\" is none");
        } else if (arg == "--format" || arg.rfind("--format=", 0) == 0) {
            // Same two spellings as above; 9 is the length of "--format=". When the option is
            // repeated, the last one wins.
            const std::string name =
                arg == "--format" ? (i + 1 < args.size() ? args[++i] : "") : arg.substr(9);
            ShopFormat format = ShopFormat::Marlix;
            if (!ShopFormatByName(name, format))
                return UsageError(kImport, "the format \"" + name +
                                               "\" is unknown: use marlix, shopify or woocommerce");
            options.format = format;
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
    TerminalImportProgress progress;
    ItemImport import(std::move(bytes), file, options, progress);
    // Check runs the whole validation before anything is written, so a single problem leaves the
    // catalog untouched.
    const bool ready = import.Check(catalog);
    // The counting line is cleared before any problem or summary is printed, so that no message
    // begins in the middle of it.
    progress.EndLine();
    if (!ready) {
        for (const CsvProblem& problem : import.Problems())
            std::fprintf(stderr, "%s\n", problem.Text().c_str());
        std::fprintf(stderr, "Import Failed: %zu problems; the catalog was not changed.\n",
                     import.Problems().size());
        return 1;
    }
    // The counts are taken after Check and before Apply, and are used by both the dry-run message
    // and the final message.
    const ImportSummary s = import.Summary();
    if (dryRun) {
        std::printf("Dry Run: %d added, %d updated, %d unchanged; the catalog was not changed.\n",
                    s.added, s.updated, s.unchanged);
        for (const std::string& line : import.ReportLines(import.Planned()))
            std::printf("%s\n", line.c_str());
        return 0;
    }
    std::string error;
    // Saving is passed to Apply as a callback. When Apply returns false, the message reports the
    // catalog as not changed.
    if (!import.Apply(
            catalog, [](MXCatalog& result) { return result.Save(); }, &error)) {
        std::fprintf(stderr, "Import Failed: %s; the catalog was not changed.\n", error.c_str());
        return 1;
    }
    // Clears any counting line drawn while the import was being applied.
    progress.EndLine();
    std::printf("Items Imported: %d added, %d updated, %d unchanged.\n", s.added, s.updated,
                s.unchanged);
    // Pictures come only now, into a catalog already saved: a slow or missing picture never
    // holds back or undoes the import.
    import.FetchPictures(catalog);
    // Unlike the dry run, which reports from the plan, this report is made from the saved catalog
    // after its pictures were fetched.
    for (const std::string& line : import.ReportLines(catalog)) std::printf("%s\n", line.c_str());
    return 0;
}

}  // namespace
