/*
 * Drives the editor's category pages through the EditorWindow fixture, using clicks, typing and
 * scripted prompt answers, then checks the page shown, the status line, the tree view rows and the
 * catalog's Categories map. CategoryPages builds categories through the real Add and Modify flow,
 * so the editor makes the parent and child links, and IdOf maps names back to the ids the editor
 * gave them. CategoryPictures adds a catalog folder on disk and compares each stored category
 * picture byte for byte with what the JPEG writer makes from the same source. FitPreview is
 * checked on its own, without a window.
 */
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include "EditorWindowFixture.h"
#include "RunProgram.h"
#include "catalog/MXCatalog.h"
#include "editor/PicturePreview.h"
#include "generator/JpegFile.h"
#include "generator/Picture.h"
#include "generator/PictureFile.h"

namespace fs = std::filesystem;

namespace {

// AddCategory and Modify both start from the main Categories button, so they work from whatever
// page the previous step left open.
class CategoryPages : public EditorWindow {
protected:
    // Adds a category through the editor, below `parent` unless that is empty.
    void AddCategory(const QString& name, const QString& parent = {}) {
        ClickMain("LMDMMButtonCat");
        Click(kPageCategories, "LMDButtonAdd");
        // An ASSERT in a void helper only leaves the helper, so after a failure here the calling
        // test keeps running and its later checks fail too.
        ASSERT_EQ(Page(), kPageCatInfo);
        Type(kPageCatInfo, "LMDCatName", name);
        // The parent is matched by its exact row text, so a nested parent must be given with its
        // indentation, as in "   History".
        if (!parent.isEmpty()) Select(kPageCatInfo, "ListBoxCategory", parent);
        Click(kPageCatInfo, "LMDButtonOK");
    }
    // Opens the editor on an existing category; `row` is its tree text as ViewRows shows it, with
    // three blanks per level, such as "   Fiction" for a child of a root.
    void Modify(const QString& row) {
        ClickMain("LMDMMButtonCat");
        SelectViewRow(kPageCategories, "TreeCategories", row);
        Click(kPageCategories, "LMDButtonModify");
        ASSERT_EQ(Page(), kPageCatInfo);
    }
    // Linear search by Name. It returns an empty id when no name matches, and with duplicate names
    // it returns whichever match the map yields first.
    std::string IdOf(const std::string& name) {
        for (const auto& [id, category] : Catalog().Categories)
            if (category.Name == name) return id;
        return {};
    }
    // Books with the children Fiction and History, each made after Books.
    void BooksTree() {
        // The order of these calls sets the order of Books' Children, which
        // NewCategoriesFormAnIndentedTree checks.
        AddCategory("Books");
        AddCategory("Fiction", "Books");
        AddCategory("History", "Books");
    }
};

TEST_F(CategoryPages, EmptyCatalogOffersOnlyAdd) {
    ClickMain("LMDMMButtonCat");
    EXPECT_EQ(Page(), kPageCategories);
    // With no categories, only Add may be shown, because Modify and Remove would have nothing to
    // act on.
    EXPECT_FALSE(On<QWidget>(kPageCategories, "LMDButtonAdd")->isHidden());
    for (const char* name : {"LMDButtonModify", "LMDButtonRemove"})
        EXPECT_TRUE(On<QWidget>(kPageCategories, name)->isHidden()) << name;
}

TEST_F(CategoryPages, NewCategoriesFormAnIndentedTree) {
    BooksTree();
    // The status names the last category added, and adding leaves the catalog unsaved.
    EXPECT_EQ(Status(), "Category Updated: History");
    EXPECT_EQ(Page(), kPageCategories);
    EXPECT_EQ(window->LabelNumCats->text(), "3");
    EXPECT_FALSE(Catalog().Saved);
    const QStringList tree = {"Books", "   Fiction", "   History"};
    EXPECT_EQ(ViewRows(kPageCategories, "TreeCategories"), tree);
    EXPECT_FALSE(On<QWidget>(kPageCategories, "LMDButtonRemove")->isHidden());
    const MXCategory& books = Catalog().Categories.at(IdOf("Books"));
    // Children keep the order in which the categories were added.
    EXPECT_EQ(books.Children, (std::vector<std::string>{IdOf("Fiction"), IdOf("History")}));
    EXPECT_EQ(Catalog().Categories.at(IdOf("Fiction")).Parent, IdOf("Books"));
}

TEST_F(CategoryPages, EditorNeverOffersTheCategoryOrItsSubtreeAsParent) {
    BooksTree();
    Modify("Books");
    // Books is the only root and every other category is in its subtree, so no parent is offered
    // at all, while ListBoxSubcats lists its direct children without indentation.
    EXPECT_EQ(Rows(kPageCatInfo, "ListBoxCategory"), QStringList());
    EXPECT_EQ(Rows(kPageCatInfo, "ListBoxSubcats"), QStringList({"Fiction", "History"}));
    Modify("   Fiction");
    EXPECT_EQ(On<QLineEdit>(kPageCatInfo, "LMDCatName")->text(), "Fiction");
    // Fiction's list leaves out Fiction itself but keeps its sibling History, which is indented
    // one level under Books.
    EXPECT_EQ(Rows(kPageCatInfo, "ListBoxCategory"), QStringList({"Books", "   History"}));
    EXPECT_EQ(List(kPageCatInfo, "ListBoxCategory")->currentRow(), 0);  // its parent
}

TEST_F(CategoryPages, MovingACategoryUpdatesBothParentsAndKeepsItsItems) {
    BooksTree();
    const std::string fiction = IdOf("Fiction"), history = IdOf("History");
    // The item id is set on the model directly, so the check after the move shows that the editor
    // kept it.
    Catalog().Categories.at(fiction).ItemIDs = {"42"};
    Modify("   Fiction");
    Select(kPageCatInfo, "ListBoxCategory", "   History");
    Click(kPageCatInfo, "LMDButtonOK");
    EXPECT_EQ(Status(), "Category Updated: Fiction");
    const auto& categories = Catalog().Categories;
    EXPECT_EQ(categories.at(IdOf("Books")).Children, std::vector<std::string>{history});
    EXPECT_EQ(categories.at(history).Children, std::vector<std::string>{fiction});
    EXPECT_EQ(categories.at(fiction).Parent, history);
    EXPECT_EQ(categories.at(fiction).ItemIDs, std::vector<std::string>{"42"});
    // Fiction now sits two levels deep, so its row has six leading blanks.
    EXPECT_EQ(ViewRows(kPageCategories, "TreeCategories"),
              QStringList({"Books", "   History", "      Fiction"}));

    // "No Parent?" makes a root even with a parent row selected.
    Modify("      Fiction");
    // The box is set directly rather than clicked, so the parent row that Modify selected stays
    // selected.
    On<QCheckBox>(kPageCatInfo, "LMDCheckBoxNoParent")->setChecked(true);
    Click(kPageCatInfo, "LMDButtonOK");
    // An empty Parent marks a root, and the root is listed after Books at the top level.
    EXPECT_EQ(categories.at(fiction).Parent, "");
    EXPECT_TRUE(categories.at(history).Children.empty());
    EXPECT_EQ(ViewRows(kPageCategories, "TreeCategories"),
              QStringList({"Books", "   History", "Fiction"}));
}

TEST_F(CategoryPages, EditorRefusalsAndCancel) {
    ClickMain("LMDMMButtonCat");
    Click(kPageCategories, "LMDButtonModify");  // hidden, but the handler still guards
    Click(kPageCategories, "LMDButtonAdd");
    // OK with an empty name is refused, and the editor stays open.
    Click(kPageCatInfo, "LMDButtonOK");
    EXPECT_EQ(Page(), kPageCatInfo);
    EXPECT_TRUE(Catalog().Categories.empty());

    Type(kPageCatInfo, "LMDCatName", "  Toys ");
    prompter.Answer(PromptButton::No);
    Click(kPageCatInfo, "LMDButtonCancel");
    EXPECT_EQ(Page(), kPageCatInfo);
    EXPECT_EQ(On<QLineEdit>(kPageCatInfo, "LMDCatName")->text(), "  Toys ");
    prompter.Answer(PromptButton::Yes);
    Click(kPageCatInfo, "LMDButtonCancel");
    EXPECT_EQ(Status(), "Category Changes Ignored");
    EXPECT_EQ(Page(), kPageCategories);
    EXPECT_TRUE(Catalog().Categories.empty());
    // Cancelling a new category changes nothing, so the catalog still counts as saved.
    EXPECT_TRUE(Catalog().Saved);

    AddCategory("  Toys ");
    EXPECT_EQ(Status(), "Category Updated:   Toys ");  // the name as typed
    // The stored name has its surrounding blanks trimmed, while the status still shows the name as
    // typed.
    EXPECT_EQ(Catalog().Categories.begin()->second.Name, "Toys");
    // The prompter records every message in order, and the texts must match exactly; the cancel
    // question appears twice because both Cancel clicks ask it.
    EXPECT_EQ(prompter.texts(), QStringList({"You must select a category to modify.",
                                             "You must supply a catagory name.",
                                             "Are you sure you want to cancel your changes?",
                                             "Are you sure you want to cancel your changes?"}));
}

TEST_F(CategoryPages, OnlyEmptyCategoriesAreRemoved) {
    BooksTree();
    Click(kPageCategories, "LMDButtonRemove");  // nothing selected
    SelectViewRow(kPageCategories, "TreeCategories", "Books");
    Click(kPageCategories, "LMDButtonRemove");  // has sub-categories
    const std::string history = IdOf("History");
    Catalog().Categories.at(history).ItemIDs = {"42"};
    SelectViewRow(kPageCategories, "TreeCategories", "   History");
    Click(kPageCategories, "LMDButtonRemove");  // has an item
    Catalog().Categories.at(history).ItemIDs.clear();
    // Once History is empty, the confirmation is asked, and answering No keeps all three
    // categories.
    prompter.Answer(PromptButton::No);
    Click(kPageCategories, "LMDButtonRemove");
    EXPECT_EQ(Catalog().Categories.size(), 3u);
    prompter.Answer(PromptButton::Yes);
    Click(kPageCategories, "LMDButtonRemove");
    EXPECT_EQ(Status(), "Category Removed.");
    EXPECT_EQ(Catalog().Categories.count(history), 0u);
    // Removing History also takes it out of Books' Children.
    EXPECT_EQ(Catalog().Categories.at(IdOf("Books")).Children,
              std::vector<std::string>{IdOf("Fiction")});
    EXPECT_EQ(window->LabelNumCats->text(), "2");
    EXPECT_EQ(ViewRows(kPageCategories, "TreeCategories"), QStringList({"Books", "   Fiction"}));
    // Only the first three messages are checked; the confirmation questions asked later follow
    // them.
    EXPECT_EQ(prompter.texts().mid(0, 3), QStringList({"You must select a category to remove.",
                                                       "Categories must be empty to be removed.",
                                                       "Categories must be empty to be removed."}));
}

// The picture is scaled to fit 75 by 60 and the result truncated. For example, 200 by 100 becomes
// 75 wide and 100*75/200 = 37.5, truncated to 37; 100 by 200 becomes 60 high and 100*60/200 = 30
// wide; pictures that already fit are left as they are.
TEST(PicturePreviewSize, FitsIntoSeventyFiveBySixtyByTruncation) {
    struct Case {
        int width, height;
        QSize preview;
    } cases[] = {
        {200, 100, {75, 37}}, {100, 200, {30, 60}}, {75, 60, {75, 60}}, {61, 60, {61, 60}}};
    for (const Case& c : cases) EXPECT_EQ(FitPreview(c.width, c.height), c.preview) << c.width;
}

class CategoryPictures : public CategoryPages {
protected:
    // Giving the catalog a folder lets pictures be stored, and the data folder is made in advance
    // so the picture files have somewhere to go.
    void SetUp() override {
        CategoryPages::SetUp();
        Catalog().CatalogFolder = tmp / "Shop";
        fs::create_directories(tmp / "Shop/data");
    }
    // A 200 by 100 BMP file below tmp.
    QString Bmp(const char* name, QColor colour) {
        QImage image(200, 100, QImage::Format_RGB888);
        image.fill(colour);
        const QString path = QString::fromStdString(tmp / name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    // A category's picture is stored as data/c<id>.jpg in the catalog folder.
    std::string PictureFile(const std::string& name) {
        return tmp / ("Shop/data/c" + IdOf(name) + ".jpg");
    }
    // What the JPEG writer makes of the file: the bytes a stored picture must have.
    std::string ExpectedJpeg(const QString& source) {
        Picture picture;
        PictureSize size;
        EXPECT_TRUE(readPicture(source.toStdString(), picture, size, nullptr));
        const std::string path = tmp / "expected.jpg";
        EXPECT_TRUE(writeJpeg(picture, path, nullptr));
        return ReadFileBytes(path);
    }
};

TEST_F(CategoryPictures, ChosenPictureIsWrittenAsJpegOnOk) {
    // A file with an upper-case extension is accepted as well.
    const QString red = Bmp("red.BMP", Qt::red);
    ClickMain("LMDMMButtonCat");
    Click(kPageCategories, "LMDButtonAdd");
    Type(kPageCatInfo, "LMDCatName", "Tea");
    // The path is queued as the answer to the file dialog that the picture Browse button
    // (LMDButtonCat) opens.
    prompter.AnswerPath(red);
    Click(kPageCatInfo, "LMDButtonCat");
    auto* preview = On<QLabel>(kPageCatInfo, "ImageCat");
    EXPECT_FALSE(preview->isHidden());
    // The 200 by 100 picture is previewed at 75 by 37, as FitPreview computes.
    EXPECT_EQ(preview->size(), QSize(75, 37));
    EXPECT_TRUE(fs::is_empty(tmp / "Shop/data"));  // nothing written before OK
    Click(kPageCatInfo, "LMDButtonOK");

    const std::string written = ReadFileBytes(PictureFile("Tea"));
    EXPECT_EQ(written, ExpectedJpeg(red));
    // JFIF header with density unit 0 and density 1:1, then a progressive frame.
    ASSERT_GT(written.size(), 20u);
    EXPECT_EQ(written.substr(0, 4), "\xFF\xD8\xFF\xE0");
    // Offsets 4 and 5 hold the length of the APP0 segment, so the identifier starts at offset 6.
    EXPECT_EQ(written.substr(6, 5), std::string("JFIF\0", 5));
    EXPECT_EQ(written.substr(13, 5), std::string("\0\0\1\0\1", 5));
    EXPECT_NE(written.find("\xFF\xC2"), std::string::npos);

    // OK without Browse leaves the file alone; a new picture replaces it; the remove box
    // deletes it even after a Browse.
    fs::last_write_time(PictureFile("Tea"),
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Moving the time an hour back means an unchanged stamp can only come from the file not being
    // written again, even with a coarse clock.
    const auto stamp = fs::last_write_time(PictureFile("Tea"));
    Modify("Tea");
    EXPECT_EQ(On<QLabel>(kPageCatInfo, "ImageCat")->size(), QSize(75, 37));
    Click(kPageCatInfo, "LMDButtonOK");
    EXPECT_EQ(fs::last_write_time(PictureFile("Tea")), stamp);

    const QString blue = Bmp("blue.bmp", Qt::blue);
    Modify("Tea");
    prompter.AnswerPath(blue);
    Click(kPageCatInfo, "LMDButtonCat");
    Click(kPageCatInfo, "LMDButtonOK");
    EXPECT_EQ(ReadFileBytes(PictureFile("Tea")), ExpectedJpeg(blue));

    Modify("Tea");
    prompter.AnswerPath(red);
    Click(kPageCatInfo, "LMDButtonCat");
    // The remove box wins over the red picture that was just browsed.
    On<QCheckBox>(kPageCatInfo, "LMDCheckBoxRemCat")->setChecked(true);
    Click(kPageCatInfo, "LMDButtonOK");
    EXPECT_FALSE(fs::exists(PictureFile("Tea")));
    EXPECT_EQ(Status(), "Category Updated: Tea");
}

TEST_F(CategoryPictures, PictureNeedsASavedCatalogAndAReadableFile) {
    const QString red = Bmp("red.bmp", Qt::red);
    WriteFileBytes(tmp / "broken.gif", "GIF89a");
    // Without a catalog folder the catalog counts as unsaved, and a picture can't be added.
    Catalog().CatalogFolder.clear();
    ClickMain("LMDMMButtonCat");
    Click(kPageCategories, "LMDButtonAdd");
    Type(kPageCatInfo, "LMDCatName", "Tea");
    // The file holds only the GIF signature, so reading it fails and no preview is shown.
    prompter.AnswerPath(QString::fromStdString(tmp / "broken.gif"));
    Click(kPageCatInfo, "LMDButtonCat");
    EXPECT_TRUE(On<QLabel>(kPageCatInfo, "ImageCat")->isHidden());
    Click(kPageCatInfo, "LMDButtonOK");  // nothing chosen yet: accepted
    EXPECT_EQ(Catalog().Categories.size(), 1u);

    Click(kPageCategories, "LMDButtonAdd");
    Type(kPageCatInfo, "LMDCatName", "Coffee");
    prompter.AnswerPath(red);
    Click(kPageCatInfo, "LMDButtonCat");
    Click(kPageCatInfo, "LMDButtonOK");
    // The refusal keeps the editor open and Coffee is not added.
    EXPECT_EQ(Page(), kPageCatInfo);
    EXPECT_EQ(Catalog().Categories.size(), 1u);
    ASSERT_EQ(prompter.shown().size(), 4u);
    EXPECT_EQ(prompter.shown()[1].caption, "Category Error");  // the reader's complaint
    EXPECT_EQ(prompter.shown()[3].caption, "Category Error");
    EXPECT_EQ(prompter.shown()[3].text, "You must save your catalog before you can add images.");
}

}  // namespace
