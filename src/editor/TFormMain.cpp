/*
 * Builds the main window: File, Edit and Help menus, a row of page buttons, the store information
 * and status panel, and the page host holding every editor page. File commands go through
 * commands_ (CatalogFileCommands). The window first checks that no generation or upload is running
 * and, for commands that leave the page, that the shown page's edits are settled. Generation,
 * upload, connection tests and the notes fetch each run on their own QThread. They share flags_,
 * which the cancel buttons and the destructor clear to ask them to stop. Work results come back to
 * the window through GenerationEnded, statusCall, the uploadHost_ callbacks and PostToUiThread. A
 * Publish request can start a generation and continue with the upload in GenerationEnded, carried
 * across by publishAfterGeneration_.
 */
#include "TFormMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

#include "CatalogText.h"
#include "EditorPage.h"
#include "InputGuards.h"
#include "ItemSpreadsheetMenu.h"
#include "PageHost.h"
#include "ProgramIcon.h"
#include "QtPrompter.h"
#include "TFormAccount.h"
#include "TFormCat.h"
#include "TFormCatInfo.h"
#include "TFormCustomize.h"
#include "TFormExport.h"
#include "TFormGeneral.h"
#include "TFormItemInfo.h"
#include "TFormItems.h"
#include "TFormNotice.h"
#include "TFormProperties.h"
#include "TFormUploadInfo.h"
#include "TFormWelcome.h"
#include "UiThreadCall.h"
#include "catalog/CheckoutRules.h"
#include "catalog/OutputFingerprint.h"
#include "catalog/StartupFolder.h"
#include "catalog/UnfinishedBuild.h"
#include "catalog/Version.h"
#include "generator/TGenThread.h"
#include "publish/FtpUpload.h"
#include "vendorlink/VendorNotes.h"

namespace {

// Compared with what options_.probe() returns. On a match, web links and the vendor notes fetch
// are skipped.
const char kNoNetwork[] = "0.0.0.0";

// The information panel's rule for long texts: "None" when empty, else at most 15 characters
// followed by "..." when there were more.
QString PanelText(const std::string& text) {
    if (text.empty()) return "None";
    // Counts Unicode code points rather than UTF-16 units, so the cut never splits a surrogate
    // pair.
    const QList<uint> characters = FromCatalogText(text).toUcs4();
    // A text of exactly 15 characters is shown whole; one of 16 becomes the first 15 followed by
    // "...".
    if (characters.size() <= 15) return FromCatalogText(text);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), 15) + "...";
}

bool Alive(const std::unique_ptr<QThread>& thread) {
    // No thread yet and a finished thread both count as not running.
    return thread && !thread->isFinished();
}

QLabel* RedBold(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    return label;
}

}  // namespace

