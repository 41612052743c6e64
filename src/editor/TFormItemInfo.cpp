/*
 * Edits one catalog item on a page that the items list opens. The constructor builds the common
 * fields beside the picture and the variants, with shipping, tax and the other settings in a
 * section that opens on request. LoadNewItem or LoadItem fills the widgets and copies the item's
 * variants into WorkingVariants. The variant buttons change only that copy, through the
 * TFormVariants dialog. OK runs every check before it writes anything into the catalog, then
 * stores the item, its pictures and its categories. OK and Cancel both end in Done, which
 * refreshes the items page and shows it.
 */
#include "TFormItemInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "CatalogText.h"
#include "EditorContext.h"
#include "EditorLists.h"
#include "InputValues.h"
#include "MemoEdit.h"
#include "NumberEdit.h"
#include "OkCancelRow.h"
#include "PageHost.h"
#include "PicturePreview.h"
#include "PictureStrip.h"
#include "Prompter.h"
#include "RecordPicture.h"
#include "TFormItems.h"
#include "TFormVariants.h"
#include "catalog/CatalogRules.h"
#include "catalog/RecordId.h"
#include "generator/PictureFile.h"

namespace {

// Caption of every error prompt on this page; it is also passed to both picture controls, so their
// refusals carry the same caption.
const char kErrorCaption[] = "Item Error";
// Large enough to judge the picture by.
constexpr QSize kItemPreview{160, 160};

// The edit has no parent until a layout takes it.
QLineEdit* NewTextEdit(const char* objectName) {
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    return edit;
}

// Builds one of the three variant buttons, with its hover hint.
QPushButton* NewButton(const char* objectName, const QString& text, const QString& hint) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    return button;
}

}  // namespace

