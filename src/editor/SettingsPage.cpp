/*
 * Supplies the parts that settings pages share. These are the OK and Cancel buttons, which
 * subclasses place with AddButtons and connect themselves, and a helper for labelled line edits.
 * They also include the two endings, Accepted and CancelChanges, which both return to the
 * properties page through the editor context.
 */
#include "SettingsPage.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "EditorContext.h"
#include "PageHost.h"
#include "Prompter.h"

SettingsPage::SettingsPage(EditorContext& main, const QString& objectName, const QString& title,
                           QWidget* parent)
    : EditorPage(objectName, title, parent),
      LMDButtonOK(new QPushButton("OK")),
      LMDButtonCancel(new QPushButton("Cancel")),
      main_(main) {
    LMDButtonOK->setObjectName("LMDButtonOK");
    LMDButtonCancel->setObjectName("LMDButtonCancel");
}

// Called after the page's fields so that the row sits at the bottom. Without a note, a stretch
// keeps the buttons at the left.
void SettingsPage::AddButtons(const QString& note) {
    auto* row = new QHBoxLayout;
    row->addWidget(LMDButtonOK);
    row->addWidget(LMDButtonCancel);
    if (!note.isEmpty()) {
        auto* text = new QLabel(note);
        text->setWordWrap(true);
        row->addWidget(text, 1);
    } else {
        row->addStretch(1);
    }
    body()->addLayout(row);
}

QLineEdit* SettingsPage::AddEdit(QFormLayout* form, const char* name, const QString& label,
                                 const QString& hint, const QString& prefix) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setToolTip(hint);
    auto* caption = new QLabel(label);
    caption->setToolTip(hint);
    caption->setBuddy(edit);
    if (prefix.isEmpty()) {
        form->addRow(caption, edit);
    } else {
        // With a prefix, the fixed text and the edit share one form row, and the edit takes the
        // spare width; for example, "M" shows before the site ID.
        auto* field = new QHBoxLayout;
        field->addWidget(new QLabel(prefix));
        field->addWidget(edit, 1);
        form->addRow(caption, field);
    }
    return edit;
}

void SettingsPage::Accepted(const QString& status) {
    main_.Catalog().Saved = false;
    main_.SetStatus(status);
    main_.RefreshStoreInfo();
    main_.ShowPage(kPageProperties);
}

void SettingsPage::CancelChanges(const QString& status) {
    // InputsChanged decides whether there is anything to confirm. Unless the answer lets the
    // cancel go on, the status line and the page stay as they are.
    if (!ConfirmCancelChanges(main_.Prompts(), InputsChanged())) return;
    main_.SetStatus(status);
    main_.ShowPage(kPageProperties);
}