TFormMain::TFormMain(MainWindowOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window),
      options_(std::move(options)),
      ownPrompter_(options_.prompter ? nullptr : std::make_unique<QtPrompter>(this)),
      prompter_(options_.prompter ? options_.prompter : ownPrompter_.get()),
      commands_(*this, flags_, options_.startupFolder),
      uploadHost_(this, {[this](const std::string& text) { ShowStatus(text); },
                         [this](bool visible) {
                             ProgressBar1->setVisible(visible);
                             LMDButtonCancelUpload->setVisible(visible);
                         },
                         [this](const UploadProgress& progress) {
                             ProgressBar1->setValue(QtUploadHost::Percent(progress));
                             ProgressBar1->setFormat(QtUploadHost::Caption(progress));
                         },
                         [this](const std::string& host, const std::string& fingerprint) {
                             return QtUploadHost::AskHostKey(*prompter_, host, fingerprint);
                         },
                         [this](const std::string& host) {
                             if (!QtUploadHost::AskPlainLogin(*prompter_, host)) return false;
                             // Remembered for this server address only.
                             MXCatalog& catalog = commands_.Catalog();
                             // Only an approval for the catalog's own FTPHost is stored, and only
                             // once. A connection test to another host asks again each time.
                             if (catalog.FTPHost == host && catalog.AllowPlain != host) {
                                 catalog.AllowPlain = host;
                                 catalog.Saved = false;
                                 // The catalog is now unsaved, so Save is enabled and the title
                                 // gets its "*".
                                 SyncFileMenu();
                             }
                             return true;
                         }}),
      spreadsheet_(std::make_unique<ItemSpreadsheetMenu>(*this)),
      recent_(FromCatalogText(options_.settingsFile)) {
    // Without caller-supplied openers, links and pages go to the desktop's default handlers.
    if (!options_.openUrl)
        options_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!options_.openInBrowser) options_.openInBrowser = &QDesktopServices::openUrl;
    setObjectName("FormMain");
    setWindowTitle("Zelmo Marlix");
    setWindowIcon(QIcon(ProgramIcon(64)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    BuildMenus();
    BuildPageButtons(layout);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(6, 0, 6, 6);
    middle->addWidget(BuildSidePanel());
    LMDFormDisplay1 = new PageHost;
    LMDFormDisplay1->setFrameShape(QFrame::StyledPanel);
    middle->addWidget(LMDFormDisplay1, 1);
    layout->addLayout(middle, 1);
    setMinimumSize(840, 560);
    resize(1280, 800);

    // Pages come before ShowPage and StartNewCatalog, because those reach LMDFormDisplay1's pages
    // and FormExport through SyncFileMenu. The side panel labels built above must already exist
    // for RefreshStoreInfo.
    RegisterPages();
    GuardInputs(this);
    ShowPage(kPageWelcome);
    // Catalog folders live below ./Catalogs; without that folder the current one stays.
    QDir::setCurrent(FromCatalogText(options_.startupFolder + "/Catalogs"));
    StartNewCatalog();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Timer1Timer stops the timer only when a network is found. Until then the probe is retried
    // every 100 ms.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TFormMain::Timer1Timer);
    Timer1->start();
}

TFormMain::~TFormMain() {
    // Set first so GenerationEnded and ShowNotes, if still queued, do nothing to a window being
    // torn down.
    destroying_ = true;
    Timer1->stop();
    // Clearing both flags is the same as pressing both cancel buttons. The workers are asked to
    // stop before each thread is waited for in turn.
    flags_.Running = false;
    flags_.Uploading = false;
    WaitServingCalls(generationWatch_.get());
    WaitServingCalls(uploadWorker_.get());
    WaitServingCalls(notesWorker_.get());
}

void TFormMain::BuildMenus() {
    PopupMenuFile = new QMenu(this);
    PopupMenuFile->setObjectName("PopupMenuFile");
    auto item = [this](QMenu* menu, const char* name, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        addAction(action);  // keeps its shortcut working while the menu is closed
        return action;
    };
    MenuNew = item(PopupMenuFile, "MenuNew", "&New");
    MenuNew->setShortcut(QKeySequence("Ctrl+N"));
    MenuOpen = item(PopupMenuFile, "MenuOpen", "&Open");
    MenuOpen->setShortcut(QKeySequence("Ctrl+O"));
    PopupMenuRecent = PopupMenuFile->addMenu("Recen&t Catalogs");
    PopupMenuRecent->setObjectName("PopupMenuRecent");
    MenuClose = item(PopupMenuFile, "MenuClose", "&Close");
    PopupMenuFile->addSeparator();
    MenuSave = item(PopupMenuFile, "MenuSave", "&Save");
    MenuSave->setShortcut(QKeySequence("Ctrl+S"));
    MenuSaveAs = item(PopupMenuFile, "MenuSaveAs", "Save &As...");
    MenuSaveAs->setShortcut(QKeySequence("Ctrl+Shift+S"));
    PopupMenuFile->addSeparator();
    MenuImportItems = item(PopupMenuFile, "MenuImportItems", "&Import Items...");
    MenuExportItems = item(PopupMenuFile, "MenuExportItems", "&Export Items...");
    MenuExportItemsSemicolon = item(PopupMenuFile, "MenuExportItemsSemicolon",
                                    "Export Items for European Spreads&heets (;)...");
    PopupMenuFile->addSeparator();
    MenuPublish = item(PopupMenuFile, "MenuPublish", "&Publish");
    PopupMenuFile->addSeparator();
    MenuCreateAccount = item(PopupMenuFile, "MenuCreateAccount", "C&reate an Account");
    MenuAdminPages = item(PopupMenuFile, "MenuAdminPages", "&Go to Admin Pages");
    PopupMenuFile->addSeparator();
    MenuExit = item(PopupMenuFile, "MenuExit", "E&xit");
    MenuExit->setShortcut(QKeySequence("Ctrl+Q"));
    // SyncFileMenu enables these from commands_ once a catalog allows them.
    for (QAction* a : {MenuClose, MenuSave, MenuSaveAs}) a->setEnabled(false);

    PopupMenuEdit = new QMenu(this);
    PopupMenuEdit->setObjectName("PopupMenuEdit");
    MenuUndo = item(PopupMenuEdit, "MenuUndo", "&Undo");
    MenuUndo->setShortcut(QKeySequence::Undo);
    // TFormItems enables Undo through SetUndoAvailable when it holds a snapshot.
    MenuUndo->setEnabled(false);

    PopupMenuHelp = new QMenu(this);
    PopupMenuHelp->setObjectName("PopupMenuHelp");
    MenuHowToUse = item(PopupMenuHelp, "MenuHowToUse", "&How to use Marlix");
    MenuHowToUse->setShortcut(QKeySequence("F1"));
    MenuOnlineHelp = item(PopupMenuHelp, "MenuOnlineHelp", "&Online Help");
    MenuWebSite = item(PopupMenuHelp, "MenuWebSite", "Zelmo Krant &Web Site");
    PopupMenuHelp->addSeparator();
    MenuAbout = item(PopupMenuHelp, "MenuAbout", "&About...");

    connect(MenuNew, &QAction::triggered, this,
            [this] { RunFileCommand(&CatalogFileCommands::New, true); });
    connect(MenuOpen, &QAction::triggered, this,
            [this] { RunFileCommand(&CatalogFileCommands::Open, true); });
    connect(MenuClose, &QAction::triggered, this,
            [this] { RunFileCommand(&CatalogFileCommands::Close, true); });
    connect(MenuSave, &QAction::triggered, this,
            [this] { RunFileCommand(&CatalogFileCommands::Save, false); });
    connect(MenuSaveAs, &QAction::triggered, this,
            [this] { RunFileCommand(&CatalogFileCommands::SaveAs, false); });
    connect(MenuImportItems, &QAction::triggered, this, [this] {
        // Importing replaces items, so it waits for running work to finish and for the page's
        // edits to be settled. Exporting only reads.
        if (!WorkRunning() && LeaveCurrentPage()) spreadsheet_->ImportItemsClick();
    });
    connect(MenuExportItems, &QAction::triggered, this,
            [this] { spreadsheet_->ExportItemsClick(','); });
    connect(MenuExportItemsSemicolon, &QAction::triggered, this,
            [this] { spreadsheet_->ExportItemsClick(';'); });
    connect(MenuPublish, &QAction::triggered, this, &TFormMain::LMDButtonPublishClick);
    connect(MenuCreateAccount, &QAction::triggered, this, &TFormMain::CreateAccountClick);
    connect(MenuAdminPages, &QAction::triggered, this, &TFormMain::AdminPagesClick);
    connect(MenuExit, &QAction::triggered, this, &TFormMain::ExitClick);
    connect(MenuUndo, &QAction::triggered, this, [this] {
        // The items page is shown only when there was a snapshot to restore.
        if (!WorkRunning() && ItemsPage()->UndoBulkAction()) ShowPage(kPageItems);
    });
    connect(MenuHowToUse, &QAction::triggered, this, &TFormMain::HowToUseClick);
    connect(MenuOnlineHelp, &QAction::triggered, this,
            [this] { OpenWebLink(options_.vendorServerUrl, "/marlix/"); });
    connect(MenuWebSite, &QAction::triggered, this,
            [this] { OpenWebLink(options_.vendorServerUrl, "/"); });
    connect(MenuAbout, &QAction::triggered, this, &TFormMain::AboutClick);
}

void TFormMain::BuildPageButtons(QVBoxLayout* layout) {
    auto button = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton;
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setMinimumWidth(90);
        return b;
    };
    // Alt and the underlined letter presses a button; Alt+F, Alt+D and Alt+H open their menus.
    LMDMMButtonFile = button("LMDMMButtonFile", "&File", "File Menu");
    LMDMMButtonEdit = button("LMDMMButtonEdit", "E&dit", "Edit Menu");
    LMDMMButtonProperties = button("LMDMMButtonProperties", "&Properties", "General Properties");
    LMDMMButtonGeneral = button("LMDMMButtonGeneral", "&General", "General Properties");
    LMDMMButtonCat = button("LMDMMButtonCat", "&Categories", "Category Maintenance");
    LMDMMButtonItems = button("LMDMMButtonItems", "&Items", "Item Maintenance");
    LMDMMButtonExport = button("LMDMMButtonExport", "&Export", "Catalog Generator");
    LMDMMButtonHelp = button("LMDMMButtonHelp", "&Help", "Help Me!");
    LMDMMButtonFile->setMenu(PopupMenuFile);
    // InstantPopup opens the menu on any click, not only on the arrow.
    LMDMMButtonFile->setPopupMode(QToolButton::InstantPopup);
    LMDMMButtonEdit->setMenu(PopupMenuEdit);
    LMDMMButtonEdit->setPopupMode(QToolButton::InstantPopup);
    LMDMMButtonHelp->setMenu(PopupMenuHelp);
    LMDMMButtonHelp->setPopupMode(QToolButton::InstantPopup);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 6, 0);
    for (QToolButton* b :
         {LMDMMButtonFile, LMDMMButtonEdit, LMDMMButtonProperties, LMDMMButtonGeneral,
          LMDMMButtonCat, LMDMMButtonItems, LMDMMButtonExport, LMDMMButtonHelp})
        row->addWidget(b);
    row->addStretch(1);
    layout->addLayout(row);

    const std::pair<QToolButton*, int> pages[] = {{LMDMMButtonProperties, kPageProperties},
                                                  {LMDMMButtonGeneral, kPageGeneral},
                                                  {LMDMMButtonCat, kPageCategories},
                                                  {LMDMMButtonItems, kPageItems},
                                                  {LMDMMButtonExport, kPageExport}};
    for (auto [b, page] : pages)
        connect(b, &QToolButton::clicked, this, [this, page = page] { PageButtonClick(page); });
}