// LMDButtonOK and LMDButtonCancel are not set here; AddOkCancelRow fills them later in the body.
// FormVariants gets no parent here, which is why the destructor deletes it. It is handed
// WorkingVariants, and FillVariantList relists that map once the dialog is accepted.
TFormItemInfo::TFormItemInfo(EditorContext& main, QWidget* parent)
    : EditorPage("FormItemInfo", "Item Information", parent),
      LMDEditSKU(NewTextEdit("LMDEditSKU")),
      LMDEditName(NewTextEdit("LMDEditName")),
      LMDMaskEditPrice(NewDecimalEdit("LMDMaskEditPrice")),
      LMDMaskEditCompareAt(NewDecimalEdit("LMDMaskEditCompareAt")),
      LMDEditStock(NewTextEdit("LMDEditStock")),
      LMDMaskEditFS(NewDecimalEdit("LMDMaskEditFS")),
      LMDMaskEditIFS(NewDecimalEdit("LMDMaskEditIFS")),
      LMDMaskEditFSM(NewDecimalEdit("LMDMaskEditFSM")),
      LMDMaskEditIFSM(NewDecimalEdit("LMDMaskEditIFSM")),
      LMDCheckBoxDraft(new QCheckBox("Draft?")),
      LMDCheckBoxFlat(new QCheckBox("Use Flat Ship Rates?")),
      LMDCheckBoxTax(new QCheckBox("Non-taxable Item?")),
      LMDMaskEditItemCount(NewWholeEdit("LMDMaskEditItemCount")),
      LMDMaskEditWeight(NewDecimalEdit("LMDMaskEditWeight")),
      LMDEditKeywords(NewTextEdit("LMDEditKeywords")),
      LMDMaskEditDefQty(NewWholeEdit("LMDMaskEditDefQty")),
      ComboBoxQtySel(new QComboBox),
      ListBoxCategory(new QListWidget),
      LMDEditSDesc(NewTextEdit("LMDEditSDesc")),
      LMDMemoLDesc(new MemoEdit("LMDMemoLDesc")),
      Picture(new RecordPicture("Item", kErrorCaption,
                                "This is the picture associated with this item (optional)",
                                main.Prompts(), kItemPreview, this)),
      Pictures(new PictureStrip(kErrorCaption, main.Prompts(), this)),
      ListBoxVariants(new QListWidget),
      LMDButtonVadd(NewButton("LMDButtonVadd", "Add", "Add a new variation of this item")),
      LMDButtonVmodify(
          NewButton("LMDButtonVmodify", "Modify", "Modify an existing variation of this item")),
      LMDButtonVremove(NewButton("LMDButtonVremove", "Remove", "Remove a variation of this item")),
      LMDButtonMore(new QToolButton),
      PanelMore(new QWidget),
      ID(new QLabel("0")),
      FormVariants(new TFormVariants(main, WorkingVariants)),
      main_(main) {
    // The widgets made here without a helper get their object names by hand.
    LMDCheckBoxFlat->setObjectName("LMDCheckBoxFlat");
    LMDCheckBoxTax->setObjectName("LMDCheckBoxTax");
    LMDCheckBoxDraft->setObjectName("LMDCheckBoxDraft");
    LMDCheckBoxDraft->setToolTip(
        "Check this box to keep the item in your catalog but out of the generated store");
    ComboBoxQtySel->setObjectName("ComboBoxQtySel");
    // The row index is the stored QtySelect value: LoadItem selects by item.QtySelect and OK
    // stores currentIndex back. Reordering or inserting entries would change what stored items
    // mean.
    ComboBoxQtySel->addItems({"Hidden", "Text Box", "Drop Down Select Box"});
    ListBoxCategory->setObjectName("ListBoxCategory");
    // Lets several categories be selected at once; OK files the item under every selected row.
    ListBoxCategory->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBoxVariants->setObjectName("ListBoxVariants");
    MarkAsPicker(ListBoxVariants);
    ID->setObjectName("ID");
    // The label holds the edited item's ID; it is never shown and only carries state between Load
    // and OK.
    ID->hide();

    // Each field with its caption and hint, in screen order.
    auto row = [](QFormLayout* form, const QString& caption, QWidget* field, const QString& hint) {
        // The hint goes on both the field and its caption, so hovering either one shows it.
        field->setToolTip(hint);
        auto* label = new QLabel(caption);
        label->setToolTip(hint);
        form->addRow(label, field);
    };
    // What most items need, in one form beside the picture and the variants, so that it fits
    // 840 by 560; the rest waits in a section that opens on request.
    auto* background = new QGroupBox("Item Background");
    auto* form = new QFormLayout(background);
    row(form, "SKU:", LMDEditSKU, "Unique ID for this item");
    row(form, "Name:", LMDEditName, "How customers should refer to this item");
    row(form, "Retail Price:", LMDMaskEditPrice, "The price you want to sell this item for");
    LMDMaskEditCompareAt->setToolTip(
        "The regular price while the item is on sale, shown struck through (empty: no sale)");
    LMDEditStock->setToolTip(
        "How many you have on hand; the store shows \"Sold out\" at 0 (empty: not counted)");
    FitNumberWidth(LMDEditStock, NumberKind::Whole);
    auto* saleRow = new QHBoxLayout;
    saleRow->addWidget(LMDMaskEditCompareAt);
    saleRow->addSpacing(8);
    saleRow->addWidget(new QLabel("Stock:"));
    saleRow->addWidget(LMDEditStock);
    saleRow->addSpacing(8);
    saleRow->addWidget(LMDCheckBoxDraft);
    saleRow->addStretch(1);
    // The caption is passed as plain text, so this row has no shared hint; each widget in it keeps
    // its own tooltip.
    form->addRow("Compare-at Price:", saleRow);
    row(form, "Short Description:", LMDEditSDesc, "Describe this item in just a few words");
    // Keeps at least four text lines visible when the window is small.
    ListBoxCategory->setMinimumHeight(ListBoxCategory->fontMetrics().height() * 4);
    row(form, "Categories:", ListBoxCategory,
        "Choose multiple categories by holding down the CTRL key while clicking on a selection");
    LMDMemoLDesc->setMinimumHeight(LMDMemoLDesc->fontMetrics().height() * 4);
    row(form, "Long Description:\n(HTML is OK)", LMDMemoLDesc,
        "Write a paragraph (or so) about this item");
    // Spare height goes to the lists and the long description, not between the strip's rows.
    Pictures->Controls()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    form->addRow(Pictures->Controls());
    // Edits in the extra-picture strip are noted for the page, like edits to its fields.
    connect(Pictures, &PictureStrip::edited, this, [this] { NoteChange(); });

    auto* variants = new QGroupBox("Item Variants");
    auto* variantRow = new QHBoxLayout(variants);
    variantRow->addWidget(ListBoxVariants, 1);
    auto* variantButtons = new QVBoxLayout;
    for (QPushButton* b : {LMDButtonVadd, LMDButtonVmodify, LMDButtonVremove})
        variantButtons->addWidget(b);
    variantButtons->addStretch(1);
    variantRow->addLayout(variantButtons);
    ListBoxVariants->setMinimumHeight(ListBoxVariants->fontMetrics().height() * 3);

    auto* side = new QVBoxLayout;
    side->addWidget(Picture->Controls());
    side->addWidget(variants, 1);

    auto* common = new QHBoxLayout;
    // The stretch factors split spare width 3 to 2 between the form and the picture-and-variants
    // column.
    common->addWidget(background, 3);
    common->addLayout(side, 2);
    body()->addLayout(common, 1);

    auto* shipping = new QGroupBox("Special Shipping and Tax  Instructions");
    form = new QFormLayout(shipping);
    auto* note = new QLabel(
        "Normally, shipping and tax calculations are handled by the 'Default Tags' in your "
        "account's admin area, but you can override them with the settings here.");
    note->setWordWrap(true);
    form->addRow(note);
    row(form, "Flat Ship Rate:", LMDMaskEditFS, "The cost of shipping one item domestically");
    row(form, "International Flat Ship Rate:", LMDMaskEditIFS,
        "The cost of shipping one item internationally");
    row(form, "Flat Ship More Rate:", LMDMaskEditFSM,
        "The cost of shipping each aditional item domestically");
    row(form, "International Flat Ship More Rate:", LMDMaskEditIFSM,
        "The cost of shipping each aditional item internationally");
    LMDCheckBoxFlat->setToolTip(
        "Check this box to use the above shipping charges instead of your default settings");
    LMDCheckBoxTax->setToolTip("Check this box if this item should not be taxed");
    form->addRow(LMDCheckBoxFlat);
    form->addRow(LMDCheckBoxTax);

    auto* other = new QGroupBox("Other Item Information");
    form = new QFormLayout(other);
    row(form, "Item Count:", LMDMaskEditItemCount, "The number of actual items in this SKU");
    row(form, "Item Weight:", LMDMaskEditWeight,
        "This is only used if your shipping method is based on item weight");
    row(form, "Keywords:", LMDEditKeywords, "Words that describe this item specifically");
    row(form, "Default Cart Qty:", LMDMaskEditDefQty,
        "The number that is suggested when a customer first selects this item");
    row(form, "Qty Select Method:", ComboBoxQtySel,
        "The way you want customers to be able to choose how many units of this item to add to "
        "their carts");

    PanelMore->setObjectName("PanelMore");
    auto* more = new QHBoxLayout(PanelMore);
    more->setContentsMargins(0, 0, 0, 0);
    more->addWidget(shipping, 1);
    more->addWidget(other, 1);
    // The section starts closed, with a right arrow on its button.
    PanelMore->hide();
    LMDButtonMore->setObjectName("LMDButtonMore");
    LMDButtonMore->setText("Shipping, Tax and Other Settings");
    LMDButtonMore->setToolTip("Show or hide the settings that few items need");
    LMDButtonMore->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    LMDButtonMore->setArrowType(Qt::RightArrow);
    LMDButtonMore->setAutoRaise(true);
    // Not checkable: opening the section is no edit of the item.
    connect(LMDButtonMore, &QToolButton::clicked, this, [this] {
        // The panel's own visibility is the toggle state, so no separate flag can drift from what
        // is shown.
        const bool open = PanelMore->isHidden();
        LMDButtonMore->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        PanelMore->setVisible(open);
    });
    body()->addWidget(LMDButtonMore);
    body()->addWidget(PanelMore);
    LetBodyGrow();

    // This must run before the connects below, because it is what creates the two buttons.
    AddOkCancelRow(body(), LMDButtonOK, LMDButtonCancel);
    body()->addWidget(ID);

    connect(LMDButtonOK, &QPushButton::clicked, this, &TFormItemInfo::LMDButtonOKClick);
    // Other ways of confirming the page run the same routine; its false result keeps the page
    // open.
    SetConfirm([this] { return LMDButtonOKClick(); });
    connect(LMDButtonCancel, &QPushButton::clicked, this, &TFormItemInfo::LMDButtonCancelClick);
    connect(LMDButtonVadd, &QPushButton::clicked, this, &TFormItemInfo::LMDButtonVaddClick);
    connect(LMDButtonVmodify, &QPushButton::clicked, this, &TFormItemInfo::LMDButtonVmodifyClick);
    connect(LMDButtonVremove, &QPushButton::clicked, this, &TFormItemInfo::LMDButtonVremoveClick);
}

