#pragma once

#include <QPlainTextEdit>

// A multi-line field of catalog text. The catalog file stores a line break as a TAB, so a TAB in
// the text would come back as a line break: Tab moves the focus, and what arrives by paste or
// drop is made StorableText (a TAB becomes a blank, other control characters go).
class MemoEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoEdit(const char* objectName, QWidget* parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData* source) override;
};
