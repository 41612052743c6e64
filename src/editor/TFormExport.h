#pragma once

#include "EditorPage.h"

class QLabel;
class QListWidget;
class QPushButton;

// Page 4: the Generate, Upload and Publish buttons. The main window carries out the commands.
class TFormExport : public EditorPage {
    Q_OBJECT
public:
    explicit TFormExport(QWidget* parent = nullptr);

    // After a generation: the output folder's path and the Open in Browser button.
    void ShowOutput(const QString& folder);
    // Another catalog is open: its store has not been generated in this run.
    void HideOutput();
    QString OutputFolder() const;
    // The open catalog's folder (empty: not saved yet); a store shown from another folder hides.
    void ShowCatalogFolder(const QString& folder);
    // The counts of a generation run in progress; empty hides them.
    void ShowProgress(const QString& counts);
    // After a run that did not finish: each problem with its file and line, and their count;
    // clicking one copies it. Empty: the list hides.
    void ShowProblems(const QStringList& problems);

    QPushButton* LMDButtonGenerate;
    QPushButton* LMDButtonUpload;
    QPushButton* LMDButtonPublish;
    QLabel* LabelProgress;
    QLabel* LabelOutput;
    QLabel* LabelFolder;
    QPushButton* LMDButtonBrowser;
    QLabel* LabelProblems;
    QListWidget* ListBoxProblems;

private:
    QWidget* output_;
};