// Numbers start at "0", counts at "1". Compare-at and stock start empty, which the hints read as
// no sale and not counted. ID "0" marks the record as new.
void TFormItemInfo::LoadNewItem() {
    MXCatalog& catalog = main_.Catalog();
    // List rows stored in the catalog are cleared before ListCategoryTree refills the list, so a
    // row from an earlier fill is not taken for one of this list.
    catalog.ClearCategoryRows();
    for (QLineEdit* text : {LMDEditSKU, LMDEditName, LMDEditKeywords, LMDEditSDesc}) text->clear();
    for (QLineEdit* number : {LMDMaskEditPrice, LMDMaskEditFS, LMDMaskEditIFS, LMDMaskEditFSM,
                              LMDMaskEditIFSM, LMDMaskEditWeight})
        number->setText("0");
    LMDMaskEditItemCount->setText("1");
    LMDMaskEditDefQty->setText("1");
    LMDCheckBoxFlat->setChecked(false);
    LMDCheckBoxTax->setChecked(false);
    LMDMaskEditCompareAt->clear();
    LMDEditStock->clear();
    LMDCheckBoxDraft->setChecked(false);
    ComboBoxQtySel->setCurrentIndex(QtyTextBox);
    LMDMemoLDesc->clear();
    Picture->Reset();
    // The previews get the store's page background, so a picture is judged as it will appear.
    Picture->Preview->SetBackground(pageBackground(catalog));
    Pictures->Load(catalog, {}, {}, pageBackground(catalog));
    ID->setText("0");
    ListBoxCategory->clear();
    ListCategoryTree(ListBoxCategory, catalog, {});
    ListBoxVariants->clear();
    WorkingVariants.clear();
}

