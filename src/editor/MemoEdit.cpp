#include "MemoEdit.h"

#include <QMimeData>

MemoEdit::MemoEdit(const char* objectName, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(objectName);
    setTabChangesFocus(true);
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    QString text = source->text();
    text.replace('\t', ' ');
    insertPlainText(text);
}
