/*
 * Builds a TFormMain from MainWindowOptions in a fresh temporary home. The probe answers with a
 * fixed address, opened URLs are collected in `opened`, questions go to the scripted prompter and
 * settings go to a file in that home. Tests reach the pages' controls by page number and object
 * name through On, and TearDown fails the test if the prompter recorded any problem. ViewRows and
 * SelectViewRow use the same indented row text, so a row read with one can be selected with the
 * other.
 */
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "ScriptedPrompter.h"
#include "TempFolder.h"
#include "editor/EditorPage.h"
#include "editor/PageHost.h"
#include "editor/TFormMain.h"

// A main window without a network in a fresh start-up folder, whose questions a script answers;
// the pages' controls are found by page number and object name.
class EditorWindow : public testing::Test {
protected:
    void SetUp() override {
        // The Catalogs folder must exist before the window is built.
        std::filesystem::create_directories(home / "Catalogs");
        MainWindowOptions options;
        options.startupFolder = home.path();
        options.probe = [] { return std::string("0.0.0.0"); };
        options.openUrl = [this](const QUrl& url) { opened << url.toString(); };
        options.prompter = &prompter;
        options.settingsFile = home / "settings.ini";
        window = std::make_unique<TFormMain>(options);
        window->show();
        // Waiting until the window is exposed makes sure the simulated mouse clicks reach widgets
        // that are actually shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { EXPECT_EQ(prompter.problems(), QStringList()); }

    template <typename Control>
    Control* On(int page, const char* name) const {
        // findChild searches the whole page recursively. A missing control is reported but still
        // returned as null, so a caller that uses it crashes.
        auto* control = window->Pages()->Page(page)->findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void Click(int page, const char* name) {
        QTest::mouseClick(On<QAbstractButton>(page, name), Qt::LeftButton);
    }
    void ClickMain(const char* name) {
        // Searches the whole window and takes the first button with that object name.
        QTest::mouseClick(window->findChild<QAbstractButton*>(name), Qt::LeftButton);
    }
    // Replaces an edit's text by typing, so its input rules apply.
    void Type(int page, const char* name, const QString& text) {
        QLineEdit* edit = On<QLineEdit>(page, name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    QListWidget* List(int page, const char* name) { return On<QListWidget>(page, name); }
    QStringList Rows(int page, const char* name) {
        QStringList rows;
        QListWidget* list = List(page, name);
        for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
        return rows;
    }
    void Select(int page, const char* list, const QString& text) {
        // The match must be exact, including leading blanks.
        const auto found = List(page, list)->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        List(page, list)->setCurrentItem(found.first());
    }
    // The rows of a table or tree view as shown, their `column`, each row below another indented
    // by three blanks per level.
    QStringList ViewRows(int page, const char* name, int column = 0) {
        QStringList rows;
        const QAbstractItemModel* model = On<QAbstractItemView>(page, name)->model();
        std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent,
                                                                int depth) {
            // Children in a tree hang off column 0, so the walk recurses through column 0 while
            // the text shown comes from `column`.
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, column, parent);
                rows << QString(depth * 3, ' ') + index.data().toString();
                walk(model->index(row, 0, parent), depth + 1);
            }
        };
        walk({}, 0);
        return rows;
    }
    // Makes the row that ViewRows shows as `text` the view's current and only selected row.
    void SelectViewRow(int page, const char* name, const QString& text, int column = 0) {
        QAbstractItemView* view = On<QAbstractItemView>(page, name);
        const QAbstractItemModel* model = view->model();
        QModelIndex found;
        std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent,
                                                                int depth) {
            // The walk stops at the first match in depth-first order, so the first of two rows
            // with the same text is the one selected.
            for (int row = 0; row < model->rowCount(parent) && !found.isValid(); ++row) {
                const QModelIndex index = model->index(row, column, parent);
                if (QString(depth * 3, ' ') + index.data().toString() == text) found = index;
                walk(model->index(row, 0, parent), depth + 1);
            }
        };
        walk({}, 0);
        ASSERT_TRUE(found.isValid()) << text.toStdString();
        // ClearAndSelect with Rows selects the whole row alone and also makes it the current one.
        view->selectionModel()->setCurrentIndex(
            found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QString Text(int page, const char* name) const { return On<QLineEdit>(page, name)->text(); }
    QString Status() const { return window->LabelStatus->text(); }
    int Page() const { return window->Pages()->CurrentPage(); }
    MXCatalog& Catalog() { return window->Catalog(); }

    // home is the window's start-up folder, and tmp is a separate folder for files the tests make.
    TempFolder home, tmp;
    ScriptedPrompter prompter;
    QStringList opened;
    std::unique_ptr<TFormMain> window;
};
