/*
 * Makes a plain-text edit move the focus on Tab, and passes pasted or dropped text through
 * StorableText with its line breaks kept.
 */
#include "MemoEdit.h"

#include <QMimeData>

#include "CatalogText.h"
#include "catalog/CatalogRules.h"

MemoEdit::MemoEdit(const char* objectName, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(objectName);
    setTabChangesFocus(true);
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    insertPlainText(FromCatalogLines(StorableText(ToCatalogText(source->text()), true)));
}
