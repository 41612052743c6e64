/*
 * Drives the full editor window through the EditorWindow fixture to check behaviour across pages.
 * It covers pasting into memo and line fields, number parsing and refusal tooltips, when Cancel
 * and page changes ask about unconfirmed edits, the title, shortcuts and mnemonics, window sizing
 * and wheel scrolling, and the notice dialog's download button. Each test queues answers on the
 * fixture's scripted prompter before the action that shows a box. It then reads prompter.shown()
 * or texts() to see which boxes came and in which order. The WindowBehaviour helpers open the item
 * editor, press Alt mnemonics, activate the window for keyboard focus and open a saved catalog
 * through File > Open.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <map>

#include "EditorWindowFixture.h"
#include "catalog/MXCatalog.h"
#include "editor/NumberEdit.h"
#include "editor/TFormItemInfo.h"
#include "editor/TFormNotice.h"
#include "editor/TFormVariants.h"
#include "vendorlink/VendorNotes.h"

namespace fs = std::filesystem;

namespace {

class WindowBehaviour : public EditorWindow {
protected:
    // From the items list, Add opens the item info page; the ASSERT only returns from this helper,
    // so the calling test carries on even when it fails.
    void OpenItemEditor() {
        ClickMain("LMDMMButtonItems");
        Click(kPageItems, "LMDButtonAdd");
        ASSERT_EQ(Page(), kPageItemInfo);
    }
    // Alt and a page button's letter: the button shows itself pressed, then clicks.
    void PressAlt(Qt::Key key) {
        QTest::keyClick(window.get(), key, Qt::AltModifier);
        const QList<QToolButton*> buttons = window->findChildren<QToolButton*>();
        // The wait ends once no tool button is held down, meaning the pressed look has been
        // released and the click has run; it gives up after 2000 ms.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return std::none_of(buttons.begin(), buttons.end(),
                                    [](QToolButton* b) { return b->isDown(); });
            },
            2000));
    }
    void Activate() {
        // Focus moves and shortcuts need an active window; qWaitForWindowActive blocks until the
        // platform reports the window active.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // A saved catalog below tmp, opened through File > Open.
    void OpenSavedCatalog(const std::string& storeName) {
        // Saving a fresh catalog gives File > Open a folder to load; the path is queued before the
        // menu triggers because the open chooser reads it.
        MXCatalog c;
        c.CatalogFolder = tmp / "Shop";
        c.StoreName = storeName;
        fs::create_directories(c.CatalogFolder);
        ASSERT_TRUE(c.Save());
        prompter.AnswerPath(QString::fromStdString(c.CatalogFolder));
        window->MenuOpen->trigger();
        ASSERT_EQ(Status(), "Catalog Loaded.");
    }
};

TEST_F(WindowBehaviour, MemosKeepTabsOutSoNoTextTurnsIntoALineBreak) {
    Activate();
    struct Case {
        const char* pageButton;
        int page;
        const char* memo;
    } cases[] = {{"LMDMMButtonGeneral", kPageGeneral, "LMDMemoWelcomeMsg"},
                 {"LMDMMButtonItems", kPageItemInfo, "LMDMemoLDesc"}};
    // The clipboard holds x, TAB, y; the expected "ax y" after the typed "a" shows the pasted TAB
    // became a blank.
    QApplication::clipboard()->setText("x\ty");
    for (const Case& c : cases) {
        if (&c != cases) prompter.Answer(PromptButton::No);  // the edits of the page before go
        ClickMain(c.pageButton);
        if (c.page == kPageItemInfo) OpenItemEditor();
        auto* memo = On<QPlainTextEdit>(c.page, c.memo);
        memo->setFocus();
        QTest::keyClicks(memo, "a");
        // Tab must move focus away instead of inserting a character, which is why the memo still
        // holds only "a" before the paste.
        QTest::keyClick(memo, Qt::Key_Tab);
        EXPECT_FALSE(memo->hasFocus()) << c.memo;
        memo->setFocus();
        memo->paste();
        EXPECT_EQ(memo->toPlainText(), "ax y") << c.memo;
    }
    // One-line fields take a pasted TAB or line break as a blank too.
    QApplication::clipboard()->setText("Mug\tlarge\r\nblue");
    auto* name = On<QLineEdit>(kPageItemInfo, "LMDEditName");
    name->setFocus();
    name->paste();
    // TAB gives one blank, and CR and LF give one each, hence two blanks before "blue".
    EXPECT_EQ(name->text(), "Mug large  blue");
    // Other control characters go, as they do on import.
    QApplication::clipboard()->setText(
        "Te\x01"
        "a\x7f");
    name->clear();
    name->paste();
    EXPECT_EQ(name->text(), "Tea");
}

TEST_F(WindowBehaviour, NumberFieldsTakeACommaAsThePointAndSayWhatTheyRefuse) {
    OpenItemEditor();
    // The refusal tooltip of each number kind; the cases compare the visible tooltip against
    // these.
    const QString decimal = RefusedNumberText(NumberKind::Decimal);
    const QString whole = RefusedNumberText(NumberKind::Whole);
    // Each row gives the field, the typed text, the resulting text and the tooltip. A comma
    // becomes the point; "1,2,3" keeps only the first separator and gives "1.23". Ten price digits
    // are cut to nine, and weight keeps six decimals. A whole-number field drops the comma, so
    // "12,5" becomes "125", and letters leave the field empty.
    struct Case {
        const char* field;
        QString typed, text, message;  // no message: nothing was refused
    } cases[] = {
        {"LMDMaskEditPrice", "26,50", "26.50", ""},
        {"LMDMaskEditPrice", "-0.5", "-0.5", ""},
        {"LMDMaskEditPrice", "twelve", "", decimal},
        {"LMDMaskEditPrice", "1,2,3", "1.23", decimal},
        {"LMDMaskEditPrice", "1234567890", "123456789", decimal},
        {"LMDMaskEditWeight", "0.1234567", "0.123456", decimal},
        {"LMDMaskEditItemCount", "12,5", "125", whole},
        {"LMDMaskEditDefQty", "3", "3", ""},
    };
    for (const Case& c : cases) {
        // Hides the previous case's tooltip and waits until it is gone, otherwise this case could
        // see the old tooltip.
        QToolTip::hideText();  // it fades out
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        Type(kPageItemInfo, c.field, c.typed);
        EXPECT_EQ(Text(kPageItemInfo, c.field), c.text) << c.typed.toStdString();
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.message)
            << c.typed.toStdString();
    }
    Type(kPageItemInfo, "LMDEditSKU", "M1");
    Type(kPageItemInfo, "LMDEditName", "Mug");
    Type(kPageItemInfo, "LMDMaskEditPrice", "26,50");
    Click(kPageItemInfo, "LMDButtonOK");
    ASSERT_EQ(Catalog().Items.size(), 1u);
    // "26,50" is stored as 26.5; DefaultQty is 3 because the last case of the table typed it.
    EXPECT_FLOAT_EQ(Catalog().Items.begin()->second.Price, 26.5f);
    EXPECT_EQ(Catalog().Items.begin()->second.DefaultQty, 3);
}

TEST_F(WindowBehaviour, CancelAsksOnlyWhenSomethingChanged) {
    struct Case {
        const char* pageButton;
        int page;
        const char* field;  // nullptr: nothing is changed
        int returnsTo;
    } cases[] = {
        {"LMDMMButtonGeneral", kPageGeneral, nullptr, kPageProperties},
        {"LMDMMButtonGeneral", kPageGeneral, "LMDEditStName", kPageProperties},
        {"LMDMMButtonItems", kPageItemInfo, nullptr, kPageItems},
        {"LMDMMButtonItems", kPageItemInfo, "LMDEditKeywords", kPageItems},
    };
    for (const Case& c : cases) {
        ClickMain(c.pageButton);
        if (c.page == kPageItemInfo) OpenItemEditor();
        if (c.field) {
            Type(c.page, c.field, "changed");
            prompter.Answer(PromptButton::Yes);
        }
        // Counting records before Cancel: an unchanged page adds none, a changed one exactly one
        // question, which the queued Yes answers so the page is left.
        const size_t asked = prompter.shown().size();
        Click(c.page, "LMDButtonCancel");
        EXPECT_EQ(prompter.shown().size(), asked + (c.field ? 1 : 0)) << c.page;
        EXPECT_EQ(Page(), c.returnsTo);
    }
    // A category picked for the item is a change too; typing back the old text is none.
    ClickMain("LMDMMButtonItems");
    // Adding the category directly gives the item editor's category list one row to pick.
    Catalog().Categories["1"].ID = "1";
    Catalog().Categories["1"].Name = "Cups";
    OpenItemEditor();
    List(kPageItemInfo, "ListBoxCategory")->item(0)->setSelected(true);
    // No keeps the editor open, so the page stays on item info with the selection in place.
    prompter.Answer(PromptButton::No);
    Click(kPageItemInfo, "LMDButtonCancel");
    EXPECT_EQ(Page(), kPageItemInfo);
    List(kPageItemInfo, "ListBoxCategory")->clearSelection();
    // Retyping "0" into the price counts as no change here; with no answer queued, the second
    // Cancel must leave without a question.
    Type(kPageItemInfo, "LMDMaskEditPrice", "0");
    Click(kPageItemInfo, "LMDButtonCancel");
    EXPECT_EQ(Page(), kPageItems);
}

TEST_F(WindowBehaviour, TitleNamesTheStoreAndMarksUnsavedChanges) {
    EXPECT_EQ(window->windowTitle(), "Zelmo Marlix");
    // After the open, the title starts with the store name, followed by an en dash and the program
    // name.
    OpenSavedCatalog("Harbour Tea");
    EXPECT_EQ(window->windowTitle(), "Harbour Tea \u2013 Zelmo Marlix");
    ClickMain("LMDMMButtonGeneral");
    Type(kPageGeneral, "LMDEditStName", "Harbour Teas");
    Click(kPageGeneral, "LMDButtonOK");
    // A leading asterisk marks unsaved changes; saving removes it again.
    EXPECT_EQ(window->windowTitle(), "*Harbour Teas \u2013 Zelmo Marlix");
    window->MenuSave->trigger();
    EXPECT_EQ(Status(), "Catalog Saved.");
    EXPECT_EQ(window->windowTitle(), "Harbour Teas \u2013 Zelmo Marlix");
}

TEST_F(WindowBehaviour, KeysReachTheirCommands) {
    Activate();
    window->Catalog().Saved = false;  // every catalog command asks first
    window->RefreshStoreInfo();
    struct Case {
        QKeySequence keys;
        std::function<void()> answer;
        QString shown;  // the question or chooser that follows, or the page opened
    } cases[] = {
        {QKeySequence("F1"), [] {},
         QUrl::fromLocalFile(QString::fromStdString(home / "Help/index.html")).toString()},
        {QKeySequence("Ctrl+Shift+S"), [this] { prompter.AnswerPath(std::nullopt); },
         "Save Catalog..."},
        {QKeySequence("Ctrl+Q"), [this] { prompter.Answer(PromptButton::Cancel); },
         "Do you want to save your changes?"},
    };
    for (const Case& c : cases) {
        c.answer();
        QTest::keySequence(window.get(), c.keys);
        // Prompter texts and opened locations are joined so one list check serves every case.
        const QStringList seen = prompter.texts() + opened;
        EXPECT_TRUE(seen.contains(c.shown)) << c.keys.toString().toStdString();
    }
    EXPECT_TRUE(window->isVisible());  // Cancel kept the program open

    // Alt+F opens the File menu.
    bool fileMenuShown = false;
    // The timer fires 100 ms later, once the menu has had time to appear, records whether it is
    // visible and closes it.
    QTimer::singleShot(100, [&] {
        fileMenuShown = window->PopupMenuFile->isVisible();
        window->PopupMenuFile->close();
    });
    QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileMenuShown; }, 2000));

    // No discards the unsaved changes, so this Ctrl+Q quits and hides the window.
    prompter.Answer(PromptButton::No);
    QTest::keySequence(window.get(), QKeySequence("Ctrl+Q"));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowBehaviour, EnterIsOkInTheVariantDialog) {
    OpenItemEditor();
    auto* dialog = static_cast<TFormItemInfo*>(window->Pages()->Page(kPageItemInfo))->FormVariants;
    ASSERT_NE(dialog, nullptr);
    // The keystrokes are queued on the event loop so they run after the Add click has opened the
    // dialog; if Return did not close it, done(Rejected) does, so the test cannot hang.
    QTimer::singleShot(0, dialog, [dialog] {
        QTest::keyClicks(dialog->LMDEditSKU, "T1-S");
        QTest::keyClicks(dialog->LMDEditName, "Small");
        QTest::keyClick(dialog->LMDMaskEditPrice, Qt::Key_Return);
        if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    });
    Click(kPageItemInfo, "LMDButtonVadd");
    EXPECT_EQ(Rows(kPageItemInfo, "ListBoxVariants"), QStringList({"Small"}));
}

TEST_F(WindowBehaviour, ItemEditorFitsAt1280By800AndTheWheelScrollsThePage) {
    // The window has a fixed minimum size, no maximum and a normal frame.
    EXPECT_EQ(window->minimumSize(), QSize(840, 560));
    EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint);
    OpenItemEditor();
    auto* area = qobject_cast<QScrollArea*>(window->Pages()->currentWidget());
    ASSERT_NE(area, nullptr);
    window->resize(1280, 800);
    // qWait lets the layout settle after the resize; at 1280 by 800 neither scroll bar has any
    // range.
    QTest::qWait(50);
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);

    // Small, the page scrolls; the wheel over the unfocused combo box scrolls it too.
    window->resize(840, 560);
    QTest::qWait(50);
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
    auto* combo = On<QComboBox>(kPageItemInfo, "ComboBoxQtySel");
    const int choice = combo->currentIndex();
    const QPointF at(combo->width() / 2.0, combo->height() / 2.0);
    // One notch down (-120) over the unfocused combo box must leave its choice unchanged and
    // scroll the page instead.
    QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(combo->currentIndex(), choice);
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
}

TEST_F(WindowBehaviour, DownloadWithNoTemplateSelectedDoesNothing) {
    VendorNotes notes;
    notes.templates = {"Blue Sky", "Classic"};
    QStringList statuses;
    // The callback collects every status text the notice posts, so an empty list proves nothing
    // was reported.
    TFormNotice notice(notes, prompter, home.path(), "http://127.0.0.1:9",
                       [&](const std::string& text) { statuses << QString::fromStdString(text); });
    notice.show();
    // Focus makes a row current without selecting it.
    notice.ListBoxTemplates->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // Nothing is selected, so the click must start no download, leave the button enabled and post
    // no status.
    QTest::mouseClick(notice.LMDButtonDownload, Qt::LeftButton);
    EXPECT_FALSE(notice.Downloading());
    EXPECT_TRUE(notice.LMDButtonDownload->isEnabled());
    EXPECT_EQ(statuses, QStringList());
}

}  // namespace

TEST_F(WindowBehaviour, LeavingAPageWithUnconfirmedEditsAsksFirst) {
    const QString keep = "Do you want to keep your changes to this page?";
    const QString mandatory = "The following fields are mandatory: SKU, Name and Retail Price";
    Activate();
    OpenItemEditor();
    Type(kPageItemInfo, "LMDEditName", "Mug");

    // Cancel stays with the edits; Yes runs OK, whose checks keep the page while they fail.
    prompter.Answer(PromptButton::Cancel);
    // Alt+E leads to another page; Cancel keeps the page and the typed name.
    PressAlt(Qt::Key_E);
    EXPECT_EQ(Page(), kPageItemInfo);
    EXPECT_EQ(Text(kPageItemInfo, "LMDEditName"), "Mug");
    // Yes runs OK; SKU and price are still empty, so the mandatory message shows and the page
    // stays with nothing stored.
    prompter.Answer(PromptButton::Yes);
    PressAlt(Qt::Key_E);
    EXPECT_EQ(Page(), kPageItemInfo);
    EXPECT_TRUE(Catalog().Items.empty());

    // Once the checks pass, Yes stores the item and the page asked for comes.
    Type(kPageItemInfo, "LMDEditSKU", "M1");
    Type(kPageItemInfo, "LMDMaskEditPrice", "4");
    prompter.Answer(PromptButton::Yes);
    PressAlt(Qt::Key_I);
    EXPECT_EQ(Page(), kPageItems);
    ASSERT_EQ(Catalog().Items.size(), 1u);
    EXPECT_EQ(Catalog().Items.begin()->second.Name, "Mug");

    // Ctrl+Q asks about the General page's edits before the catalog's.
    ClickMain("LMDMMButtonGeneral");
    Type(kPageGeneral, "LMDEditStName", "Harbour Tea");
    // The first Yes keeps the General page's edit; the Cancel answers the save question that
    // follows, so the window stays.
    prompter.Answer(PromptButton::Yes);
    prompter.Answer(PromptButton::Cancel);
    QTest::keySequence(window.get(), QKeySequence("Ctrl+Q"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Catalog().StoreName, "Harbour Tea");
    // In order: the question answered Cancel; the one answered Yes followed by the mandatory
    // message; the Yes on Alt+I; and the two questions raised by Ctrl+Q.
    EXPECT_EQ(prompter.texts(), QStringList({keep, keep, mandatory, keep, keep,
                                             "Do you want to save your changes?"}));
}

TEST_F(WindowBehaviour, EveryWayOfLeavingAPageAsksAboutItsEdits) {
    Activate();
    struct Case {
        const char* name;
        std::function<void()> leave;
        PromptButton answer;
        int page;  // where the window is afterwards
    } cases[] = {
        {"Alt+E", [&] { PressAlt(Qt::Key_E); }, PromptButton::No, kPageExport},
        {"page button", [&] { ClickMain("LMDMMButtonItems"); }, PromptButton::No, kPageItems},
        {"File > New", [&] { window->MenuNew->trigger(); }, PromptButton::No, kPageWelcome},
        {"File > Import Items",
         [&] {
             // The import chooser is answered as cancelled, so after the edits are discarded no
             // import happens.
             prompter.AnswerPath(std::nullopt);
             window->MenuImportItems->trigger();
         },
         PromptButton::No, kPageGeneral},
        {"Ctrl+Q", [&] { QTest::keySequence(window.get(), QKeySequence("Ctrl+Q")); },
         PromptButton::Cancel, kPageGeneral},
        {"closing the window", [&] { window->close(); }, PromptButton::Cancel, kPageGeneral},
    };
    // Each case types a store name, queues the answer and then leaves the page. The first new
    // record must be the keep question. No discards the edit and lets navigation go on, while
    // Cancel stays on General. The store name stays empty because no case keeps the edit.
    for (const Case& c : cases) {
        ClickMain("LMDMMButtonGeneral");
        Type(kPageGeneral, "LMDEditStName", "Harbour Tea");
        prompter.Answer(c.answer);
        const size_t asked = prompter.shown().size();
        c.leave();
        ASSERT_GT(prompter.shown().size(), asked) << c.name;
        EXPECT_EQ(prompter.shown()[asked].text, "Do you want to keep your changes to this page?")
            << c.name;
        EXPECT_EQ(Page(), c.page) << c.name;
        EXPECT_EQ(Catalog().StoreName, "") << c.name;
        EXPECT_TRUE(window->isVisible()) << c.name;
        // Clearing the field makes it match the stored empty name again, so the next case starts
        // with no pending edit.
        if (Page() == kPageGeneral) Type(kPageGeneral, "LMDEditStName", "");
    }
}

// Alt and a letter reach one control: no page repeats a letter of its own or of the side panel.
TEST_F(WindowBehaviour, NoPageRepeatsAMnemonic) {
    // Returns the lower-case letter after a single ampersand and skips over "&&"; for "Save &&
    // &Quit" it returns 'q', and it returns a null character when there is none.
    auto letter = [](const QString& text) -> QChar {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '&') continue;
            if (text[i + 1] != '&') return text[i + 1].toLower();
            ++i;  // "&&" is a plain ampersand
        }
        return {};
    };
    // A label's mnemonic counts only when it has a buddy, since only then does Alt and its letter
    // move focus.
    auto collect = [&](QWidget* root, std::map<QChar, QStringList>& owners) {
        for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
            if (QChar c = letter(button->text()); !c.isNull()) owners[c] << button->text();
        for (QLabel* label : root->findChildren<QLabel*>())
            if (QChar c = letter(label->text()); !c.isNull() && label->buddy())
                owners[c] << label->text();
    };
    std::map<QChar, QStringList> panel;
    // Buttons outside the page stack form the side panel, whose letters are added to every page's
    // map.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (!window->Pages()->isAncestorOf(button))
            if (QChar c = letter(button->text()); !c.isNull()) panel[c] << button->text();
    for (int page = 0; page < kPageCount; ++page) {
        std::map<QChar, QStringList> owners = panel;
        collect(window->Pages()->Page(page), owners);
        // Each letter must have exactly one owner among the page's controls and the side panel.
        for (const auto& [c, texts] : owners)
            EXPECT_EQ(texts.size(), 1) << window->Pages()->Page(page)->objectName().toStdString()
                                       << ": " << texts.join(", ").toStdString();
    }
}