// at() throws std::out_of_range when the ID is not in the catalog, so callers pass an existing
// item's ID.
void TFormItemInfo::LoadItem(const std::string& id) {
    MXCatalog& catalog = main_.Catalog();
    catalog.ClearCategoryRows();
    const MXItem& item = catalog.Items.at(id);
    LMDEditSKU->setText(FromCatalogText(item.SKU));
    LMDEditName->setText(FromCatalogText(item.Name));
    LMDMaskEditPrice->setText(ShowDecimal(item.Price));
    LMDMaskEditFS->setText(ShowDecimal(item.FlatShip));
    LMDMaskEditIFS->setText(ShowDecimal(item.IntlFlatShip));
    LMDMaskEditFSM->setText(ShowDecimal(item.FlatShipMore));
    LMDMaskEditIFSM->setText(ShowDecimal(item.IntlFlatShipMore));
    LMDCheckBoxFlat->setChecked(item.UseFlatShip);
    LMDCheckBoxTax->setChecked(item.NonTaxable);
    // A compare-at price of 0 or less shows as an empty field, the same as a new item with no
    // sale.
    LMDMaskEditCompareAt->setText(item.CompareAtPrice > 0 ? ShowDecimal(item.CompareAtPrice)
                                                          : QString());
    LMDEditStock->setText(FromCatalogText(StockText(item.Stock)));
    LMDCheckBoxDraft->setChecked(item.Draft);
    LMDMaskEditItemCount->setText(QString::number(item.ItemCount));
    LMDMaskEditWeight->setText(ShowDecimal(item.Weight));
    LMDEditKeywords->setText(FromCatalogText(item.Keywords));
    LMDMaskEditDefQty->setText(QString::number(item.DefaultQty));
    ComboBoxQtySel->setCurrentIndex(item.QtySelect);
    LMDEditSDesc->setText(FromCatalogText(item.ShortDesc));
    LMDMemoLDesc->setPlainText(FromCatalogLines(item.LongDesc));
    Picture->Preview->SetBackground(pageBackground(catalog));
    Picture->ShowStored(RecordPicturePath(catalog, "i", id));
    Pictures->Load(catalog, id, item.PictureAlts, pageBackground(catalog));
    ID->setText(FromCatalogText(id));

    ListBoxCategory->clear();
    ListCategoryTree(ListBoxCategory, catalog, {});
    // Only categories that ListCategoryTree gave a row (ListRow >= 0) can be selected. The item's
    // other category IDs get no row here.
    for (const auto& [categoryId, category] : catalog.Categories)
        if (category.ListRow >= 0 && std::find(item.CategoryIDs.begin(), item.CategoryIDs.end(),
                                               categoryId) != item.CategoryIDs.end())
            ListBoxCategory->item(category.ListRow)->setSelected(true);

    // A copy: the stored item keeps its variants until OK writes WorkingVariants back.
    WorkingVariants = item.Variants;
    ListVariants();
}

