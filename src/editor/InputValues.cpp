/*
 * Turns every editable widget below a root into one string, in findChildren order, so that two
 * snapshots are equal only when no value differs. Each list becomes its rows, one per line, and
 * each row is prefixed with '+' when selected or '-' otherwise. The property set by MarkAsPicker
 * makes every row of such a list read '-', so selecting in it counts as no change.
 */
#include "InputValues.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "PicturePreview.h"

namespace {

const char kPicker[] = "pickerList";

QString ListValue(const QListWidget* list) {
    QStringList rows;
    const bool picker = list->property(kPicker).toBool();
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        // For example, a selected 'Tea' and an unselected 'Cup' give "+Tea\n-Cup"; in a picker
        // list both rows start with '-'.
        rows << (!picker && item->isSelected() ? "+" : "-") + item->text();
    }
    return rows.join('\n');
}

}  // namespace

QStringList InputValues(const QWidget* root) {
    QStringList values;
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (auto* edit = qobject_cast<const QLineEdit*>(w))
            values << edit->text();
        else if (auto* memo = qobject_cast<const QPlainTextEdit*>(w))
            values << memo->toPlainText();
        else if (auto* button = qobject_cast<const QAbstractButton*>(w);
                 button && button->isCheckable())
            values << QString::number(button->isChecked());
        else if (auto* box = qobject_cast<const QComboBox*>(w))
            values << box->currentText();
        else if (auto* list = qobject_cast<const QListWidget*>(w))
            values << ListValue(list);
        else if (auto* preview = qobject_cast<const PicturePreview*>(w))
            values << QString::number(preview->isVisibleTo(root)) + ":" +
                          QString::number(preview->pixmap().cacheKey());
    }
    return values;
}

void MarkAsPicker(QAbstractItemView* list) {
    list->setProperty(kPicker, true);
}
