/*
 * The variant dialog's form: edits for SKU, name, price, weight, compare-at price and stock, a
 * hidden ID label, explanatory notes and an OK/Cancel row. LoadNewVariant and LoadVariant fill the
 * edits and keep a snapshot in loaded_, which Cancel compares against the current inputs to see
 * whether anything changed. OK checks in a fixed order: mandatory fields, SKU uniqueness, numbers,
 * then stock and compare-at price. It then gives a new variant a fresh ID and writes the variant
 * into the working map, which it shares by reference with the item editor; the catalog is not
 * touched here.
 */
#include "TFormVariants.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CatalogText.h"
#include "EditorContext.h"
#include "InputValues.h"
#include "NumberEdit.h"
#include "OkCancelRow.h"
#include "PageHost.h"
#include "Prompter.h"
#include "catalog/CatalogRules.h"

namespace {

// The caption of every refusal message this dialog shows.
const char kErrorCaption[] = "Variant Error";

QLabel* Note(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

}  // namespace

TFormVariants::TFormVariants(EditorContext& main, std::map<std::string, MXVariant>& workingVariants,
                             QWidget* parent)
    : QDialog(parent),
      LMDEditSKU(new QLineEdit),
      LMDEditName(new QLineEdit),
      LMDMaskEditPrice(NewDecimalEdit("LMDMaskEditPrice")),
      LMDMaskEditWeight(NewDecimalEdit("LMDMaskEditWeight")),
      LMDMaskEditCompareAt(NewDecimalEdit("LMDMaskEditCompareAt")),
      LMDEditStock(new QLineEdit),
      ID(new QLabel("0")),
      main_(main),
      working_(workingVariants) {
    setObjectName("FormVariants");
    setWindowTitle("Variant Information");
    setModal(true);
    LMDEditSKU->setObjectName("LMDEditSKU");
    LMDEditSKU->setToolTip("Unique ID for this item");
    LMDEditName->setObjectName("LMDEditName");
    LMDEditName->setToolTip("How customers should refer to this item");
    LMDMaskEditPrice->setToolTip("The price you want to sell this item for");
    LMDEditStock->setObjectName("LMDEditStock");
    LMDEditStock->setToolTip("How many you have on hand (empty: not counted)");
    // Sizes the stock edit for whole numbers.
    FitNumberWidth(LMDEditStock, NumberKind::Whole);
    LMDMaskEditCompareAt->setToolTip("The regular price while it is on sale (empty: no sale)");
    ID->setObjectName("ID");
    // The label only carries the variant's ID between loading and OK and is never shown.
    ID->hide();

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("Variant Information");
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    auto* form = new QFormLayout;
    form->addRow("SKU:", LMDEditSKU);
    form->addRow(
        Note("Each variant SKU should be unique. This will help you separate items and "
             "aid in inventory control."));
    form->addRow("Name:", LMDEditName);
    form->addRow(
        Note("This field will be added to the end of the main product name, so keep it "
             "short and simple (e.g. Small, Medium, Large)."));
    form->addRow("Price:", LMDMaskEditPrice);
    form->addRow("Weight:", LMDMaskEditWeight);
    form->addRow("Compare-at Price:", LMDMaskEditCompareAt);
    form->addRow("Stock:", LMDEditStock);
    form->addRow(
        Note("The price and weight you enter here will have priority and the main item "
             "price and weight will be ignored."));
    layout->addLayout(form);
    AddOkCancelRow(layout, LMDButtonOK, LMDButtonCancel);
    layout->addWidget(ID);
    // Enter is OK, from any field.
    LMDButtonOK->setDefault(true);
    // With Cancel not auto-default, Enter still triggers OK even while Cancel has focus.
    LMDButtonCancel->setAutoDefault(false);
    setMinimumWidth(420);

    connect(LMDButtonOK, &QPushButton::clicked, this, &TFormVariants::LMDButtonOKClick);
    connect(LMDButtonCancel, &QPushButton::clicked, this, &TFormVariants::LMDButtonCancelClick);
}

void TFormVariants::LoadNewVariant(const std::string& itemId) {
    itemId_ = itemId;
    ID->setText("0");
    LMDEditSKU->clear();
    LMDEditName->clear();
    LMDMaskEditPrice->setText("0");
    LMDMaskEditWeight->setText("0");
    // An empty compare-at price and an empty stock mean no sale and stock not counted.
    LMDMaskEditCompareAt->clear();
    LMDEditStock->clear();
    // The snapshot is taken after filling, so an untouched dialog compares equal on Cancel.
    loaded_ = InputValues(this);
}

void TFormVariants::LoadVariant(const std::string& itemId, const std::string& id) {
    itemId_ = itemId;
    // at throws std::out_of_range when the ID is not in the working map, so callers must pass an
    // existing key.
    const MXVariant& variant = working_.at(id);
    ID->setText(FromCatalogText(id));
    LMDEditSKU->setText(FromCatalogText(variant.SKU));
    LMDEditName->setText(FromCatalogText(variant.Name));
    LMDMaskEditPrice->setText(ShowDecimal(variant.Price));
    LMDMaskEditWeight->setText(ShowDecimal(variant.Weight));
    // A compare-at price of 0 or less is shown empty, which is what an empty field reads back as.
    // For example, 0 shows as "".
    LMDMaskEditCompareAt->setText(variant.CompareAtPrice > 0 ? ShowDecimal(variant.CompareAtPrice)
                                                             : QString());
    LMDEditStock->setText(FromCatalogText(StockText(variant.Stock)));
    loaded_ = InputValues(this);
}

// Against every item and stored variant of the catalog but this variant, and the item's other
// working variants.
bool TFormVariants::SkuInUse(const std::string& sku) const {
    // For a new variant, ID "0" becomes an empty ID, so the candidate matches no stored or working
    // variant by ID.
    MXVariant candidate;
    candidate.ID = ToCatalogText(ID->text());
    if (candidate.ID == "0") candidate.ID.clear();
    candidate.SKU = sku;
    candidate.Name = ToCatalogText(LMDEditName->text().trimmed());
    std::vector<const MXVariant*> siblings;
    // When an existing variant is edited, its own working entry is among the siblings, and
    // CheckVariant skips it by ID.
    for (const auto& [variantId, variant] : working_) siblings.push_back(&variant);
    // Only the SkuInUse verdict counts here. Any other rule CheckVariant reports is treated as the
    // SKU being free.
    return CheckVariant(RecordNames(main_.Catalog()), {}, candidate, siblings) ==
           ItemRule::SkuInUse;
}

void TFormVariants::LMDButtonOKClick() {
    Prompter& prompts = main_.Prompts();
    // The mandatory test reads the raw text, while the SKU and name are trimmed before they are
    // checked further and stored.
    if (!VariantFieldsComplete(
            ToCatalogText(LMDEditSKU->text()), ToCatalogText(LMDEditName->text()),
            ToCatalogText(LMDMaskEditPrice->text()), ToCatalogText(LMDMaskEditWeight->text()))) {
        prompts.ShowMessage(kErrorCaption,
                            "The following fields are mandatory: SKU, Name, Price, and Weight",
                            PromptIcon::Error);
        return;
    }
    if (SkuInUse(ToCatalogText(LMDEditSKU->text().trimmed()))) {
        prompts.ShowMessage(kErrorCaption, "The SKU you entered is already in use.",
                            PromptIcon::Error);
        return;
    }
    // ReadDecimal yields no value for text that is not a number.
    const std::optional<float> price = ReadDecimal(LMDMaskEditPrice->text());
    const std::optional<float> weight = ReadDecimal(LMDMaskEditWeight->text());
    if (!price || !weight) {
        prompts.ShowMessage(kErrorCaption, "Price and Weight must be numbers.", PromptIcon::Error);
        return;
    }
    // Stock is read before the compare-at price, so when both are wrong only the stock problem is
    // reported.
    int32_t stock = kStockNotTracked;
    float compareAt = 0;
    std::string why;
    const char* refused = nullptr;
    if (!ReadStock(ToCatalogText(LMDEditStock->text()), stock, &why))
        refused = "Stock";
    else if (!ReadCompareAt(ToCatalogText(LMDMaskEditCompareAt->text()), compareAt, &why))
        refused = "Compare-at Price";
    if (refused) {
        // The message names the item by itemId_ together with the refused field and the reader's
        // reason.
        prompts.ShowMessage(kErrorCaption, FromCatalogText(ItemFieldProblem(itemId_, refused, why)),
                            PromptIcon::Error);
        return;
    }
    // The ID is created only after every check has passed, so a refused OK leaves "0" in place.
    // The working IDs are passed in so the new ID avoids variants that are not yet in the catalog.
    if (ID->text() == "0") {
        // Unique across the catalog, so the SKU test's skipping by ID skips this variant only.
        std::vector<std::string> working;
        for (const auto& [variantId, entry] : working_) working.push_back(variantId);
        ID->setText(FromCatalogText(NewVariantId(main_.Catalog(), working)));
    }
    const std::string id = ToCatalogText(ID->text());
    // operator[] inserts a new entry or overwrites the one with this ID, and the entry's own ID is
    // set to match its key.
    MXVariant& variant = working_[id];
    variant.ID = id;
    variant.SKU = ToCatalogText(LMDEditSKU->text().trimmed());
    variant.Name = ToCatalogText(LMDEditName->text().trimmed());
    variant.Price = *price;
    variant.Weight = *weight;
    variant.Stock = stock;
    variant.CompareAtPrice = compareAt;
    accept();
}

void TFormVariants::LMDButtonCancelClick() {
    // Passes whether the inputs differ from the loaded snapshot. The base class's reject is called
    // directly, because this class's reject override would lead back here in a loop.
    if (ConfirmCancelChanges(main_.Prompts(), InputValues(this) != loaded_)) QDialog::reject();
}

void TFormVariants::reject() {
    // Escape and the window's close button come here, so they ask the same question that Cancel
    // asks.
    LMDButtonCancelClick();
}