// The item as OK would store it, with its working variants, against the rest of the catalog.
bool TFormItemInfo::NameOrSkuInUse() const {
    // Names and SKUs are trimmed exactly as OK will store them, so the check sees the values that
    // would be saved.
    const MXCatalog& catalog = main_.Catalog();
    MXItem candidate;
    candidate.ID = ToCatalogText(ID->text());
    candidate.SKU = ToCatalogText(LMDEditSKU->text().trimmed());
    candidate.Name = ToCatalogText(LMDEditName->text().trimmed());
    candidate.Variants = WorkingVariants;
    RecordNames names(catalog);
    // The item's stored version is taken out first, so an item saved again with its own SKU does
    // not clash with itself. A new item's ID "0" is normally not found, so nothing is removed.
    if (auto stored = catalog.Items.find(candidate.ID); stored != catalog.Items.end())
        names.Remove(stored->second);
    names.Add(candidate);
    const ItemRule rule = CheckItem(names, candidate);
    if (rule == ItemRule::Ok) return false;
    // Any refusal other than NameInUse is reported as a SKU clash.
    main_.Prompts().ShowMessage(kErrorCaption,
                                rule == ItemRule::NameInUse
                                    ? "The Item Name you entered is already in use."
                                    : "The SKU you entered is already in use.",
                                PromptIcon::Error);
    return true;
}

