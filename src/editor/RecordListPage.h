#pragma once

#include "EditorPage.h"

class QLabel;
class QPushButton;

// A page that maintains one kind of record, shown in the page's own view below one row of
// Add, Modify and Remove; Modify and Remove act on the view's current record and show only while
// there are records.
class RecordListPage : public EditorPage {
    Q_OBJECT
public:
    RecordListPage(const QString& objectName, const QString& title, const QString& hint,
                   QWidget* parent = nullptr);

    virtual void LMDButtonAddClick() = 0;
    virtual void LMDButtonModifyClick() = 0;
    virtual void LMDButtonRemoveClick() = 0;

    QPushButton *LMDButtonAdd, *LMDButtonModify, *LMDButtonRemove;
    QLabel* LabelHint;

protected:
    // Shows or hides Modify and Remove.
    void ShowRecordButtons(bool visible);
};
