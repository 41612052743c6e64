/*
 * Runs the item import and export commands through the editor context's prompts. The import reads
 * the whole file and lets an ItemImport check it against the catalog, checking again once a folder
 * is chosen when pictures lie outside the known folders. It then shows the problems or asks a
 * yes-or-no question over a summary, applies the import, refreshes the items page and fetches
 * pictures. A DialogImportProgress reports each step and carries its Cancel back to the import.
 * The export asks before it replaces an existing file. Both commands remember the last file, so
 * the next file dialog opens in its folder.
 */
#include "ItemSpreadsheetMenu.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <utility>

#include "CatalogText.h"
#include "EditorContext.h"
#include "PageHost.h"
#include "Prompter.h"
#include "TFormItems.h"
#include "catalog/ActivityFlags.h"
#include "catalog/FileHelpers.h"
#include "exchange/ItemImport.h"

namespace {

const char kImportCaption[] = "Import Items";
const char kExportCaption[] = "Export Items";
const char kPicturesFromCaption[] =
    "Some pictures are outside the spreadsheet's folder: choose the folder they may come from";
// A message box holds this many lines; the rest are counted.
constexpr size_t kLinesShown = 40;

QString SummaryText(const ImportSummary& s) {
    return QString("%1 added, %2 updated, %3 unchanged.")
        .arg(s.added)
        .arg(s.updated)
        .arg(s.unchanged);
}

// `heading`, then the lines below it, as many as a message box holds.
QString LinesText(const QString& heading, const std::vector<std::string>& lines, const char* rest) {
    QString text = heading;
    // The loop stops at kLinesShown lines: 45 problems show 40 lines and end with "... and 5 more
    // problems.".
    for (size_t i = 0; i < lines.size() && i < kLinesShown; ++i)
        text += "\n" + FromCatalogText(lines[i]);
    if (lines.size() > kLinesShown)
        text += QString("\n... and %1 more %2.").arg(lines.size() - kLinesShown).arg(rest);
    return text;
}

// The import's pictures in a progress dialog whose Cancel stops the import; the window stays
// responsive while pictures are read and fetched.
class DialogImportProgress : public ImportProgress {
public:
    explicit DialogImportProgress(QWidget* parent) : dialog_(parent) {
        dialog_.setObjectName("ProgressImport");
        dialog_.setWindowTitle(kImportCaption);
        // Window modality blocks the main window while the dialog is up. With automatic reset and
        // close turned off, the dialog stays up between steps until Hide is called.
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        dialog_.reset();  // no showing before the first picture
    }

    void Reached(Step step, size_t done, size_t total, const std::string& what) override {
        if (step == Step::FetchingPictures)
            dialog_.setLabelText(QString("Fetching picture %1 of %2: %3")
                                     .arg(done)
                                     .arg(total)
                                     .arg(FromCatalogText(what)));
        else
            dialog_.setLabelText(
                QString("%1: %2")
                    .arg(step == Step::CheckingPictures ? "Pictures checked" : "Pictures converted")
                    .arg(done));
        dialog_.setRange(0, static_cast<int>(total));  // 0: no end known
        // The bar stays one behind `done`, so "Fetching picture 3 of 10" shows 2 of 10. With no
        // total, the range 0 to 0 makes a busy bar.
        dialog_.setValue(total > 0 ? static_cast<int>(done - 1) : 0);
        dialog_.show();
        // Events are processed here so the dialog paints and its Cancel can be clicked while the
        // import works on the same thread.
        QCoreApplication::processEvents();
    }
    bool KeepGoing() override {
        // Processing events first lets a pending Cancel click reach the dialog before wasCanceled
        // is read.
        QCoreApplication::processEvents();
        return !dialog_.wasCanceled();
    }
    // Before a question, and at the end.
    void Hide() { dialog_.hide(); }

private:
    QProgressDialog dialog_;
};

}  // namespace

QString ItemSpreadsheetMenu::StartFolder() const {
    // Without a previous file, the dialog starts in the process's current folder.
    return lastFile_.isEmpty() ? QDir::currentPath() : QFileInfo(lastFile_).path();
}

