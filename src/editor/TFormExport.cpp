/*
 * Lays out the export page and offers display methods that other code calls as generation runs;
 * the page's own buttons are public and are not connected here. The output row (folder label and
 * Open in Browser button) lives in output_. ShowOutput shows it, and HideOutput hides it and also
 * clears the problems. OutputFolder reads the label back, which lets ShowCatalogFolder hide a
 * store generated in a different folder. The progress line and the problem list each hide whenever
 * their text or list is empty.
 */
#include "TFormExport.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "CatalogText.h"
#include "generator/GenerationState.h"

TFormExport::TFormExport(QWidget* parent)
    : EditorPage("FormExport", "Export", parent),
      LMDButtonGenerate(new QPushButton("Generate")),
      LMDButtonUpload(new QPushButton("Upload")),
      LMDButtonPublish(new QPushButton("Publish")),
      LabelProgress(new QLabel),
      LabelOutput(new QLabel),
      LabelFolder(new QLabel),
      LMDButtonBrowser(new QPushButton("Open in Browser")),
      LabelProblems(new QLabel),
      ListBoxProblems(new QListWidget),
      output_(new QWidget) {
    LMDButtonGenerate->setObjectName("LMDButtonGenerate");
    LMDButtonGenerate->setToolTip("Create the HTML pages of your Catalog!");
    LMDButtonUpload->setObjectName("LMDButtonUpload");
    LMDButtonUpload->setToolTip("Send your catalog pages to your web server");
    LMDButtonPublish->setObjectName("LMDButtonPublish");
    LMDButtonPublish->setToolTip("Generate what changed and send it to your web server");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LMDButtonGenerate);
    buttons->addWidget(LMDButtonUpload);
    buttons->addWidget(LMDButtonPublish);
    // The stretch keeps the three buttons packed to the left.
    buttons->addStretch(1);
    body()->addLayout(buttons);
    // A line of its own, so the counts never cover the text below.
    LabelProgress->setObjectName("LabelProgress");
    LabelProgress->setWordWrap(true);
    LabelProgress->hide();
    body()->addWidget(LabelProgress);

    auto* text = new QLabel(
        "Using the buttons above, you can generate your catalog and then upload it to your web "
        "server via FTP.\n\n"
        "The 'Generate' button uses the settings you have selected and the data you have entered "
        "to create all the HTML pages for your online store.\n\n"
        "The 'Upload' button sends the most recently generated version of your catalog to your "
        "online account. You must first set your FTP server and account information in this "
        "catalog's General Properties.\n\n"
        "The 'Publish' button does both: it generates your catalog when it changed since the last "
        "generation, then uploads it.");
    text->setWordWrap(true);
    body()->addWidget(text);

    LabelFolder->setObjectName("LabelFolder");
    // The folder path can be selected with the mouse, so it can be copied.
    LabelFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelFolder->setWordWrap(true);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel("Catalog folder:"));
    folderRow->addWidget(LabelFolder, 1);
    body()->addLayout(folderRow);

    LabelOutput->setObjectName("LabelOutput");
    LabelOutput->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelOutput->setWordWrap(true);
    LMDButtonBrowser->setObjectName("LMDButtonBrowser");
    LMDButtonBrowser->setToolTip("Look at the generated store in your web browser");
    auto* row = new QHBoxLayout(output_);
    // Zero margins line the output row up with the body's other rows.
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("Generated store:"));
    row->addWidget(LabelOutput, 1);
    row->addWidget(LMDButtonBrowser);
    // Stays hidden until ShowOutput reports a generated folder.
    output_->hide();
    body()->addWidget(output_);

    LabelProblems->setObjectName("LabelProblems");
    ListBoxProblems->setObjectName("ListBoxProblems");
    ListBoxProblems->setToolTip("Click a problem to copy it");
    body()->addWidget(LabelProblems);
    body()->addWidget(ListBoxProblems);
    // A click copies that problem's full text to the system clipboard.
    connect(ListBoxProblems, &QListWidget::itemClicked, this,
            [](QListWidgetItem* row) { QApplication::clipboard()->setText(row->text()); });
    // Starting with an empty list hides both the problem caption and the list.
    ShowProblems({});
}

void TFormExport::ShowProgress(const QString& counts) {
    LabelProgress->setText(counts);
    LabelProgress->setVisible(!counts.isEmpty());
}

void TFormExport::ShowProblems(const QStringList& problems) {
    ListBoxProblems->clear();
    ListBoxProblems->addItems(problems);
    // The caption is problemCount's wording for the number of problems, plus a colon. It is set
    // even for zero problems but is then hidden.
    LabelProblems->setText(FromCatalogText(problemCount(size_t(problems.size()))) + ":");
    LabelProblems->setVisible(!problems.isEmpty());
    ListBoxProblems->setVisible(!problems.isEmpty());
}

void TFormExport::ShowOutput(const QString& folder) {
    LabelOutput->setText(folder);
    output_->show();
}

void TFormExport::HideOutput() {
    // The problems belonged to the store being hidden, so they are cleared with it.
    ShowProblems({});
    output_->hide();
    // An empty label makes OutputFolder empty, which ShowCatalogFolder reads as no store shown.
    LabelOutput->clear();
}

QString TFormExport::OutputFolder() const {
    return LabelOutput->text();
}

// For a catalog in /a, a store shown from /a/output stays. After Save As to /b, /a/output no
// longer matches /b/output, so HideOutput clears it. With no output shown, nothing is hidden.
void TFormExport::ShowCatalogFolder(const QString& folder) {
    LabelFolder->setText(folder.isEmpty() ? "(not saved yet)" : folder);
    // After Save As the store shown was generated in the old folder.
    if (!OutputFolder().isEmpty() && OutputFolder() != folder + "/output") HideOutput();
}
