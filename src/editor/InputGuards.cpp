/*
 * Walks the line edits and combo boxes that exist below a window and attaches a guard to each.
 * Line edits get a handler that rewrites edited text through StorableText and puts the cursor
 * back. Combo boxes get strong focus and one shared event filter that redirects wheel events to
 * the viewport of the nearest enclosing scroll area.
 */
#include "InputGuards.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QWheelEvent>

#include "CatalogText.h"
#include "catalog/CatalogRules.h"

namespace {

// Hands the wheel of an unfocused box to the scroll area around it.
class WheelToPage : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QWidget*>(watched);
        // A focused box and every non-wheel event go on as usual, so only the wheel over an
        // unfocused box is redirected.
        if (event->type() != QEvent::Wheel || !box || box->hasFocus()) return false;
        for (QWidget* up = box->parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
                QCoreApplication::sendEvent(area->viewport(), event);
                break;
            }
        }
        // The event is swallowed even when no scroll area encloses the box, so the unfocused box's
        // choice does not change.
        return true;
    }
};

void KeepOnOneLine(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString storable = FromCatalogText(StorableText(ToCatalogText(text), false));
        if (storable == text) return;
        // Shifts the cursor left by the number of characters StorableText removed: a 10-character
        // text cut to 8 with the cursor at 10 leaves it at 8.
        const int cursor = edit->cursorPosition() - static_cast<int>(text.size() - storable.size());
        edit->setText(storable);
        edit->setCursorPosition(cursor);
    });
}

}  // namespace

void GuardInputs(QWidget* window) {
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        // A combo box's own edit is not catalog text.
        if (!qobject_cast<QComboBox*>(edit->parentWidget())) KeepOnOneLine(edit);
    }
    // One filter serves every combo box; it is parented to the window, so it lives as long as the
    // window does.
    auto* wheel = new WheelToPage(window);
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        box->setFocusPolicy(Qt::StrongFocus);  // the wheel alone does not give the focus
        box->installEventFilter(wheel);
    }
}
