#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "EditorContext.h"
#include "QtUploadHost.h"
#include "RecentCatalogs.h"
#include "catalog/FileCommands.h"
#include "generator/GenerationHost.h"
#include "generator/GenerationState.h"
#include "publish/NetworkProbe.h"
#include "vendorlink/VendorServer.h"

class EditorPage;
class ItemSpreadsheetMenu;
class PageHost;
class Prompter;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
struct UploadOptions;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;
class QToolButton;
class QUrl;
class QVBoxLayout;
class TFormExport;
class TFormItems;
class TGenThread;
struct VendorNotes;

// The vendor's account-administration server (create an account, the admin pages).
inline constexpr const char kAccountServer[] = "https://secure.zelmokrant.example";

// What the main window is given besides the start-up folder. Tests replace the network probe,
// the browser and the prompter.
struct MainWindowOptions {
    std::string startupFolder;  // holds Templates/ and Help/; ./Catalogs below it becomes current
    NetworkProbe probe = LocalIpAddress;
    std::string vendorServerUrl = VendorServerUrl();
    std::string accountServerUrl = kAccountServer;
    std::function<void(const QUrl&)> openUrl;  // empty: the desktop's default handler
    // Opens the generated store; false when no browser could be started. Empty: the desktop's
    // default browser.
    std::function<bool(const QUrl&)> openInBrowser;
    Prompter* prompter = nullptr;  // empty: message boxes and file dialogs
    std::string settingsFile;      // the program's settings as an INI file; empty: the user's
};

// The main window: owns the open catalog and its File commands, hosts the pages one at a time,
// shows the store information and the status line, and runs the generation and the upload with
// their cancel buttons.
class TFormMain : public QWidget,
                  public EditorContext,
                  private FileCommandHost,
                  private GenerationHost {
    Q_OBJECT
public:
    explicit TFormMain(MainWindowOptions options, QWidget* parent = nullptr);
    ~TFormMain() override;

    // EditorContext
    MXCatalog& Catalog() override { return commands_.Catalog(); }
    Prompter& Prompts() override { return *prompter_; }
    ActivityFlags& Flags() override { return flags_; }
    const std::string& StartupFolder() const override { return commands_.StartupFolder(); }
    PageHost* Pages() const override { return LMDFormDisplay1; }
    void ShowPage(int page) override;
    void RefreshStoreInfo() override;
    void SetStatus(const QString& text) override;
    void SetUndoAvailable(bool available) override;
    void CreateAccountClick() override;
    void AdminPagesClick() override;
    void StartConnectionTest(const MXCatalog& values) override;

    // Every way of leaving the shown page asks this first when it has edits its OK has not stored
    // ("Do you want to keep your changes to this page?"): Yes runs the page's OK and leaves only
    // when its checks pass, No drops the edits, Cancel stays. True when the page may be left.
    bool LeaveCurrentPage();
    void StartNewCatalog();
    // Opens the catalog in `folder` as Open does, asking about unsaved changes first; the
    // command line and a second start name it.
    void OpenCatalog(const std::string& folder);
    TFormItems* ItemsPage() const;

    // Controls, named as the pages and tests know them.
    QToolButton *LMDMMButtonFile, *LMDMMButtonEdit, *LMDMMButtonProperties, *LMDMMButtonGeneral,
        *LMDMMButtonCat, *LMDMMButtonItems, *LMDMMButtonExport, *LMDMMButtonHelp;
    QMenu *PopupMenuFile, *PopupMenuRecent, *PopupMenuEdit, *PopupMenuHelp;
    QAction *MenuNew, *MenuOpen, *MenuClose, *MenuSave, *MenuSaveAs, *MenuImportItems,
        *MenuExportItems, *MenuExportItemsSemicolon, *MenuPublish, *MenuCreateAccount,
        *MenuAdminPages, *MenuExit;
    QAction* MenuUndo;  // the items page's last action on its selection
    QAction *MenuHowToUse, *MenuOnlineHelp, *MenuWebSite, *MenuAbout;
    QLabel* ImageAnim;
    QGroupBox* LMDGroupBoxInfo;
    QLabel* LabelAccountCaption;  // "SITEID:" for the vendor's cart, else "CHECKOUT:"
    QLabel *LabelSITEID, *LabelNumCats, *LabelNumItems, *LabelStore, *LabelTemplate;
    QGroupBox* LMDGroupBoxStatus;
    QLabel* LabelStatus;
    QProgressBar* ProgressBar1;
    QPushButton *LMDButtonCancelUpload, *LMDButtonCancelGeneration;
    QTimer* Timer1;
    PageHost* LMDFormDisplay1;
    TFormExport* FormExport;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildPageButtons(QVBoxLayout* layout);
    void BuildMenus();
    QWidget* BuildSidePanel();
    void RegisterPages();
    void SyncFileMenu();  // also the window title, which marks unsaved changes
    bool WorkRunning() const;
    // New, Open and Close leave the shown page; Save and Save As keep it.
    void RunFileCommand(void (CatalogFileCommands::*command)(), bool leavesPage);

    // The recent catalogs in the File menu and on the start page; a catalog just loaded or saved
    // comes first.
    void RememberCatalog();
    void FillRecent();
    void OpenRecent(const QString& folder);
    void RemoveRecent(const QString& folder);

    void PageButtonClick(int page);
    void ExitClick();
    void OpenWebLink(const std::string& server, const char* path);
    void HowToUseClick();
    void AboutClick();

    void LMDButtonGenerateClick();
    void LMDButtonUploadClick();
    // Generates when the store is not current, then uploads (once the generation succeeded).
    void LMDButtonPublishClick();
    void StartUpload(const UploadOptions& options);
    void LMDButtonCancelUploadClick();
    void LMDButtonCancelGenerationClick();
    void GenerationEnded();
    void OpenInBrowserClick();
    void Timer1Timer();
    void ShowNotes(const VendorNotes& notes);

    // FileCommandHost
    SaveChangesAnswer AskSaveChanges() override;
    bool AskOverwriteCatalog() override;
    bool AskOverwriteOtherChanges() override;
    std::optional<std::string> ChooseFolder(const std::string& title, bool allowNewFolder) override;
    void ShowStatus(const std::string& text) override;
    void DocumentReplaced() override;
    // GenerationHost: runs on this window's thread while the worker waits.
    void statusCall(WorkerChannel& channel) override;

    MainWindowOptions options_;
    std::unique_ptr<Prompter> ownPrompter_;
    Prompter* prompter_;
    ActivityFlags flags_;
    CatalogFileCommands commands_;
    GenerationState generationState_;
    QtUploadHost uploadHost_;
    std::unique_ptr<TGenThread> generation_;
    std::unique_ptr<QThread> generationWatch_;  // ends when the generation's worker has ended
    std::unique_ptr<QThread> uploadWorker_;
    std::unique_ptr<QThread> notesWorker_;
    std::unique_ptr<ItemSpreadsheetMenu> spreadsheet_;
    RecentCatalogs recent_;
    bool exiting_ = false;
    bool publishAfterGeneration_ = false;
    bool destroying_ = false;
};
