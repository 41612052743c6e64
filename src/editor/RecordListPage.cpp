/*
 * Builds the row that list pages share: three buttons and a hint that takes the spare width. The
 * row goes into the page's body before the subclass adds its view below it. Each click goes to a
 * pure virtual handler that the subclass supplies. Modify and Remove start hidden until the
 * subclass calls ShowRecordButtons.
 */
#include "RecordListPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

RecordListPage::RecordListPage(const QString& objectName, const QString& title, const QString& hint,
                               QWidget* parent)
    : EditorPage(objectName, title, parent),
      LMDButtonAdd(new QPushButton("Add")),
      LMDButtonModify(new QPushButton("Modify")),
      LMDButtonRemove(new QPushButton("Remove")),
      LabelHint(new QLabel(hint)) {
    LMDButtonAdd->setObjectName("LMDButtonAdd");
    LMDButtonModify->setObjectName("LMDButtonModify");
    LMDButtonRemove->setObjectName("LMDButtonRemove");
    LabelHint->setObjectName("LabelHint");
    LabelHint->setWordWrap(true);

    // One row, so that the page's view below takes the height.
    auto* row = new QHBoxLayout;
    for (QPushButton* button : {LMDButtonAdd, LMDButtonModify, LMDButtonRemove})
        row->addWidget(button);
    row->addSpacing(12);
    // Stretch factor 1 gives the hint all the spare width, so long hints wrap instead of widening
    // the page.
    row->addWidget(LabelHint, 1);
    body()->addLayout(row);

    connect(LMDButtonAdd, &QPushButton::clicked, this, [this] { LMDButtonAddClick(); });
    connect(LMDButtonModify, &QPushButton::clicked, this, [this] { LMDButtonModifyClick(); });
    connect(LMDButtonRemove, &QPushButton::clicked, this, [this] { LMDButtonRemoveClick(); });
    // The page starts as if it had no records; the subclass reveals the buttons once it has filled
    // its view.
    ShowRecordButtons(false);
}

void RecordListPage::ShowRecordButtons(bool visible) {
    LMDButtonModify->setVisible(visible);
    LMDButtonRemove->setVisible(visible);
}