bool TFormItemInfo::LMDButtonOKClick() {
    MXCatalog& catalog = main_.Catalog();
    Prompter& prompts = main_.Prompts();
    // Refused when SKU, Name or Retail Price is missing; this test runs before uniqueness and
    // number parsing.
    if (!ItemFieldsComplete(ToCatalogText(LMDEditSKU->text()), ToCatalogText(LMDEditName->text()),
                            ToCatalogText(LMDMaskEditPrice->text()))) {
        prompts.ShowMessage(kErrorCaption,
                            "The following fields are mandatory: SKU, Name and Retail Price",
                            PromptIcon::Error);
        return false;
    }
    // NameOrSkuInUse shows its own message, so only the result is needed here.
    if (NameOrSkuInUse()) return false;
    // Every number is read before anything changes, so a refused OK stores nothing.
    const std::optional<float> price = ReadDecimal(LMDMaskEditPrice->text()),
                               flatShip = ReadDecimal(LMDMaskEditFS->text()),
                               intlFlatShip = ReadDecimal(LMDMaskEditIFS->text()),
                               flatShipMore = ReadDecimal(LMDMaskEditFSM->text()),
                               intlFlatShipMore = ReadDecimal(LMDMaskEditIFSM->text()),
                               weight = ReadDecimal(LMDMaskEditWeight->text());
    const std::optional<int32_t> itemCount = ReadWhole(LMDMaskEditItemCount->text()),
                                 defaultQty = ReadWhole(LMDMaskEditDefQty->text());
    // One message covers all eight fields. For example, a weight of "abc" leaves weight empty and
    // refuses OK without naming the field.
    if (!price || !flatShip || !intlFlatShip || !flatShipMore || !intlFlatShipMore || !weight ||
        !itemCount || !defaultQty) {
        prompts.ShowMessage(kErrorCaption,
                            "The prices, rates, item count, weight and default quantity must be "
                            "numbers.",
                            PromptIcon::Error);
        return false;
    }
    // Stock and compare-at price as `set` and the import read them.
    int32_t stock = kStockNotTracked;
    float compareAt = 0;
    std::string why;
    const std::string shownId = ShownId();
    const char* refused = nullptr;
    if (!ReadStock(ToCatalogText(LMDEditStock->text()), stock, &why))
        refused = "Stock";
    else if (!ReadCompareAt(ToCatalogText(LMDMaskEditCompareAt->text()), compareAt, &why))
        refused = "Compare-at Price";
    if (refused) {
        prompts.ShowMessage(kErrorCaption, FromCatalogText(ItemFieldProblem(shownId, refused, why)),
                            PromptIcon::Error);
        return false;
    }
    // The pictures are checked before a new ID is drawn, so a refusal here allocates no ID and
    // writes no file.
    if (!Picture->MaySave(catalog) || !Pictures->MaySave(catalog)) return false;
    // A new item gets its ID here. The label keeps it, so a later save from this page updates the
    // same record.
    if (ID->text() == "0") ID->setText(FromCatalogText(NewRecordId(catalog.Items)));
    const std::string id = ToCatalogText(ID->text());

    // operator[] creates the record for a new ID. For an existing one, fields not assigned below
    // keep their stored values.
    MXItem& item = catalog.Items[id];
    item.ID = id;
    item.SKU = ToCatalogText(LMDEditSKU->text().trimmed());
    item.Name = ToCatalogText(LMDEditName->text().trimmed());
    item.Price = *price;
    item.FlatShip = *flatShip;
    item.IntlFlatShip = *intlFlatShip;
    item.FlatShipMore = *flatShipMore;
    item.IntlFlatShipMore = *intlFlatShipMore;
    item.UseFlatShip = LMDCheckBoxFlat->isChecked();
    item.NonTaxable = LMDCheckBoxTax->isChecked();
    item.ItemCount = *itemCount;
    item.Weight = *weight;
    item.Keywords = ToCatalogText(LMDEditKeywords->text().trimmed());
    item.DefaultQty = *defaultQty;
    // The combo's row index is stored as the quantity-select value; its three entries fit int8_t.
    item.QtySelect = static_cast<int8_t>(ComboBoxQtySel->currentIndex());
    item.ShortDesc = ToCatalogText(LMDEditSDesc->text());
    item.LongDesc = ToCatalogLines(LMDMemoLDesc->toPlainText());
    item.Variants = WorkingVariants;
    item.Stock = stock;
    item.CompareAtPrice = compareAt;
    item.Draft = LMDCheckBoxDraft->isChecked();
    // Both picture controls write their files under the item's ID, which is why the ID must be
    // settled first.
    Picture->Apply(RecordPicturePath(catalog, "i", id));
    item.PictureAlts = Pictures->Apply(catalog, id);
    // Marks the catalog as holding unsaved changes.
    catalog.Saved = false;

    std::vector<std::string> chosen;
    for (const auto& [categoryId, category] : catalog.Categories)
        if (category.ListRow >= 0 && category.ListRow < ListBoxCategory->count() &&
            ListBoxCategory->item(category.ListRow)->isSelected())
            chosen.push_back(categoryId);
    // The chosen category IDs are passed on, built from the selected rows.
    FileItem(catalog, id, chosen);
    main_.RefreshStoreInfo();
    // The status shows the SKU and Name as typed, not as trimmed for storage.
    Done("Item Updated: (" + LMDEditSKU->text() + ") " + LMDEditName->text());
    return true;
}

