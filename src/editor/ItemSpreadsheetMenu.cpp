#include "ItemSpreadsheetMenu.h"

#include <QDir>
#include <QFileInfo>

#include "CatalogText.h"
#include "EditorContext.h"
#include "PageHost.h"
#include "Prompter.h"
#include "TFormItems.h"
#include "catalog/ActivityFlags.h"
#include "catalog/FileHelpers.h"
#include "catalog/ItemSpreadsheet.h"
#include "generator/PictureFile.h"

namespace {

const char kImportCaption[] = "Import Items";
const char kExportCaption[] = "Export Items";
const char kPicturesFromCaption[] =
    "Some pictures are outside the spreadsheet's folder: choose the folder they may come from";
// A message box holds this many problems; the rest are counted.
constexpr size_t kProblemsShown = 40;

QString SummaryText(const ImportSummary& s) {
    return QString("%1 added, %2 updated, %3 unchanged.")
        .arg(s.added)
        .arg(s.updated)
        .arg(s.unchanged);
}

}  // namespace

QString ItemSpreadsheetMenu::StartFolder() const {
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
    if (!ReadWholeFile(ToCatalogText(*file), bytes)) {
        prompts.ShowMessage(kImportCaption, "The file could not be read: " + *file,
                            PromptIcon::Error);
        return;
    }
    MXCatalog& catalog = main_.Catalog();
    const PictureConverter pictures = itemPictureConverter(pageBackground(catalog));
    const std::string csvFolder = ToCatalogText(QFileInfo(*file).path());
    ImportPlan plan = PlanImport(catalog, bytes, csvFolder, pictures);
    // Pictures from elsewhere than the catalog's and the spreadsheet's folders come only from a
    // folder the owner names.
    if (plan.picturesOutside) {
        if (const std::optional<QString> folder =
                prompts.ChooseFolder(kPicturesFromCaption, FromCatalogText(csvFolder), false))
            plan = PlanImport(catalog, bytes, csvFolder, pictures, ToCatalogText(*folder));
    }
    if (!plan.problems.empty()) {
        QString text = "The items were not imported; the catalog was not changed.\n";
        for (size_t i = 0; i < plan.problems.size() && i < kProblemsShown; ++i)
            text += "\n" + FromCatalogText(plan.problems[i].Text());
        if (plan.problems.size() > kProblemsShown)
            text +=
                QString("\n... and %1 more problems.").arg(plan.problems.size() - kProblemsShown);
        prompts.ShowMessage(kImportCaption, text, PromptIcon::Error);
        main_.SetStatus("Import Failed.");
        return;
    }
    if (prompts.Ask(kImportCaption, SummaryText(plan.summary) + "\nImport these items?",
                    {PromptButton::Yes, PromptButton::No}) != PromptButton::Yes)
        return;
    std::string error;
    if (!ApplyImport(
            plan, catalog, pictures, [](MXCatalog&) { return true; }, &error)) {
        prompts.ShowMessage(kImportCaption,
                            "The items were not imported: " + FromCatalogText(error),
                            PromptIcon::Error);
        return;
    }
    main_.SetStatus("Items Imported: " + SummaryText(plan.summary));
    main_.RefreshStoreInfo();
    static_cast<TFormItems*>(main_.Pages()->Page(kPageItems))->FillItemLists();
    main_.ShowPage(kPageItems);
}

void ItemSpreadsheetMenu::ExportItemsClick(char separator) {
    Prompter& prompts = main_.Prompts();
    const std::optional<QString> file =
        prompts.ChooseSpreadsheet(kExportCaption, StartFolder(), true);
    if (!file) return;
    if (QFileInfo::exists(*file) &&
        prompts.Ask(kExportCaption, *file + " exists. Do you want to replace it?",
                    {PromptButton::Yes, PromptButton::No}) != PromptButton::Yes)
        return;
    lastFile_ = *file;
    const MXCatalog& catalog = main_.Catalog();
    if (!ReplaceFileAtomically(
            ToCatalogText(*file),
            ExportItems(catalog, ToCatalogText(QFileInfo(*file).path()), separator))) {
        prompts.ShowMessage(kExportCaption, "The file could not be written: " + *file,
                            PromptIcon::Error);
        return;
    }
    main_.SetStatus(QString("Items Exported: %1 items to %2").arg(catalog.Items.size()).arg(*file));
}
