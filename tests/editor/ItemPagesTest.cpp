/*
 * Exercises the Items list page, the item editor and its variant dialog through the editor window
 * fixture. The ItemPages helpers put items and categories straight into the catalog and open the
 * editor for a new or stored item. They drive the variant dialog by queuing its input before the
 * button that opens it. Tests then check the stored catalog, the rows shown, the status text and
 * the prompts raised. Variant edits stay in the editor's working set and reach the catalog only at
 * OK.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <functional>

#include "EditorWindowFixture.h"
#include "catalog/MXCatalog.h"
#include "editor/ItemTable.h"
#include "editor/NumberEdit.h"
#include "editor/TFormItemInfo.h"
#include "editor/TFormVariants.h"

namespace {

class ItemPages : public EditorWindow {
protected:
    // Creates the item under id, or reuses an existing entry, and sets its ID, SKU and name. It
    // returns the item so a test can add variants or other fields directly.
    MXItem& StoredItem(const std::string& id, const std::string& sku, const std::string& name) {
        MXItem& item = Catalog().Items[id];
        item.ID = id;
        item.SKU = sku;
        item.Name = name;
        return item;
    }
    void AddCategory(const std::string& id, const std::string& name) {
        Catalog().Categories[id].ID = id;
        Catalog().Categories[id].Name = name;
    }
    // Opens a blank item editor from the Items page and fills in SKU and name. A failing ASSERT_EQ
    // here ends only this helper, so its callers go on and fail at their own checks.
    void NewItem(const QString& sku, const QString& name) {
        ClickMain("LMDMMButtonItems");
        Click(kPageItems, "LMDButtonAdd");
        ASSERT_EQ(Page(), kPageItemInfo);
        Type(kPageItemInfo, "LMDEditSKU", sku);
        Type(kPageItemInfo, "LMDEditName", name);
    }
    // Clicking the Items button first rebuilds the table from the catalog, so items stored
    // directly by a test can be selected by name.
    void Open(const QString& name) {
        ClickMain("LMDMMButtonItems");
        SelectItem(name);
        Click(kPageItems, "LMDButtonModify");
        ASSERT_EQ(Page(), kPageItemInfo);
    }
    QStringList ItemNames() { return ViewRows(kPageItems, "TableItems", ItemTableModel::kName); }
    void SelectItem(const QString& name) {
        SelectViewRow(kPageItems, "TableItems", name, ItemTableModel::kName);
    }
    // The cast relies on the page at kPageItemInfo being the item editor form.
    TFormItemInfo* Editor() {
        return static_cast<TFormItemInfo*>(window->Pages()->Page(kPageItemInfo));
    }
    // Presses `button` of the item editor; once the variant dialog shows, `fill` types into it
    // and OK is pressed. A dialog still open after that (a refused OK) is closed as cancelled.
    void WithVariantDialog(const char* button, std::function<void(TFormVariants&)> fill) {
        TFormVariants* dialog = Editor()->FormVariants;
        // The lambda runs later from the event loop, so fill is captured by value rather than by
        // reference. With dialog as the context object, Qt drops the call if the dialog is
        // destroyed first.
        QTimer::singleShot(0, dialog, [dialog, fill] {
            fill(*dialog);
            QTest::mouseClick(dialog->LMDButtonOK, Qt::LeftButton);
            // A refused OK leaves the dialog shown; rejecting it means the attempt adds or changes
            // nothing, which the tests check through the variant list.
            if (dialog->isVisible()) dialog->done(QDialog::Rejected);
        });
        Click(kPageItemInfo, button);
    }
    // The price defaults to 2.5, which Modify later shows back as "2.50".
    void AddVariant(const QString& sku, const QString& name, const QString& price = "2.5") {
        WithVariantDialog("LMDButtonVadd", [=](TFormVariants& d) {
            d.LMDEditSKU->setText(sku);
            d.LMDEditName->setText(name);
            d.LMDMaskEditPrice->setText(price);
        });
    }
};

TEST_F(ItemPages, TableSortsNamesNaturallyAndEmptyCatalogOffersOnlyAdd) {
    ClickMain("LMDMMButtonItems");
    // With no items, the page offers only Add: Modify and Remove are hidden.
    EXPECT_TRUE(On<QWidget>(kPageItems, "LMDButtonModify")->isHidden());
    EXPECT_TRUE(On<QWidget>(kPageItems, "LMDButtonRemove")->isHidden());
    StoredItem("1", "A", "apple");
    StoredItem("2", "B", "Tea 100 g");
    StoredItem("3", "C", "Banana");
    StoredItem("4", "D", "Tea 50 g");
    StoredItem("5", "E", "cherry");
    ClickMain("LMDMMButtonItems");
    // Names sort without regard to case, and runs of digits compare as numbers, so "Tea 50 g"
    // comes before "Tea 100 g".
    EXPECT_EQ(ItemNames(), QStringList({"apple", "Banana", "cherry", "Tea 50 g", "Tea 100 g"}));
    EXPECT_FALSE(On<QWidget>(kPageItems, "LMDButtonRemove")->isHidden());
}

TEST_F(ItemPages, VariantsAreListedInNaturalOrder) {
    MXItem& tea = StoredItem("1", "T", "Tea");
    const char* names[][2] = {{"v1", "100 g"}, {"v2", "50 g"}, {"v3", "1 kg"}, {"v4", "250 g"}};
    // Each variant aggregate starts with ID, SKU and name; the SKU is "T-" followed by the id.
    for (auto [id, name] : names) tea.Variants[id] = {id, std::string("T-") + id, name, 4.5f, 0};
    Open("Tea");
    // Sorting uses the numbers in the name text and ignores the unit: "1 kg" comes first because 1
    // is less than 50.
    EXPECT_EQ(Rows(kPageItemInfo, "ListBoxVariants"),
              QStringList({"1 kg", "50 g", "100 g", "250 g"}));
}

// In a page area of 840 by 560 the fields most items need show without a scroll bar, the picture
// at least 160 pixels large; number fields are as wide as their largest number, also in a
// window of 1920 by 1080.
TEST_F(ItemPages, EditorFitsTheCommonFieldsInto840By560) {
    Catalog().CatalogFolder = tmp / "Shop";
    std::filesystem::create_directories(tmp / "Shop/data");
    QImage picture(800, 600, QImage::Format_RGB888);
    picture.fill(Qt::darkGreen);
    // The picture is written in BMP format under the name i1.jpg in the data folder, the name item
    // pictures take (see i<id>.jpg in the next tests).
    ASSERT_TRUE(picture.save(QString::fromStdString(tmp / "Shop/data/i1.jpg"), "BMP"));
    MXItem& tea = StoredItem("1", "T", "Tea");
    tea.Variants["v1"] = {"v1", "T-50", "50 g", 4.5f, 50};
    Open("Tea");
    QWidget* area = window->Pages()->currentWidget();
    // The window grows or shrinks by the difference between the page area and 840 by 560, so the
    // area itself ends at that size, whatever the rest of the window takes.
    window->resize(window->width() - area->width() + 840, window->height() - area->height() + 560);
    // Layout changes arrive as posted events that can post further ones, so several passes let the
    // layouts settle before sizes are read.
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents();
    ASSERT_EQ(area->size(), QSize(840, 560));
    // Only the page area's own scroll bars are checked; list and text widgets inside it keep
    // theirs.
    for (auto* bar : area->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(bar->isVisible());
    for (const char* name :
         {"LMDEditSKU", "LMDEditName", "LMDMaskEditPrice", "LMDMaskEditCompareAt", "LMDEditStock",
          "ListBoxCategory", "LMDEditSDesc", "LMDMemoLDesc", "ImageItem", "ListBoxVariants"})
        EXPECT_TRUE(On<QWidget>(kPageItemInfo, name)->isVisible()) << name;
    const QSize preview = On<QWidget>(kPageItemInfo, "ImageItem")->size();
    // Either side of the picture preview may be the larger, and the larger one must reach 160
    // pixels.
    EXPECT_GE(std::max(preview.width(), preview.height()), 160);
    // The less common fields sit in PanelMore, hidden until More is pressed.
    EXPECT_TRUE(On<QWidget>(kPageItemInfo, "PanelMore")->isHidden());

    window->resize(1920, 1080);
    Click(kPageItemInfo, "LMDButtonMore");
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents();
    struct Case {
        const char* name;
        NumberKind kind;
    };
    const Case numbers[] = {
        {"LMDMaskEditPrice", NumberKind::Decimal},   {"LMDMaskEditCompareAt", NumberKind::Decimal},
        {"LMDEditStock", NumberKind::Whole},         {"LMDMaskEditWeight", NumberKind::Decimal},
        {"LMDMaskEditItemCount", NumberKind::Whole}, {"LMDMaskEditDefQty", NumberKind::Whole},
        {"LMDMaskEditFS", NumberKind::Decimal},      {"LMDMaskEditIFSM", NumberKind::Decimal},
    };
    // Each number field must be at least as wide as the largest number of its kind, and at most 60
    // pixels wider, so it neither clips nor stretches across a large window.
    for (const Case& c : numbers) {
        QLineEdit* edit = On<QLineEdit>(kPageItemInfo, c.name);
        const int largest = edit->fontMetrics().horizontalAdvance(LargestNumberText(c.kind));
        EXPECT_TRUE(edit->isVisible()) << c.name;
        EXPECT_GE(edit->width(), largest) << c.name;
        EXPECT_LE(edit->width(), largest + 60) << c.name;
    }
}

TEST_F(ItemPages, OkRefusesMissingFieldsAndNamesOrSkusInUse) {
    StoredItem("1", "AB1", "Widget");
    // Gadget's variant adds a SKU and a name that a new item must also avoid.
    StoredItem("2", "X", "Gadget").Variants["7"] = {"7", "V-7", "Gizmo", 1, 0};
    struct Case {
        QString sku, name, price, message;
    } cases[] = {
        {"", "Mug", "1", "The following fields are mandatory: SKU, Name and Retail Price"},
        {"M1", "Mug", "", "The following fields are mandatory: SKU, Name and Retail Price"},
        {"  ", "Mug", "1", "The following fields are mandatory: SKU, Name and Retail Price"},
        {"AB1", "Mug", "1", "The SKU you entered is already in use."},
        {"M1", "WIDGET", "1", "The Item Name you entered is already in use."},
        {"V-7", "Mug", "1", "The SKU you entered is already in use."},
        {"M1", "gizmo", "1", "The Item Name you entered is already in use."},
        {"M1", "Mug", "-",
         "The prices, rates, item count, weight and default quantity must be "
         "numbers."},
    };
    for (const Case& c : cases) {
        NewItem(c.sku, c.name);
        Type(kPageItemInfo, "LMDMaskEditPrice", c.price);
        Click(kPageItemInfo, "LMDButtonOK");
        EXPECT_EQ(Page(), kPageItemInfo) << c.message.toStdString();
        ASSERT_FALSE(prompter.shown().empty());
        EXPECT_EQ(prompter.shown().back().text, c.message);
        EXPECT_EQ(prompter.shown().back().caption, "Item Error");
        // Every refusal leaves the catalog at its two items and, as checked after the loop, still
        // marked saved.
        EXPECT_EQ(Catalog().Items.size(), 2u);
        prompter.Answer(PromptButton::No);  // leaving the refused page drops its edits
    }
    EXPECT_TRUE(Catalog().Saved);
    NewItem("ab1", "Widgets");  // SKUs compare with case
    Click(kPageItemInfo, "LMDButtonOK");
    EXPECT_EQ(Status(), "Item Updated: (ab1) Widgets");
    EXPECT_EQ(Catalog().Items.size(), 3u);
    // The item itself is skipped, and its own variants may carry its name.
    Catalog().Items.at("1").Variants["8"] = {"8", "AB1-S", "Widget", 1, 0};
    Open("Widget");
    Click(kPageItemInfo, "LMDButtonOK");
    EXPECT_EQ(Status(), "Item Updated: (AB1) Widget");
}

TEST_F(ItemPages, NewItemIsStoredWithItsFieldsAndCategories) {
    AddCategory("100", "Cups");
    AddCategory("200", "Gifts");
    AddCategory("300", "Sale");
    Catalog().Categories["300"].ItemIDs = {"5"};
    // The SKU is typed with spaces around it. It is stored trimmed, while the status line shows it
    // as typed.
    NewItem(" A1 ", "Mug");
    // A new item starts with the Text Box quantity selector and an item count of 1.
    EXPECT_EQ(On<QComboBox>(kPageItemInfo, "ComboBoxQtySel")->currentText(), "Text Box");
    EXPECT_EQ(Text(kPageItemInfo, "LMDMaskEditItemCount"), "1");
    Type(kPageItemInfo, "LMDMaskEditPrice", "12.5");
    Type(kPageItemInfo, "LMDMaskEditWeight", "0.25");
    Type(kPageItemInfo, "LMDEditKeywords", " tea mug ");
    Type(kPageItemInfo, "LMDEditSDesc", " A mug ");
    // Rows 0 and 2 hold Cups and Sale, ids 100 and 300, as the expectations below show.
    // CategoryIDs keep list order even though row 2 was selected first.
    List(kPageItemInfo, "ListBoxCategory")->item(2)->setSelected(true);
    List(kPageItemInfo, "ListBoxCategory")->item(0)->setSelected(true);
    Catalog().CatalogFolder = tmp / "Shop";
    std::filesystem::create_directories(tmp / "Shop/data");
    QImage picture(30, 20, QImage::Format_RGB888);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString(tmp / "mug.bmp"), "BMP"));
    // The chosen picture is copied into the catalog's data folder as i<id>.jpg when OK is pressed.
    prompter.AnswerPath(QString::fromStdString(tmp / "mug.bmp"));
    Click(kPageItemInfo, "LMDButtonItem");
    Click(kPageItemInfo, "LMDButtonOK");
    EXPECT_EQ(Status(), "Item Updated: ( A1 ) Mug");
    EXPECT_EQ(Page(), kPageItems);
    EXPECT_EQ(window->LabelNumItems->text(), "1");
    EXPECT_FALSE(Catalog().Saved);
    ASSERT_EQ(Catalog().Items.size(), 1u);
    const auto& [id, item] = *Catalog().Items.begin();
    EXPECT_EQ(item.ID, id);
    EXPECT_EQ(item.SKU, "A1");
    EXPECT_FLOAT_EQ(item.Price, 12.5f);
    EXPECT_FLOAT_EQ(item.Weight, 0.25f);
    // Keywords are stored trimmed, while the short description is stored as typed.
    EXPECT_EQ(item.Keywords, "tea mug");
    EXPECT_EQ(item.ShortDesc, " A mug ");
    EXPECT_EQ(item.QtySelect, QtyTextBox);
    EXPECT_EQ(item.CategoryIDs, (std::vector<std::string>{"100", "300"}));
    EXPECT_EQ(Catalog().Categories["100"].ItemIDs, std::vector<std::string>{id});
    // The new item's id goes before the category's existing entry "5".
    EXPECT_EQ(Catalog().Categories["300"].ItemIDs, (std::vector<std::string>{id, "5"}));
    EXPECT_TRUE(Catalog().Categories["200"].ItemIDs.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(tmp / ("Shop/data/i" + id + ".jpg")));

    // Opening shows the stored values; deselecting every category leaves the item in none.
    Open("Mug");
    // Prices are shown back with two decimals.
    EXPECT_EQ(Text(kPageItemInfo, "LMDMaskEditPrice"), "12.50");
    EXPECT_EQ(List(kPageItemInfo, "ListBoxCategory")->selectedItems().size(), 2);
    // Deselecting every category takes the item out of both categories and leaves the other item
    // id in Sale.
    List(kPageItemInfo, "ListBoxCategory")->clearSelection();
    Click(kPageItemInfo, "LMDButtonOK");
    EXPECT_TRUE(Catalog().Items.at(id).CategoryIDs.empty());
    EXPECT_TRUE(Catalog().Categories["100"].ItemIDs.empty());
    EXPECT_EQ(Catalog().Categories["300"].ItemIDs, std::vector<std::string>{"5"});
}

TEST_F(ItemPages, RemoveAsksAndTakesTheItemOutOfItsCategories) {
    AddCategory("100", "Cups");
    StoredItem("1", "A1", "Mug");
    Catalog().Categories["100"].ItemIDs = {"1"};
    ClickMain("LMDMMButtonItems");
    // Remove with no row selected only explains, without asking anything. The next press is
    // answered No and keeps the item; the third is answered Yes and removes it, along with its id
    // from category 100.
    Click(kPageItems, "LMDButtonRemove");
    SelectItem("Mug");
    prompter.Answer(PromptButton::No);
    Click(kPageItems, "LMDButtonRemove");
    EXPECT_EQ(Catalog().Items.size(), 1u);
    prompter.Answer(PromptButton::Yes);
    Click(kPageItems, "LMDButtonRemove");
    EXPECT_EQ(Status(), "Item Removed.");
    EXPECT_TRUE(Catalog().Items.empty());
    EXPECT_TRUE(Catalog().Categories["100"].ItemIDs.empty());
    EXPECT_EQ(prompter.texts(), QStringList({"You must select an item to remove.",
                                             "Are you sure you want to remove this item?",
                                             "Are you sure you want to remove this item?"}));
}

TEST_F(ItemPages, CancelAnsweredNoKeepsTheInputs) {
    NewItem("A1", "Mug");
    // Cancel answered No leaves the editor open with its inputs; answered Yes, it returns to the
    // list without storing the new item.
    prompter.Answer(PromptButton::No);
    Click(kPageItemInfo, "LMDButtonCancel");
    EXPECT_EQ(Text(kPageItemInfo, "LMDEditName"), "Mug");
    prompter.Answer(PromptButton::Yes);
    Click(kPageItemInfo, "LMDButtonCancel");
    EXPECT_EQ(Status(), "Item Changes Ignored");
    EXPECT_EQ(Page(), kPageItems);
    EXPECT_TRUE(Catalog().Items.empty());
}

TEST_F(ItemPages, VariantsAreAddedChangedAndRemovedInTheWorkingSet) {
    StoredItem("1", "T1", "Tee");
    Open("Tee");
    AddVariant("T1", "Small");  // the item's own stored SKU is in use
    EXPECT_EQ(prompter.shown().back().text, "The SKU you entered is already in use.");
    EXPECT_EQ(prompter.shown().back().caption, "Variant Error");
    // The refused dialogs are closed by WithVariantDialog, so the list is still empty when the
    // next three succeed.
    AddVariant("T1-S", "", "1");
    EXPECT_EQ(prompter.shown().back().text,
              "The following fields are mandatory: SKU, Name, Price, and Weight");
    AddVariant("T1-S", "Small");
    AddVariant("T1-M", "Medium");
    // The name is stored trimmed, and the list sorts by name rather than by the order of adding.
    AddVariant("T1-L", " Large ", "4");
    EXPECT_EQ(Rows(kPageItemInfo, "ListBoxVariants"), QStringList({"Large", "Medium", "Small"}));
    EXPECT_TRUE(Catalog().Items.at("1").Variants.empty());  // nothing stored before OK

    Select(kPageItemInfo, "ListBoxVariants", "Medium");
    // Modify fills the dialog from the selected row, and only the SKU is changed here.
    WithVariantDialog("LMDButtonVmodify", [](TFormVariants& d) {
        EXPECT_EQ(d.LMDMaskEditPrice->text(), "2.50");
        d.LMDEditSKU->setText("T1-MM");
    });
    Select(kPageItemInfo, "ListBoxVariants", "Small");
    Click(kPageItemInfo, "LMDButtonVremove");
    EXPECT_EQ(Rows(kPageItemInfo, "ListBoxVariants"), QStringList({"Large", "Medium"}));
    // Removing a variant leaves no row selected, so the next press is refused.
    Click(kPageItemInfo, "LMDButtonVremove");  // no row selected
    EXPECT_EQ(prompter.shown().back().text, "You must select a variant to remove.");
    Click(kPageItemInfo, "LMDButtonOK");

    const auto& variants = Catalog().Items.at("1").Variants;
    ASSERT_EQ(variants.size(), 2u);
    // The map's first entry is the changed Medium variant and its last the Large one; every stored
    // variant's ID equals its key.
    EXPECT_EQ(variants.begin()->second.SKU, "T1-MM");
    EXPECT_EQ(variants.rbegin()->second.Name, "Large");
    EXPECT_FLOAT_EQ(variants.rbegin()->second.Price, 4.0f);
    for (const auto& [id, variant] : variants) EXPECT_EQ(variant.ID, id);

    // Opened again the list is sorted by name; keeping a stored variant's SKU is accepted, and
    // Cancel drops the changes.
    Open("Tee");
    EXPECT_EQ(Rows(kPageItemInfo, "ListBoxVariants"), QStringList({"Large", "Medium"}));
    Select(kPageItemInfo, "ListBoxVariants", "Large");
    WithVariantDialog("LMDButtonVmodify", [](TFormVariants& d) { d.LMDEditName->setText("XL"); });
    // The renamed row moves after Medium at once.
    EXPECT_EQ(Rows(kPageItemInfo, "ListBoxVariants"), QStringList({"Medium", "XL"}));
    prompter.Answer(PromptButton::Yes);
    Click(kPageItemInfo, "LMDButtonCancel");
    // Cancel answered Yes leaves the stored variant with its old name.
    EXPECT_EQ(Catalog().Items.at("1").Variants.rbegin()->second.Name, "Large");
}

}  // namespace

// Stock and compare-at price are checked as `set` checks them; the draft mark, and the extra
// pictures in the order the strip gives them, are stored at OK.
TEST_F(ItemPages, StockSaleDraftAndExtraPictures) {
    NewItem("S1", "Shirt");
    Type(kPageItemInfo, "LMDMaskEditPrice", "10");
    // A negative stock is refused at OK. The message names the item as new and quotes the text
    // typed.
    Type(kPageItemInfo, "LMDEditStock", "-1");
    Click(kPageItemInfo, "LMDButtonOK");
    EXPECT_EQ(Page(), kPageItemInfo);
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.shown().back().text,
              "item (new), Stock: \"-1\" is not a whole number of 0 or more (empty: not tracked)");
    EXPECT_TRUE(Catalog().Items.empty());
    // The variant dialog refuses as the item editor does, naming the item and the field.
    struct Case {
        const char* stock;
        const char* compareAt;
        QString text;
    };
    const Case cases[] = {
        {"2.5", "",
         "item (new), Stock: \"2.5\" is not a whole number of 0 or more (empty: not tracked)"},
        {"3", "ten", "item (new), Compare-at Price: \"ten\" is not a price"},
    };
    // Each case leaves the variant list empty, showing the refused dialog added nothing.
    for (const Case& c : cases) {
        WithVariantDialog("LMDButtonVadd", [&](TFormVariants& d) {
            d.LMDEditSKU->setText("S1-L");
            d.LMDEditName->setText("Large");
            d.LMDEditStock->setText(c.stock);
            d.LMDMaskEditCompareAt->setText(c.compareAt);
        });
        EXPECT_EQ(prompter.shown().back().text, c.text) << c.stock;
        EXPECT_EQ(List(kPageItemInfo, "ListBoxVariants")->count(), 0) << c.stock;
    }

    Catalog().CatalogFolder = tmp / "Shop";
    std::filesystem::create_directories(tmp / "Shop/data");
    // Red is added first and blue second, each followed by its alt text.
    for (const char* name : {"red", "blue"}) {
        QImage picture(30, 20, QImage::Format_RGB888);
        picture.fill(QColor(name));
        ASSERT_TRUE(
            picture.save(QString::fromStdString(tmp / (std::string(name) + ".bmp")), "BMP"));
        prompter.AnswerPath(QString::fromStdString(tmp / (std::string(name) + ".bmp")));
        Click(kPageItemInfo, "LMDButtonPicAdd");
        Type(kPageItemInfo, "LMDEditPicAlt", name);
    }
    // A file that is not a picture is refused with an Item Error message naming the Pictures
    // field.
    WriteFileBytes(tmp / "not.bmp", "no picture");
    prompter.AnswerPath(QString::fromStdString(tmp / "not.bmp"));
    Click(kPageItemInfo, "LMDButtonPicAdd");
    EXPECT_EQ(prompter.shown().back().caption, "Item Error");
    EXPECT_TRUE(prompter.shown().back().text.startsWith("item (new), Pictures: "))
        << prompter.shown().back().text.toStdString();
    // Moving the last added picture, blue, one place left puts it first.
    Click(kPageItemInfo, "LMDButtonPicLeft");  // blue first
    Type(kPageItemInfo, "LMDEditStock", "0");
    Type(kPageItemInfo, "LMDMaskEditCompareAt", "12");
    On<QCheckBox>(kPageItemInfo, "LMDCheckBoxDraft")->setChecked(true);
    Click(kPageItemInfo, "LMDButtonOK");
    ASSERT_EQ(Catalog().Items.size(), 1u);
    const auto& [id, item] = *Catalog().Items.begin();
    // Stock 0 is stored as a tracked zero, which the table shows as "0 (sold out)".
    EXPECT_EQ(item.Stock, 0);
    EXPECT_FLOAT_EQ(item.CompareAtPrice, 12);
    EXPECT_TRUE(item.Draft);
    EXPECT_EQ(item.PictureAlts, (std::vector<std::string>{"blue", "red"}));
    // Extra pictures are written in strip order as i<id>-2.jpg, i<id>-3.jpg and so on.
    const QImage second(QString::fromStdString(tmp / ("Shop/data/i" + id + "-2.jpg")));
    EXPECT_GT(qBlue(second.pixel(5, 5)), 200) << "the first extra picture is the blue one";
    EXPECT_TRUE(std::filesystem::is_regular_file(tmp / ("Shop/data/i" + id + "-3.jpg")));
    EXPECT_EQ(ItemNames(), QStringList({"Shirt"}));
    // The Draft column reads "Draft" for a draft item and is empty otherwise.
    EXPECT_EQ(ViewRows(kPageItems, "TableItems", ItemTableModel::kDraft), QStringList({"Draft"}));

    // Removing the first picture moves the other into its place.
    Open("Shirt");
    EXPECT_EQ(List(kPageItemInfo, "ListBoxPictures")->count(), 2);
    List(kPageItemInfo, "ListBoxPictures")->setCurrentRow(0);
    Click(kPageItemInfo, "LMDButtonPicRemove");
    On<QCheckBox>(kPageItemInfo, "LMDCheckBoxDraft")->setChecked(false);
    Click(kPageItemInfo, "LMDButtonOK");
    EXPECT_EQ(Catalog().Items.at(id).PictureAlts, std::vector<std::string>{"red"});
    // After the first picture is removed, red takes the -2 file and the now unused -3 file is
    // deleted.
    EXPECT_FALSE(std::filesystem::exists(tmp / ("Shop/data/i" + id + "-3.jpg")));
    EXPECT_EQ(ViewRows(kPageItems, "TableItems", ItemTableModel::kDraft), QStringList({""}));
    EXPECT_EQ(ViewRows(kPageItems, "TableItems", ItemTableModel::kStock),
              QStringList({"0 (sold out)"}));
}
