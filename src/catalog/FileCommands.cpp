/*
 * Runs the File menu's commands over one owned MXCatalog, asking the host before unsaved changes
 * are lost and reporting each outcome on its status line. New, Open and Close first resolve
 * unsaved changes, then replace the catalog. Save falls back to SaveAs while no folder is set, and
 * both end in SaveIntoFolder. The enabled flags are reset on replacement, and RefreshMenu turns
 * Save on again when the catalog has unsaved changes.
 */
#include "FileCommands.h"

#include "FileHelpers.h"

CatalogFileCommands::CatalogFileCommands(FileCommandHost& host, ActivityFlags& flags,
                                         std::string startupFolder)
    : host_(host),
      flags_(flags),
      startupFolder_(std::move(startupFolder)),
      catalog_(std::make_unique<MXCatalog>()) {}

bool CatalogFileCommands::ResolveUnsavedChanges() {
    if (catalog_->Saved) return true;
    // On Yes the save can still not happen (the folder chooser is cancelled or saving fails), so
    // the catalog's Saved state decides whether the command goes on.
    switch (host_.AskSaveChanges()) {
        case SaveChangesAnswer::Cancel:
            return false;
        case SaveChangesAnswer::No:
            return true;
        case SaveChangesAnswer::Yes:
            Save();
            return catalog_->Saved;
    }
    // Reached only for a value outside the enum, which is treated as Cancel.
    return false;
}

void CatalogFileCommands::Start() {
    catalog_ = std::make_unique<MXCatalog>();
    EnableAfterReplace();
    host_.ShowStatus("New Catalog.");
}

void CatalogFileCommands::EnableAfterReplace() {
    closeEnabled_ = true;
    // Save stays off until RefreshMenu sees unsaved changes.
    saveEnabled_ = false;
    saveAsEnabled_ = true;
}

void CatalogFileCommands::New() {
    if (flags_.Busy() || !ResolveUnsavedChanges()) return;
    catalog_ = std::make_unique<MXCatalog>();
    EnableAfterReplace();
    host_.ShowStatus("New Catalog.");
    host_.DocumentReplaced();
}

void CatalogFileCommands::Open() {
    if (flags_.Busy() || !ResolveUnsavedChanges()) return;
    std::optional<std::string> folder = host_.ChooseFolder("Load Catalog...", false);
    if (folder) LoadFolder(*folder);
}

void CatalogFileCommands::OpenFolder(const std::string& folder) {
    if (flags_.Busy() || !ResolveUnsavedChanges()) return;
    LoadFolder(folder);
}

void CatalogFileCommands::LoadFolder(const std::string& folder) {
    // The catalog is replaced before loading, so after a failure the fresh catalog with this
    // folder stays open, and the menu states are left as they were.
    catalog_ = std::make_unique<MXCatalog>();
    catalog_->CatalogFolder = folder;
    if (catalog_->Load(startupFolder_)) {
        EnableAfterReplace();
        host_.ShowStatus("Catalog Loaded.");
        host_.DocumentReplaced();
    } else {
        host_.ShowStatus("Catalog Load Failed.");
    }
}

void CatalogFileCommands::Save() {
    if (flags_.Busy()) return;
    if (catalog_->CatalogFolder.empty()) {
        SaveAs();
        return;
    }
    SaveIntoFolder();
}

void CatalogFileCommands::SaveIntoFolder() {
    // Declining to overwrite changes made on disk since opening leaves the catalog unsaved.
    if (catalog_->InfoChangedOnDisk() && !host_.AskOverwriteOtherChanges()) {
        host_.ShowStatus("Catalog NOT Saved.");
        return;
    }
    if (catalog_->Save([this](const std::string& line) { host_.ShowStatus(line); })) {
        host_.ShowStatus("Catalog Saved.");
        saveEnabled_ = false;
    } else {
        host_.ShowStatus("Catalog Save Failed.");
    }
}

void CatalogFileCommands::SaveAs() {
    if (flags_.Busy()) return;
    std::optional<std::string> folder = host_.ChooseFolder("Save Catalog...", true);
    if (!folder) return;
    MXCatalog& c = *catalog_;
    // The old folder is kept so it can be restored when overwriting is declined or clearing fails.
    c.PreviousFolder = c.CatalogFolder;
    c.CatalogFolder = *folder;
    if (IsCatalogFolder(c.CatalogFolder)) {
        if (!host_.AskOverwriteCatalog()) {
            c.CatalogFolder = c.PreviousFolder;
            return;
        }
        // Saving over its own folder needs no clearing and is skipped when nothing changed; a
        // different existing catalog folder is emptied first.
        if (SameFolder(c.CatalogFolder, c.PreviousFolder)) {
            if (c.Saved) {
                host_.ShowStatus("Catalog Already Saved.");
                return;
            }
        } else if (!c.ClearFolderContents()) {
            host_.ShowStatus("ERROR: Catalog NOT Saved.");
            c.CatalogFolder = c.PreviousFolder;
            return;
        }
    }
    SaveIntoFolder();
}

bool CatalogFileCommands::Exit() {
    // While busy, clearing both flags asks the work to stop, and false keeps the program running.
    if (flags_.Busy()) {
        flags_.Running = false;
        flags_.Uploading = false;
        return false;
    }
    return ResolveUnsavedChanges();
}

void CatalogFileCommands::RefreshMenu() {
    if (catalog_ && !catalog_->Saved) saveEnabled_ = true;
}
