/*
 * Tests the Items page table of the editor window. The cases cover the search box, the category
 * filter and sorting, the bulk price, category and delete actions with their undo, and returning
 * to the same row from the item editor. Items are written straight into the fixture's catalog
 * before ClickMain opens the page, and the table is filled from the catalog at that point. Column
 * reads the rows through the view's own model, which holds only the rows the search and filter let
 * through, in the shown order.
 */
#include <QComboBox>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <iostream>

#include "EditorWindowFixture.h"
#include "catalog/MXCatalog.h"
#include "editor/ItemTable.h"
#include "editor/TFormItemInfo.h"
#include "editor/TFormItems.h"

namespace {

// Fixture helpers on top of EditorWindow for reaching the Items page and its table.
class ItemTable : public EditorWindow {
protected:
    TFormItems* Items() { return window->ItemsPage(); }
    QTableView* Table() { return Items()->TableItems; }
    // The shown rows' texts of one column, top to bottom.
    QStringList Column(int column) {
        QStringList texts;
        QAbstractItemModel* model = Table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }
    // Selects every row the table shows, which is only the rows the current filter lets through.
    // The bulk actions below act on that selection.
    void SelectAll() {
        Table()->setFocus();
        Table()->selectAll();
    }
    // Adds the item under id, or overwrites the one already there, with SKU S plus id. A category
    // only gets the id appended to its ItemIDs, so tests that use categories call RebuildLinks
    // afterwards.
    void AddItem(const std::string& id, const std::string& name, float price,
                 const std::string& category = {}) {
        MXItem& item = Catalog().Items[id];
        item.ID = id;
        item.SKU = "S" + id;
        item.Name = name;
        item.Price = price;
        if (!category.empty()) Catalog().Categories[category].ItemIDs.push_back(id);
    }
};

TEST_F(ItemTable, SearchIgnoresCaseAndAccentsAndSortsByPrice) {
    // With Currency EUR and Money €, prices show € and two decimals, so 12.25 shows as €12.25 and
    // 3 as €3.00.
    Catalog().Currency = "EUR";
    Catalog().Money = "€";
    AddItem("1", "Crème brûlée", 8.5f);
    AddItem("2", "Creme fraiche", 3);
    AddItem("3", "Bread", 12.25f);
    Catalog().Items["3"].LongDesc = "Made with CRÈME";
    Catalog().RebuildLinks();
    ClickMain("LMDMMButtonItems");
    // Accents do not count in the order either.
    EXPECT_EQ(Column(ItemTableModel::kName),
              QStringList({"Bread", "Crème brûlée", "Creme fraiche"}));
    EXPECT_EQ(Column(ItemTableModel::kPrice), QStringList({"€12.25", "€8.50", "€3.00"}));
    // creme matches all three items: two by name once accents are set aside, and Bread through its
    // LongDesc, Made with CRÈME.
    QTest::keyClicks(Items()->LMDEditSearch, "creme");
    EXPECT_EQ(Column(ItemTableModel::kName).size(), 3);
    // keyClicks appends to the box, so the search is now creme BRU, which only Crème brûlée
    // matches.
    QTest::keyClicks(Items()->LMDEditSearch, " BRU");
    EXPECT_EQ(Column(ItemTableModel::kName), QStringList({"Crème brûlée"}));
    Items()->LMDEditSearch->clear();
    Table()->sortByColumn(ItemTableModel::kPrice, Qt::DescendingOrder);
    // Highest price first gives 12.25, 8.5, 3, which are the items with SKUs S3, S1 and S2.
    EXPECT_EQ(Column(ItemTableModel::kSku), QStringList({"S3", "S1", "S2"}));
}

TEST_F(ItemTable, BulkPriceRiseOnACategoryWithVariantsIsUndoneInOneStep) {
    Catalog().Categories["10"] = {"10", "Tea"};
    Catalog().Categories["20"] = {"20", "Cups"};
    AddItem("1", "Green", 9.99f, "10");
    Catalog().Items["1"].Variants["v1"] = {"v1", "G-50", "50 g", 4.5f, 50};
    AddItem("2", "Black", 10, "10");
    AddItem("3", "Mug", 12, "20");
    Catalog().RebuildLinks();
    // The catalog is marked saved so the price change can be seen to clear the flag.
    Catalog().Saved = true;
    ClickMain("LMDMMButtonItems");
    QComboBox* filter = Items()->ComboBoxCategoryFilter;
    // The Tea filter hides Mug, so the Select All below takes only Black and Green.
    filter->setCurrentIndex(filter->findText("Tea"));
    EXPECT_EQ(Column(ItemTableModel::kName), QStringList({"Black", "Green"}));
    SelectAll();
    // The answer acts as a 5 per cent rise, as the results show. 9.99 × 1.05 = 10.4895 shows as
    // 10.49, the variant's 4.5 becomes 4.725, shown as 4.73, and 10 becomes 10.5. Mug was not
    // selected and keeps 12.
    prompter.AnswerPriceChange(PriceChange{true, 5, true});
    Click(kPageItems, "LMDButtonPrice");
    EXPECT_FLOAT_EQ(Catalog().Items["1"].Price, 10.49f);
    EXPECT_FLOAT_EQ(Catalog().Items["1"].Variants["v1"].Price, 4.73f);
    EXPECT_FLOAT_EQ(Catalog().Items["2"].Price, 10.5f);
    EXPECT_FLOAT_EQ(Catalog().Items["3"].Price, 12);
    EXPECT_FALSE(Catalog().Saved);
    // The count is of items; the variant is not counted separately.
    EXPECT_EQ(Status(), "Prices of 2 items Changed.");

    // A cut that would make a price negative changes nothing and names the first item.
    SelectAll();
    // Green's price is the float nearest 10.49, which is a little under it. A fixed cut of 10.49
    // therefore leaves Green just below zero while Black keeps 0.01, and the whole change is
    // refused.
    prompter.AnswerPriceChange(PriceChange{false, -10.49, true});
    Click(kPageItems, "LMDButtonPrice");
    EXPECT_EQ(prompter.texts().last(),
              "The new price of \"Green\" would be negative or not a "
              "number; no price was changed.");
    EXPECT_FLOAT_EQ(Catalog().Items["2"].Price, 10.5f);

    SelectAll();
    prompter.AnswerChoice(1);  // Cups
    Click(kPageItems, "LMDButtonAddToCategory");
    // The two selected ids are appended after Mug's 3.
    EXPECT_EQ(Catalog().Categories["20"].ItemIDs, (std::vector<std::string>{"1", "2", "3"}));

    // Ctrl+Z takes back the category change, then the price rise; nothing more.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Catalog().Categories["20"].ItemIDs, std::vector<std::string>{"3"});
    EXPECT_FLOAT_EQ(Catalog().Items["1"].Price, 10.49f);
    EXPECT_FALSE(window->MenuUndo->isEnabled());

    SelectAll();
    prompter.Answer(PromptButton::Yes);
    Click(kPageItems, "LMDButtonDelete");
    // Only the two Tea items are selected, so Yes deletes them and Mug stays.
    EXPECT_EQ(prompter.texts().last(), "Are you sure you want to delete 2 items?");
    EXPECT_EQ(Catalog().Items.size(), 1u);
    window->MenuUndo->trigger();
    // One undo restores both items and their places in Tea, in the old order.
    EXPECT_EQ(Catalog().Items.size(), 3u);
    EXPECT_EQ(Catalog().Categories["10"].ItemIDs, (std::vector<std::string>{"1", "2"}));
}

TEST_F(ItemTable, EnterOpensTheEditorAndTheTableKeepsItsPlace) {
    // 300 rows make the table scroll. Names sort from Item 1000 to Item 1299, so row 250 is Item
    // 1250.
    for (int i = 0; i < 300; ++i)
        AddItem(std::to_string(1000 + i), "Item " + std::to_string(1000 + i), 1);
    ClickMain("LMDMMButtonItems");
    const QModelIndex row = Table()->model()->index(250, ItemTableModel::kName);
    Table()->setFocus();
    Table()->setCurrentIndex(row);
    Table()->scrollTo(row);
    const int scrolled = Table()->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    // Return on the current row opens that item on the Item Information page.
    QTest::keyClick(Table(), Qt::Key_Return);
    ASSERT_EQ(Page(), kPageItemInfo);
    EXPECT_EQ(Text(kPageItemInfo, "LMDEditName"), "Item 1250");
    Click(kPageItemInfo, "LMDButtonOK");
    ASSERT_EQ(Page(), kPageItems);
    // After OK, the same item is current again and the scroll bar is back where it was.
    EXPECT_EQ(Table()->currentIndex().data().toString(), "Item 1250");
    EXPECT_EQ(Table()->verticalScrollBar()->value(), scrolled);
}

// Not a goal: prints how long the table takes for a large catalog.
TEST_F(ItemTable, FiltersAndSortsTenThousandItems) {
    // Prices cycle as i % 500 + 0.5, so the highest is 499.5.
    for (int i = 0; i < 10000; ++i)
        AddItem(std::to_string(100000 + i), "Product " + std::to_string(100000 + i),
                float(i % 500) + 0.5f);
    QElapsedTimer clock;
    clock.start();
    ClickMain("LMDMMButtonItems");
    // restart() returns the time since the last start and starts again, so each figure covers one
    // step.
    const qint64 filled = clock.restart();
    // Names run from Product 100000 to Product 109999, and 10999 appears only in 109990 to 109999,
    // which gives ten rows.
    QTest::keyClicks(Items()->LMDEditSearch, "10999");
    EXPECT_EQ(Column(ItemTableModel::kName),
              QStringList({"Product 109990", "Product 109991", "Product 109992", "Product 109993",
                           "Product 109994", "Product 109995", "Product 109996", "Product 109997",
                           "Product 109998", "Product 109999"}));
    const qint64 searched = clock.restart();
    Items()->LMDEditSearch->clear();
    Table()->sortByColumn(ItemTableModel::kPrice, Qt::DescendingOrder);
    // No currency is set here, so the price shows as US $499.50.
    EXPECT_EQ(Table()->model()->index(0, ItemTableModel::kPrice).data().toString(), "US $499.50");
    const qint64 sorted = clock.restart();
    std::cout << "10,000 items: filled in " << filled << " ms, searched in " << searched
              << " ms, sorted by price in " << sorted << " ms\n";
}

}  // namespace
