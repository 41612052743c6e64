#pragma once

#include <QStringList>

class QAbstractItemView;
class QWidget;

// What the user can change below `root`, as texts: every one-line and multi-line field, check
// box, combo box, list (its rows, and its selection unless it only picks rows for buttons) and
// picture preview. Two equal results mean nothing was changed in between.
QStringList InputValues(const QWidget* root);

// Marks a list whose selection only picks a row for a button, so selecting is no change.
void MarkAsPicker(QAbstractItemView* list);