void TFormItemInfo::LMDButtonCancelClick() {
    // When there are unsaved edits and the user declines to drop them, the page stays.
    if (!ConfirmCancelChanges(main_.Prompts(), InputsChanged())) return;
    Done("Item Changes Ignored");
}

void TFormItemInfo::Done(const QString& status) {
    main_.SetStatus(status);
    // The static_cast relies on the page at kPageItems being the TFormItems page. Its lists are
    // refilled so they show the stored or dropped edit before it is shown.
    static_cast<TFormItems*>(main_.Pages()->Page(kPageItems))->FillItemLists();
    main_.ShowPage(kPageItems);
}

void TFormItemInfo::FillVariantList() {
    NoteChange();  // the rows show names only, not prices or weights
    ListVariants();
}

void TFormItemInfo::ListVariants() {
    // Clearing first stops rows from repeating when the list is rebuilt after each variant edit.
    ListBoxVariants->clear();
    // Names in natural order ("50 g" before "100 g"), equal ones in ID order.
    std::vector<const MXVariant*> byName;
    // The map iterates by string ID, so ties keep string order: variants "12" and "7" named "Red"
    // list "12" first.
    for (const auto& [variantId, variant] : WorkingVariants) byName.push_back(&variant);
    std::stable_sort(byName.begin(), byName.end(), [](const MXVariant* a, const MXVariant* b) {
        return NaturalLess(a->Name, b->Name);
    });
    // Each row carries its variant's ID as its key, which SelectedRowKey later reads back.
    for (const MXVariant* variant : byName) AppendRow(ListBoxVariants, variant->Name, variant->ID);
}

// Rows keep their variant's ID, so the selected row is the variant even when names repeat.
std::string TFormItemInfo::SelectedVariant(const char* caption, const char* message) const {
    // An empty key means no row is selected; the message is shown here and callers then just
    // return.
    const std::string id = SelectedRowKey(ListBoxVariants);
    if (id.empty()) main_.Prompts().ShowMessage(caption, message, PromptIcon::Error);
    return id;
}

TFormItemInfo::~TFormItemInfo() {
    // FormVariants was created without a parent, so the page owns it.
    delete FormVariants;
}

bool TFormItemInfo::RunVariantDialog() {
    // The dialog is moved under the page's current window once, keeping its window flags so it
    // stays a separate dialog. This check avoids reparenting on later runs.
    if (FormVariants->parentWidget() != window())
        FormVariants->setParent(window(), FormVariants->windowFlags());
    // exec() blocks until the dialog closes; only acceptance counts as a change.
    return FormVariants->exec() == QDialog::Accepted;
}

std::string TFormItemInfo::ShownId() const {
    // For a new item, refusal messages name it "(new)" instead of "0".
    return ID->text() == "0" ? "(new)" : ToCatalogText(ID->text());
}

void TFormItemInfo::LMDButtonVaddClick() {
    // The list is rebuilt and the change noted only when the dialog is accepted, so Cancel in the
    // dialog leaves the page unchanged.
    FormVariants->LoadNewVariant(ShownId());
    if (RunVariantDialog()) FillVariantList();
}

void TFormItemInfo::LMDButtonVmodifyClick() {
    // An empty list returns without any message; the "must select" prompt applies only when rows
    // exist but none is chosen.
    if (ListBoxVariants->count() == 0) return;
    const std::string id =
        SelectedVariant("Modify Variant", "You must select a variant to modify.");
    if (id.empty()) return;
    FormVariants->LoadVariant(ShownId(), id);
    if (RunVariantDialog()) FillVariantList();
}

void TFormItemInfo::LMDButtonVremoveClick() {
    if (ListBoxVariants->count() == 0) return;
    const std::string id =
        SelectedVariant("Remove Variant", "You must select a variant to remove.");
    if (id.empty()) return;
    // Only the working copy loses the variant; the stored item keeps it unless OK is pressed.
    WorkingVariants.erase(id);
    FillVariantList();
}