QWidget* TFormMain::BuildSidePanel() {
    // At least 250 wide, wider when a caption or value needs it; the status wraps in what is left.
    auto* panel = new QWidget;
    panel->setMinimumWidth(250);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    LMDGroupBoxInfo = new QGroupBox("Store Information");
    LMDGroupBoxInfo->setObjectName("LMDGroupBoxInfo");
    LMDGroupBoxInfo->setToolTip("Look here to see catalog and account information");
    LabelSITEID = RedBold("DEMO", "LabelSITEID");
    LabelNumCats = RedBold("0", "LabelNumCats");
    LabelNumItems = RedBold("0", "LabelNumItems");
    LabelStore = RedBold("None", "LabelStore");
    LabelTemplate = RedBold("None", "LabelTemplate");
    auto* grid = new QGridLayout(LMDGroupBoxInfo);
    LabelSITEID->setWordWrap(true);
    // Ignored width lets the label wrap inside the panel instead of widening it. RefreshStoreInfo
    // sets its minimum width.
    LabelSITEID->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabelAccountCaption = new QLabel("SITEID:");
    LabelAccountCaption->setObjectName("LabelAccountCaption");
    grid->addWidget(LabelAccountCaption, 0, 0, Qt::AlignTop);
    grid->addWidget(LabelSITEID, 0, 1);
    int row = 1;
    // Rows 1 to 4, under the account row 0.
    for (auto [caption, value] : {std::pair{"CATEGORIES:", LabelNumCats},
                                  {"ITEMS:", LabelNumItems},
                                  {"STORE:", LabelStore},
                                  {"TEMPLATE:", LabelTemplate}}) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(value, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    column->addWidget(LMDGroupBoxInfo);

    LMDGroupBoxStatus = new QGroupBox("Zelmo Marlix Status");
    LMDGroupBoxStatus->setObjectName("LMDGroupBoxStatus");
    LMDGroupBoxStatus->setToolTip(
        "Look here to see the status of the last operation you performed on your catalog");
    LabelStatus = new QLabel("New Catalog.");
    LabelStatus->setObjectName("LabelStatus");
    LabelStatus->setWordWrap(true);
    LabelStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = LabelStatus->font();
    bold.setBold(true);
    LabelStatus->setFont(bold);
    LabelStatus->setMinimumHeight(90);
    // Same as the account value: the status wraps to the panel's width instead of stretching it.
    LabelStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    LMDButtonCancelUpload = new QPushButton("Cancel Upload");
    LMDButtonCancelUpload->setObjectName("LMDButtonCancelUpload");
    LMDButtonCancelUpload->setToolTip("Cancel the FTP upload in progress");
    LMDButtonCancelUpload->hide();
    LMDButtonCancelGeneration = new QPushButton("Cancel Generation");
    LMDButtonCancelGeneration->setObjectName("LMDButtonCancelGeneration");
    LMDButtonCancelGeneration->setToolTip("Cancel the catalog generation in progress");
    LMDButtonCancelGeneration->hide();
    auto* status = new QVBoxLayout(LMDGroupBoxStatus);
    status->addWidget(LabelStatus);
    status->addWidget(ProgressBar1);
    status->addWidget(LMDButtonCancelUpload);
    status->addWidget(LMDButtonCancelGeneration);
    column->addWidget(LMDGroupBoxStatus);
    column->addStretch(1);

    ImageAnim = new QLabel;
    ImageAnim->setObjectName("ImageAnim");
    ImageAnim->setPixmap(ProgramIcon(48));
    column->addWidget(ImageAnim, 0, Qt::AlignLeft | Qt::AlignBottom);

    connect(LMDButtonCancelUpload, &QPushButton::clicked, this,
            &TFormMain::LMDButtonCancelUploadClick);
    connect(LMDButtonCancelGeneration, &QPushButton::clicked, this,
            &TFormMain::LMDButtonCancelGenerationClick);
    return panel;
}

void TFormMain::RegisterPages() {
    FormExport = new TFormExport;
    const QString vendor = FromCatalogText(options_.vendorServerUrl);
    // pages[kPageWelcome] is read back from this array, so the entries follow the kPage numbering.
    // FormExport is kept in a member so its buttons can be wired below.
    EditorPage* pages[kPageCount] = {
        new TFormWelcome(vendor, options_.openUrl),
        new TFormGeneral(*this),
        new TFormCat(*this),
        new TFormItems(*this),
        FormExport,
        new TFormProperties(*this),
        new TFormUploadInfo(*this),
        new TFormAccount(*this),
        new TFormCustomize(*this, options_.openUrl),
        new TFormCatInfo(*this),
        new TFormItemInfo(*this),
    };
    for (EditorPage* page : pages) LMDFormDisplay1->AddPage(page);
    auto* welcome = static_cast<TFormWelcome*>(pages[kPageWelcome]);
    connect(welcome, &TFormWelcome::OpenRecent, this, &TFormMain::OpenRecent);
    connect(welcome, &TFormWelcome::RemoveRecent, this, &TFormMain::RemoveRecent);
    // Needs the welcome page registered, since FillRecent passes the list to it.
    FillRecent();
    // The Export page's buttons start work owned by this window, so they are connected here rather
    // than in the page.
    connect(FormExport->LMDButtonGenerate, &QPushButton::clicked, this,
            &TFormMain::LMDButtonGenerateClick);
    connect(FormExport->LMDButtonUpload, &QPushButton::clicked, this,
            &TFormMain::LMDButtonUploadClick);
    connect(FormExport->LMDButtonPublish, &QPushButton::clicked, this,
            &TFormMain::LMDButtonPublishClick);
    connect(FormExport->LMDButtonBrowser, &QPushButton::clicked, this,
            &TFormMain::OpenInBrowserClick);
}

TFormItems* TFormMain::ItemsPage() const {
    return static_cast<TFormItems*>(LMDFormDisplay1->Page(kPageItems));
}

void TFormMain::ShowPage(int page) {
    LMDFormDisplay1->ShowPage(page);
}

bool TFormMain::LeaveCurrentPage() {
    EditorPage* page = LMDFormDisplay1->Page(LMDFormDisplay1->CurrentPage());
    // With no page or nothing unconfirmed, the page can be left without a question.
    if (!page || !page->UnconfirmedEdits()) return true;
    switch (prompter_->Ask("Keep Changes", "Do you want to keep your changes to this page?",
                           {PromptButton::Yes, PromptButton::No, PromptButton::Cancel})) {
        case PromptButton::Yes:
            // The page stays shown if its edits fail to confirm.
            return page->ConfirmEdits();
        case PromptButton::No:
            return true;
        default:
            // Cancel, or closing the prompt, keeps the current page.
            return false;
    }
}

void TFormMain::SetStatus(const QString& text) {
    LabelStatus->setText(text);
}

void TFormMain::SetUndoAvailable(bool available) {
    MenuUndo->setEnabled(available);
}

void TFormMain::RefreshStoreInfo() {
    const MXCatalog& c = commands_.Catalog();
    // The account line shows what the store takes orders with; the vendor cart's demo mode is
    // the only state that warns in red.
    const std::string checkout = CheckoutSummary(c.Checkout, c.CheckoutAccount, c.Currency);
    const bool vendor = checkout.empty();
    LabelAccountCaption->setText(vendor ? "SITEID:" : "CHECKOUT:");
    // A nonempty checkout summary is shown as it is. Otherwise demo mode shows "DEMO", and a
    // SITEID of "1234" shows "M1234".
    LabelSITEID->setText(!vendor      ? FromCatalogText(checkout)
                         : c.DemoMode ? QString("DEMO")
                                      : "M" + FromCatalogText(c.SITEID));
    QPalette palette = LabelSITEID->palette();
    palette.setColor(
        QPalette::WindowText,
        vendor ? QColor(Qt::red) : LMDGroupBoxInfo->palette().color(QPalette::WindowText));
    LabelSITEID->setPalette(palette);
    // The line breaks between words only, so the panel is as wide as its widest word needs.
    int widest = 0;
    // The minimum width is the widest single word, so the label wraps only between words and never
    // cuts one.
    for (const QString& word : LabelSITEID->text().split(' ', Qt::SkipEmptyParts))
        widest = std::max(widest, LabelSITEID->fontMetrics().horizontalAdvance(word));
    LabelSITEID->setMinimumWidth(widest);
    // These links only concern the vendor cart's account, so they are hidden for other checkouts.
    MenuCreateAccount->setVisible(vendor);
    MenuAdminPages->setVisible(vendor);
    LabelNumCats->setText(QString::number(c.Categories.size()));
    LabelNumItems->setText(QString::number(c.Items.size()));
    LabelStore->setText(PanelText(c.StoreName));
    LabelTemplate->setText(PanelText(c.Template));
    commands_.RefreshMenu();
    SyncFileMenu();
}

void TFormMain::StartNewCatalog() {
    commands_.Start();
    SyncFileMenu();
    RefreshStoreInfo();
}

void TFormMain::SyncFileMenu() {
    MenuClose->setEnabled(commands_.CloseEnabled());
    MenuSave->setEnabled(commands_.SaveEnabled());
    MenuSaveAs->setEnabled(commands_.SaveAsEnabled());
    const MXCatalog& c = commands_.Catalog();
    FormExport->ShowCatalogFolder(FromCatalogText(c.CatalogFolder));
    // An unnamed store shows only the program name; any unsaved change adds a leading "*".
    QString title = c.StoreName.empty() ? QString("Zelmo Marlix")
                                        : FromCatalogText(c.StoreName) + " \u2013 Zelmo Marlix";
    setWindowTitle(c.Saved ? title : "*" + title);
}

bool TFormMain::WorkRunning() const {
    // After a cancel the flags are clear while the worker still finishes its page or file.
    return flags_.Busy() || Alive(generationWatch_) || Alive(uploadWorker_);
}

void TFormMain::RunFileCommand(void (CatalogFileCommands::*command)(), bool leavesPage) {
    // leavesPage decides whether the shown page's edits are settled first; running work blocks
    // every file command.
    if (WorkRunning() || (leavesPage && !LeaveCurrentPage())) return;
    (commands_.*command)();
    // Only a save that left the catalog saved adds it to the recent list.
    if (!leavesPage && commands_.Catalog().Saved) RememberCatalog();
    SyncFileMenu();
}

void TFormMain::RememberCatalog() {
    const std::string& folder = commands_.Catalog().CatalogFolder;
    // A new catalog that has never been saved has no folder and is not listed.
    if (folder.empty()) return;
    recent_.Add(FromCatalogText(folder));
    FillRecent();
}

void TFormMain::FillRecent() {
    const QStringList folders = recent_.Folders();
    PopupMenuRecent->clear();
    for (const QString& folder : folders) {
        // A missing folder can only be taken off the list.
        if (RecentCatalogs::Missing(folder)) {
            QMenu* gone = PopupMenuRecent->addMenu(folder + " (missing)");
            connect(gone->addAction("&Remove from list"), &QAction::triggered, this,
                    [this, folder] { RemoveRecent(folder); });
        } else {
            connect(PopupMenuRecent->addAction(folder), &QAction::triggered, this,
                    [this, folder] { OpenRecent(folder); });
        }
    }
    // The menu greys out when the list is empty, and the welcome page gets the same list.
    PopupMenuRecent->setEnabled(!folders.isEmpty());
    static_cast<TFormWelcome*>(LMDFormDisplay1->Page(kPageWelcome))->ShowRecent(folders);
}

void TFormMain::OpenRecent(const QString& folder) {
    OpenCatalog(ToCatalogText(folder));
}

void TFormMain::OpenCatalog(const std::string& folder) {
    if (WorkRunning() || !LeaveCurrentPage()) return;
    commands_.OpenFolder(folder);
    SyncFileMenu();
}

void TFormMain::RemoveRecent(const QString& folder) {
    recent_.Remove(folder);
    FillRecent();
}

void TFormMain::PageButtonClick(int page) {
    if (WorkRunning() || !LeaveCurrentPage()) return;
    // Reload runs before showing, so the page reflects the current catalog. For the items page
    // this also drops its undo snapshot.
    LMDFormDisplay1->Page(page)->Reload();
    ShowPage(page);
}

void TFormMain::ExitClick() {
    close();
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // Every close request takes Exit's path: while work runs it only asks the work to stop;
    // otherwise the shown page's edits come first, then the catalog's.
    if (!exiting_ && ((!flags_.Busy() && !LeaveCurrentPage()) || !commands_.Exit())) {
        event->ignore();
        return;
    }
    // Once accepted, any later close event passes without asking again.
    exiting_ = true;
    event->accept();
}

void TFormMain::OpenWebLink(const std::string& server, const char* path) {
    // HowToUseClick opens a local help file, so it does not go through this check.
    if (options_.probe() == kNoNetwork) return;
    options_.openUrl(QUrl(FromCatalogText(server + path)));
}

void TFormMain::CreateAccountClick() {
    OpenWebLink(options_.accountServerUrl, "/mini/admin/showadmin.cgi?M1000+addenter.ah");
}

void TFormMain::AdminPagesClick() {
    OpenWebLink(options_.accountServerUrl, "/mini/admin/");
}

void TFormMain::HowToUseClick() {
    options_.openUrl(QUrl::fromLocalFile(FromCatalogText(HelpPage(StartupFolder()))));
}

void TFormMain::AboutClick() {
    prompter_->ShowMessage(
        "About Zelmo Marlix",
        QString("Zelmo Marlix\nby Zelmo Krant\n\n"
                "Keeps your store's catalog and makes your online store from it.\n\n"
                "Version %1\n\n%2/")
            .arg(kProgramVersion, FromCatalogText(options_.vendorServerUrl)),
        PromptIcon::Information);
}

void TFormMain::LMDButtonGenerateClick() {
    if (WorkRunning()) return;
    // Cleared before the worker starts, so old counts are not mixed with the new run's.
    FormExport->ShowProgress({});  // the counts of an earlier run
    generation_ =
        std::make_unique<TGenThread>(commands_.Catalog(), StartupFolder(), generationState_, flags_,
                                     static_cast<GenerationHost&>(*this));
    // If the thread fails to start, the output stays offered and no watcher runs.
    // LMDButtonPublishClick then sees no live watcher and drops its publish request.
    if (!generation_->start()) return;
    // The store is being rewritten: it is offered again, and old problems listed, only when
    // this run ends.
    FormExport->HideOutput();
    // The watcher tells when the worker has really ended, also after a cancel.
    generationWatch_.reset(QThread::create([run = generation_.get()] { run->wait(); }));
    // The watcher lives on its own thread, so GenerationEnded is queued to the UI thread when the
    // watcher ends.
    connect(generationWatch_.get(), &QThread::finished, this, &TFormMain::GenerationEnded);
    generationWatch_->start();
}

void TFormMain::LMDButtonUploadClick() {
    if (WorkRunning()) return;
    const MXCatalog& current = commands_.Catalog();
    UploadOptions options{options_.probe, {}};
    // Asked only where the upload would otherwise go ahead; the upload reports the rest, from
    // the same plan, so the keyring is asked once.
    options.plan = PlanUpload(current, options_.probe());
    // The stale-output question is asked only when the plan has no failure, the output is not an
    // unfinished build, and the output does not match the catalog.
    if (options.plan->failure.empty() && !OutputUnfinished(current.CatalogFolder + "/output") &&
        !OutputCurrent(current)) {
        switch (QtUploadHost::AskStaleOutput(*prompter_)) {
            case PromptButton::Generate:
                // Generate starts a plain generation; it does not go on to upload.
                return LMDButtonGenerateClick();
            case PromptButton::UploadAnyway:
                break;
            default:
                return;
        }
    }
    // Every path that reaches here either got the user's answer or already had current output.
    options.force = true;  // asked above, or current
    StartUpload(options);
}

void TFormMain::StartUpload(const UploadOptions& options) {
    // The worker sends from its own copy, so nothing it reads can change under it.
    uploadWorker_.reset(QThread::create([this, catalog = commands_.Catalog(), options] {
        UploadCatalog(catalog, flags_, uploadHost_, options);
    }));
    uploadWorker_->start();
}

void TFormMain::StartConnectionTest(const MXCatalog& values) {
    if (WorkRunning()) return;
    UploadOptions options{options_.probe, {}};
    // Tests with the values passed in, which need not be the catalog as saved.
    uploadWorker_.reset(QThread::create([this, catalog = values, options] {
        TestConnection(catalog, flags_, uploadHost_, options);
    }));
    uploadWorker_->start();
}

void TFormMain::LMDButtonPublishClick() {
    if (WorkRunning()) return;
    const MXCatalog& current = commands_.Catalog();
    if (!current.Saved) {
        switch (AskSaveChanges()) {
            case SaveChangesAnswer::Yes:
                // Saving through RunFileCommand also adds the catalog to the recent list. A save
                // that failed or was cancelled leaves the catalog unsaved and stops the publish.
                RunFileCommand(&CatalogFileCommands::Save, false);
                if (!commands_.Catalog().Saved) return;
                break;
            case SaveChangesAnswer::No:
                break;  // the store is made from the catalog as it is shown
            case SaveChangesAnswer::Cancel:
                return;
        }
    }
    // Output already made from this catalog goes straight to upload.
    if (!OutputNeedsGeneration(commands_.Catalog())) return StartUpload({options_.probe, {}});
    publishAfterGeneration_ = true;
    LMDButtonGenerateClick();
    // If generation did not start, the flag is cleared so a later Generate does not publish.
    if (!Alive(generationWatch_)) publishAfterGeneration_ = false;
}

void TFormMain::LMDButtonCancelUploadClick() {
    flags_.Uploading = false;
}

void TFormMain::LMDButtonCancelGenerationClick() {
    flags_.Running = false;
}

// Only a finished store is offered to the browser; a run that did not finish lists why.
void TFormMain::GenerationEnded() {
    if (destroying_) return;
    const MXCatalog& catalog = commands_.Catalog();
    // Read and cleared together, so the request is used once whatever the outcome.
    const bool publish = std::exchange(publishAfterGeneration_, false);
    if (generationState_.outcome.succeeded()) {
        if (!catalog.CatalogFolder.empty())
            FormExport->ShowOutput(FromCatalogText(catalog.CatalogFolder + "/output"));
        // Publish goes on only with a store made from the catalog as it is now.
        if (publish && !OutputNeedsGeneration(catalog)) StartUpload({options_.probe, {}});
        return;
    }
    FormExport->HideOutput();
    QStringList problems;
    if (generationState_.outcome.templateUnreadable)
        problems << "The template package \"" + FromCatalogText(catalog.Template) +
                        "\" cannot be read: its mxinfo.dat is missing or damaged.";
    // A negative code means the script failed, and the place records where.
    if (generationState_.scriptErrorCode < 0) {
        const ScriptErrorPlace& place = generationState_.scriptErrorPlace;
        QString where = QDir::cleanPath(FromCatalogText(place.templatePath));
        if (place.line > 0) where += QString(", line %1").arg(place.line);
        problems << where + ": " + FromCatalogText(place.message) +
                        (place.record.empty()
                             ? QString(" (on a main page)")
                             : " (on the page of " + FromCatalogText(place.record) + ")");
    }
    // Passes the list even when it is empty, such as after a cancelled run.
    FormExport->ShowProblems(problems);
}

void TFormMain::OpenInBrowserClick() {
    const QString page = FormExport->OutputFolder() + "/index.html";
    // Checks the output folder the Export page shows, not the catalog's current folder.
    if (!QFileInfo::exists(page)) {
        prompter_->ShowMessage(
            "Open in Browser",
            "There is no generated store to open: " + page + " does not exist. Use Generate first.",
            PromptIcon::Error);
        return;
    }
    if (!options_.openInBrowser(QUrl::fromLocalFile(page)))
        prompter_->ShowMessage("Open in Browser",
                               "No web browser could be started to open " + page + ".",
                               PromptIcon::Error);
}

void TFormMain::statusCall(WorkerChannel& channel) {
    CallOnUiThread(this, [&] {
        SetStatus(FromCatalogText(channel.statusText));
        LMDButtonCancelGeneration->setVisible(channel.cancelVisible);
        // The final line, which says how the run ended, leaves up the counts of what was done.
        if (!channel.outcome) FormExport->ShowProgress(FromCatalogText(progressCounts(channel)));
    });
}

void TFormMain::Timer1Timer() {
    // Returns without stopping the timer, so the check repeats until a network is found.
    if (options_.probe() == kNoNetwork) return;
    Timer1->stop();  // the notes are fetched once per start
    notesWorker_.reset(QThread::create([this, url = options_.vendorServerUrl] {
        // Shared so the posted call keeps the notes alive after the worker thread has ended.
        auto notes = std::make_shared<VendorNotes>();
        if (FetchVendorNotes(url, *notes))
            PostToUiThread(this, [this, notes] { ShowNotes(*notes); });
    }));
    notesWorker_->start();
}

void TFormMain::ShowNotes(const VendorNotes& notes) {
    if (destroying_) return;
    TFormNotice window(
        notes, *prompter_, StartupFolder(), options_.vendorServerUrl,
        [this](const std::string& text) { ShowStatus(text); }, this);
    // Runs as a modal dialog. The window is a stack object and is gone when exec returns.
    window.exec();
}

SaveChangesAnswer TFormMain::AskSaveChanges() {
    switch (prompter_->Ask("Save Changes", "Do you want to save your changes?",
                           {PromptButton::Yes, PromptButton::No, PromptButton::Cancel})) {
        case PromptButton::Yes:
            return SaveChangesAnswer::Yes;
        case PromptButton::No:
            return SaveChangesAnswer::No;
        // Cancel and closing the prompt both count as Cancel.
        default:
            return SaveChangesAnswer::Cancel;
    }
}

bool TFormMain::AskOverwriteCatalog() {
    // Only Ok allows the overwrite.
    return prompter_->Ask("Save Changes", "Catalog Exists- Do you want to overwrite it?",
                          {PromptButton::Ok, PromptButton::Cancel}) == PromptButton::Ok;
}

bool TFormMain::AskOverwriteOtherChanges() {
    return prompter_->Ask("Save Changes",
                          "The catalog was changed by another program since it was opened. "
                          "Overwrite those changes?",
                          {PromptButton::Yes, PromptButton::No}) == PromptButton::Yes;
}

std::optional<std::string> TFormMain::ChooseFolder(const std::string& title, bool allowNewFolder) {
    std::optional<QString> folder =
        prompter_->ChooseFolder(FromCatalogText(title), QDir::currentPath(), allowNewFolder);
    // Cancelling the chooser gives nullopt.
    if (!folder) return std::nullopt;
    return ToCatalogText(*folder);
}

void TFormMain::ShowStatus(const std::string& text) {
    SetStatus(FromCatalogText(text));
}

void TFormMain::DocumentReplaced() {
    // The earlier catalog's store must not be offered, so the output view is hidden. The items
    // page refill also drops its undo snapshot.
    FormExport->HideOutput();
    RememberCatalog();
    ItemsPage()->FillItemLists();
    RefreshStoreInfo();
    ShowPage(kPageWelcome);
}
