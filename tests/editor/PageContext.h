/*
 * Stands in for the editor's main window when pages are tested alone: it hands pages a catalog, a
 * scripted prompter, activity flags, the startup folder and a page host. What the pages report
 * back goes into public fields the tests read: the status text, whether undo is available, and how
 * often store info was refreshed. The create-account, admin-pages and connection-test actions do
 * nothing here.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "ScriptedPrompter.h"
#include "catalog/ActivityFlags.h"
#include "catalog/MXCatalog.h"
#include "editor/EditorContext.h"
#include "editor/PageHost.h"

// Hosts pages without the main window: an open catalog, a scripted prompter, and a record of
// what the pages told the window.
class PageContext : public EditorContext {
public:
    explicit PageContext(std::string startupFolder = {}) : startup_(std::move(startupFolder)) {}
    // Fails the test if the prompter reports any problems when the context is destroyed, so every
    // test that uses it gets this check without asking for it.
    ~PageContext() { EXPECT_EQ(prompter.problems(), QStringList()); }

    MXCatalog& Catalog() override { return catalog; }
    Prompter& Prompts() override { return prompter; }
    ActivityFlags& Flags() override { return flags; }
    const std::string& StartupFolder() const override { return startup_; }
    PageHost* Pages() const override { return host.get(); }
    // This dereferences host, so host must stay set as long as pages can still switch pages.
    void ShowPage(int page) override { host->ShowPage(page); }
    void RefreshStoreInfo() override { ++refreshes; }
    void SetStatus(const QString& text) override { status = text; }
    void SetUndoAvailable(bool available) override { undoAvailable = available; }
    void CreateAccountClick() override {}
    void AdminPagesClick() override {}
    void StartConnectionTest(const MXCatalog&) override {}

    MXCatalog catalog;
    ScriptedPrompter prompter;
    ActivityFlags flags;
    std::unique_ptr<PageHost> host = std::make_unique<PageHost>();
    QString status;
    int refreshes = 0;
    bool undoAvailable = false;

private:
    std::string startup_;
};
