#pragma once

#include <string>

#include "Prompter.h"
#include "catalog/MXCatalog.h"

struct ActivityFlags;
class PageHost;
class QString;

// What a page may reach of the main window: the open catalog, the prompter, the other pages, and
// the calls that tell the window the catalog changed. The main window implements it; a test can
// host a page without the main window.
class EditorContext {
public:
    virtual MXCatalog& Catalog() = 0;
    virtual Prompter& Prompts() = 0;
    virtual ActivityFlags& Flags() = 0;
    // Holds Templates/ and Help/.
    virtual const std::string& StartupFolder() const = 0;
    virtual PageHost* Pages() const = 0;
    virtual void ShowPage(int page) = 0;
    // The catalog changed: the store information and the window title follow it.
    virtual void RefreshStoreInfo() = 0;
    virtual void SetStatus(const QString& text) = 0;
    // Edit > Undo takes back the items page's last action.
    virtual void SetUndoAvailable(bool available) = 0;
    // The account server's pages; each does nothing without a network connection.
    virtual void CreateAccountClick() = 0;
    virtual void AdminPagesClick() = 0;
    // Tests the connection with `values` in the background; the outcome shows on the status line.
    virtual void StartConnectionTest(const MXCatalog& values) = 0;

protected:
    ~EditorContext() = default;
};