void ItemSpreadsheetMenu::ImportItemsClick() {
    if (main_.Flags().Busy()) return;  // a generation or upload reads the catalog
    Prompter& prompts = main_.Prompts();
    const std::optional<QString> file =
        prompts.ChooseSpreadsheet(kImportCaption, StartFolder(), false);
    if (!file) return;
    lastFile_ = *file;
    std::string bytes;
    // The whole file is read into memory before anything checks it. A read failure ends the
    // command before the progress dialog is created.
    if (!ReadWholeFile(ToCatalogText(*file), bytes)) {
        prompts.ShowMessage(kImportCaption, "The file could not be read: " + *file,
                            PromptIcon::Error);
        return;
    }
    MXCatalog& catalog = main_.Catalog();
    DialogImportProgress progress(main_.Pages()->window());
    // The bytes are moved into the import, so `bytes` is not used after this line.
    ItemImport import(std::move(bytes), ToCatalogText(*file), {}, progress);
    // Every cancelled step hides the dialog and puts the cancel message in the status bar;
    // returning its void result ends the click handler.
    auto stopped = [&] {
        progress.Hide();
        main_.SetStatus("Import Cancelled: the catalog was not changed.");
    };
    import.Check(catalog);
    if (import.Stopped()) return stopped();
    progress.Hide();
    // Pictures from elsewhere than the catalog's and the spreadsheet's folders come only from a
    // folder the owner names.
    if (import.PicturesOutside()) {
        // The spreadsheet's own folder is where the folder dialog starts.
        const std::string csvFolder = ToCatalogText(QFileInfo(*file).path());
        // Declining the folder keeps the result of the first check.
        if (const std::optional<QString> folder =
                prompts.ChooseFolder(kPicturesFromCaption, FromCatalogText(csvFolder), false)) {
            import.SetPicturesFrom(ToCatalogText(*folder));
            import.Check(catalog);
            if (import.Stopped()) return stopped();
            progress.Hide();
        }
    }
    // Any problem refuses the whole import. Each problem becomes one text line, and at most
    // kLinesShown of them are listed.
    if (!import.Problems().empty()) {
        std::vector<std::string> problems;
        for (const CsvProblem& problem : import.Problems()) problems.push_back(problem.Text());
        prompts.ShowMessage(kImportCaption,
                            LinesText("The items were not imported; the catalog was not changed.\n",
                                      problems, "problems"),
                            PromptIcon::Error);
        main_.SetStatus("Import Failed.");
        return;
    }
    const ImportSummary summary = import.Summary();
    // Any answer but Yes ends the command before Apply is called.
    if (prompts.Ask(kImportCaption, SummaryText(summary) + "\nImport these items?",
                    {PromptButton::Yes, PromptButton::No}) != PromptButton::Yes)
        return;
    std::string error;
    const bool applied = import.Apply(
        catalog, [](MXCatalog&) { return true; }, &error);
    // A cancel is checked before the result of Apply, so it is reported as a cancel whatever
    // `applied` holds.
    if (import.Stopped()) return stopped();
    progress.Hide();
    if (!applied) {
        prompts.ShowMessage(kImportCaption,
                            "The items were not imported: " + FromCatalogText(error),
                            PromptIcon::Error);
        return;
    }
    main_.SetStatus("Items Imported: " + SummaryText(summary));
    // The store info, the items page's lists and the shown page are brought up to date before the
    // pictures are fetched, so the new items are already visible while fetching runs.
    main_.RefreshStoreInfo();
    // The cast takes the page registered under kPageItems to be a TFormItems.
    static_cast<TFormItems*>(main_.Pages()->Page(kPageItems))->FillItemLists();
    main_.ShowPage(kPageItems);
    // The pictures named by address go into the data folder at once, as the item editor's do;
    // the items stay whatever becomes of them.
    import.FetchPictures(catalog);
    progress.Hide();
    // The report is built after fetching, so it can include pictures that could not be fetched.
    const std::vector<std::string> report = import.ReportLines(catalog);
    if (!report.empty())
        prompts.ShowMessage(kImportCaption,
                            LinesText("Items Imported: " + SummaryText(summary), report, "lines"),
                            PromptIcon::Information);
}

void ItemSpreadsheetMenu::ExportItemsClick(char separator) {
    Prompter& prompts = main_.Prompts();
    const std::optional<QString> file =
        prompts.ChooseSpreadsheet(kExportCaption, StartFolder(), true);
    if (!file) return;
    // The question comes before lastFile_ changes, so declining keeps the previous start folder.
    if (QFileInfo::exists(*file) &&
        prompts.Ask(kExportCaption, *file + " exists. Do you want to replace it?",
                    {PromptButton::Yes, PromptButton::No}) != PromptButton::Yes)
        return;
    lastFile_ = *file;
    const MXCatalog& catalog = main_.Catalog();
    // ExportItems gets the target file's folder and the separator as well as the catalog; when
    // ReplaceFileAtomically answers false, the error names the file.
    if (!ReplaceFileAtomically(
            ToCatalogText(*file),
            ExportItems(catalog, ToCatalogText(QFileInfo(*file).path()), separator))) {
        prompts.ShowMessage(kExportCaption, "The file could not be written: " + *file,
                            PromptIcon::Error);
        return;
    }
    // The count is the size of the whole catalog's item map, the same catalog that was handed to
    // ExportItems.
    main_.SetStatus(QString("Items Exported: %1 items to %2").arg(catalog.Items.size()).arg(*file));
}
