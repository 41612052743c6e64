/*
 * Shows the vendor's notes text and the offered template names in a frameless, always-on-top
 * dialog, and downloads one selected template on a worker thread. A Download click or a
 * double-click starts a QThread that runs download_.Download, with this window as the download's
 * host. The download calls back AskOkCancel, ShowProgress, HideProgress and ShowStatus from that
 * worker, and each hands its work to this window's thread. downloading_ is set on the click and
 * cleared when the thread's finished signal is handled here. While it is set, done refuses to
 * close the window.
 */
#include "TFormNotice.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "CatalogText.h"
#include "Prompter.h"
#include "UiThreadCall.h"
#include "vendorlink/VendorNotes.h"

// download_ is built with this window as its host; prompter_ and showStatus_ are declared before
// it, so they already exist when it is constructed.
TFormNotice::TFormNotice(const VendorNotes& notes, Prompter& prompter,
                         const std::string& startupFolder, const std::string& vendorServerUrl,
                         std::function<void(const std::string&)> showStatus, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      LabelNotes(new QLabel(FromCatalogText(notes.notesText))),
      ListBoxTemplates(new QListWidget),
      LMDButtonDownload(new QPushButton("Download\nTemplate")),
      ProgressBar1(new QProgressBar),
      LMDButtonClose(new QPushButton("Close")),
      prompter_(prompter),
      showStatus_(std::move(showStatus)),
      download_(*this, startupFolder, vendorServerUrl) {
    setObjectName("FormNotice");
    setWindowTitle("Notes");

    auto* title = new QLabel("Notes");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    LabelNotes->setObjectName("LabelNotes");
    LabelNotes->setWordWrap(true);
    LabelNotes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ListBoxTemplates->setObjectName("ListBoxTemplates");
    for (const std::string& name : notes.templates)
        ListBoxTemplates->addItem(FromCatalogText(name));
    LMDButtonDownload->setObjectName("LMDButtonDownload");
    LMDButtonDownload->setToolTip("Get new catalog templates");
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    // Stays hidden until the download reports its first progress.
    ProgressBar1->hide();
    LMDButtonClose->setObjectName("LMDButtonClose");

    // Without a window frame, a drawn one marks the window's edge.
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(title);
    layout->addWidget(LabelNotes);
    layout->addWidget(new QLabel("Available Templates"));
    auto* row = new QHBoxLayout;
    row->addWidget(ListBoxTemplates, 1);
    row->addWidget(LMDButtonDownload, 0, Qt::AlignTop);
    layout->addLayout(row);
    layout->addWidget(new QLabel("Select a template to download..."));
    layout->addWidget(ProgressBar1);
    layout->addWidget(LMDButtonClose, 0, Qt::AlignRight);
    resize(420, 360);

    connect(LMDButtonDownload, &QPushButton::clicked, this, &TFormNotice::LMDButtonDownloadClick);
    connect(ListBoxTemplates, &QListWidget::itemDoubleClicked, this,
            &TFormNotice::LMDButtonDownloadClick);
    // accept goes through the overridden done, so Close, like Escape, is refused while a download
    // runs.
    connect(LMDButtonClose, &QPushButton::clicked, this, &QDialog::accept);
}

TFormNotice::~TFormNotice() {
    // worker_ is null when no download was ever started.
    WaitServingCalls(worker_.get());
}

bool TFormNotice::Downloading() const {
    // The worker may have finished while its end is still to be handled on this thread.
    return downloading_;
}

void TFormNotice::done(int result) {
    // Covers accept, reject and every other path that closes the dialog.
    if (Downloading()) return;  // the download reports into this window until it ends
    QDialog::done(result);
}

void TFormNotice::LMDButtonDownloadClick() {
    // The current row may be merely focused, not chosen: only a selected row is downloaded.
    const QList<QListWidgetItem*> selected = ListBoxTemplates->selectedItems();
    // An empty selection does nothing, and a click while a download runs starts no second one.
    if (selected.isEmpty() || Downloading()) return;
    // The name is copied into the worker's lambda, so the list item may change while the download
    // runs.
    const std::string name = ToCatalogText(selected.first()->text());
    LMDButtonDownload->setEnabled(false);
    LMDButtonClose->setEnabled(false);
    // Set before the thread starts, so done refuses to close even before the worker has begun.
    downloading_ = true;
    // Any previous thread has already finished, because downloading_ was false, so reset may
    // delete it.
    worker_.reset(QThread::create([this, name] { download_.Download(name); }));
    // finished is emitted on the worker, and the receiver lives on this window's thread, so
    // DownloadEnded runs there.
    connect(worker_.get(), &QThread::finished, this, &TFormNotice::DownloadEnded);
    worker_->start();
}

void TFormNotice::DownloadEnded() {
    downloading_ = false;
    LMDButtonDownload->setEnabled(true);
    LMDButtonClose->setEnabled(true);
}

bool TFormNotice::AskOkCancel(const std::string& caption, const std::string& text) {
    bool ok = false;
    // ok is captured by reference and read after the call, so the answer depends on CallOnUiThread
    // having run the lambda before it returns.
    CallOnUiThread(this, [&] {
        ok = prompter_.Ask(FromCatalogText(caption), FromCatalogText(text),
                           {PromptButton::Ok, PromptButton::Cancel}) == PromptButton::Ok;
    });
    return ok;
}

void TFormNotice::ShowProgress(int percent) {
    CallOnUiThread(this, [&] {
        // Shown on each report, so progress after a HideProgress brings the bar back.
        ProgressBar1->setValue(percent);
        ProgressBar1->show();
    });
}

void TFormNotice::HideProgress() {
    CallOnUiThread(this, [&] { ProgressBar1->hide(); });
}

void TFormNotice::ShowStatus(const std::string& text) {
    CallOnUiThread(this, [&] { showStatus_(text); });
}
