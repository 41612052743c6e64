/*
 * Tests the items page and the category page hosted by a PageContext instead of the main window.
 * The context holds the catalog, a scripted prompter, and fields where the test reads the status
 * text, undo availability and refresh count after an action. Each test fills the catalog, adds the
 * page to the context's host, shows it and calls Reload before looking at the page's widgets.
 * DropCategory sends a drag-enter event and then a drop event to the tree's viewport, so the drop
 * handling runs without a real mouse drag.
 */
#include <gtest/gtest.h>

#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "PageContext.h"
#include "catalog/CatalogRules.h"
#include "editor/CategoryTree.h"
#include "editor/ItemTable.h"
#include "editor/TFormCat.h"
#include "editor/TFormItems.h"

namespace {

// The items page hosted alone: it finds the catalog, asks its questions and reports its changes
// through the context.
TEST(StandalonePage, ItemsPageWorksWithoutTheMainWindow) {
    PageContext context;
    for (const char* id : {"1", "2"}) {
        MXItem& item = context.catalog.Items[id];
        item.ID = id;
        item.Name = std::string("Item ") + id;
        item.SKU = id;
    }
    // Saved starts true, so the later expectation of false proves that the delete marked the
    // catalog changed.
    context.catalog.Saved = true;
    auto* page = new TFormItems(context);
    context.host->AddPage(page);
    context.host->show();
    page->Reload();
    ASSERT_EQ(page->TableItems->model()->rowCount(), 2);

    // The delete asks for confirmation; queuing Yes before the click lets it proceed, and texts()
    // shows that exactly that one question came.
    context.prompter.Answer(PromptButton::Yes);
    page->TableItems->selectRow(0);
    QTest::mouseClick(page->LMDButtonDelete, Qt::LeftButton);
    EXPECT_EQ(context.prompter.texts(), QStringList({"Are you sure you want to delete 1 item?"}));
    EXPECT_EQ(context.catalog.Items.size(), 1u);
    EXPECT_FALSE(context.catalog.Saved);
    EXPECT_TRUE(context.undoAvailable);
    EXPECT_EQ(context.status, "1 item Deleted.");
    EXPECT_EQ(context.refreshes, 1);
}

// Drops category `id` on the tree row of `target` (empty: the free space below the rows).
void DropCategory(CategoryTree* tree, const std::string& id, const std::string& target) {
    // Default point: horizontally centred, two pixels above the viewport's bottom edge, below the
    // rows; it is kept when no row has the target id, as with an empty target.
    QPoint at(tree->viewport()->width() / 2, tree->viewport()->height() - 2);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (CategoryTree::RowId(*it) == target) at = tree->visualItemRect(*it).center();
    QMimeData data;
    data.setData(CategoryTree::kMimeType, QByteArray::fromStdString(id));
    // The drop reaches only a view that took the drag's entry.
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &enter);
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &drop);
}

TEST(StandalonePage, CategoryTreeCountsItemsAndMovesByDragRefusingCycles) {
    PageContext context;
    MXCatalog& c = context.catalog;
    for (const char* id : {"1", "2", "3", "4"}) c.Categories[id] = {id, std::string("C") + id};
    // After these two calls C2 hangs under C1 and C3 under C2; giving C2 two item ids makes its
    // Items column read "2".
    ReparentCategory(c, "2", "1");  // C1 > C2 > C3, and C4
    ReparentCategory(c, "3", "2");
    c.Categories["2"].ItemIDs = {"10", "11"};
    c.Saved = true;
    auto* page = new TFormCat(context);
    context.host->AddPage(page);
    context.host->resize(600, 500);
    context.host->show();
    page->Reload();
    CategoryTree* tree = page->TreeCategories;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    const QTreeWidgetItem* second = tree->topLevelItem(0)->child(0);
    EXPECT_EQ(second->text(CategoryTree::kName), "C2");
    EXPECT_EQ(second->text(CategoryTree::kItems), "2");

    struct Case {
        const char* name;
        std::string id, target;
        std::string parentAfter;  // of `id`
        bool saved;
    };
    // The cases run in order on one catalog, each starting from the tree the previous case left. A
    // refused drop (onto itself or onto a descendant) keeps Parent and Saved as they were:
    // dropping 2 on 3 fails because 3 is 2's child, so 2 stays under 1. Dropping 2 on 4 moves it
    // under 4, and dropping 3 on free space makes it top level.
    const Case cases[] = {
        {"onto itself", "1", "1", "", true},     {"onto its grandchild", "1", "3", "", true},
        {"onto its child", "2", "3", "1", true}, {"below another", "2", "4", "4", false},
        {"to the top", "3", "", "", false},
    };
    for (const Case& k : cases) {
        DropCategory(tree, k.id, k.target);
        EXPECT_EQ(c.Categories[k.id].Parent, k.parentAfter) << k.name;
        EXPECT_EQ(c.Saved, k.saved) << k.name;
    }
    // The last case took C3 out from under C2, so C2 ends with no children.
    EXPECT_EQ(c.Categories["4"].Children, std::vector<std::string>({"2"}));
    EXPECT_TRUE(c.Categories["2"].Children.empty());
    EXPECT_EQ(tree->topLevelItemCount(), 3);  // C1, C3 and C4 holding C2
}

}  // namespace
