/*
 * Builds number fields as line edits with a validator for each NumberKind, a fixed width fitted to
 * the kind's largest number, and a tooltip that explains refused input. ShowDecimal and
 * ReadDecimal use the point whatever the locale, so a shown value reads back unchanged.
 * ReadDecimal and ReadWhole return nullopt for text that is not a whole number in their format, so
 * callers check each value after editing.
 */
#include "NumberEdit.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <charconv>
#include <cmath>

namespace {

// Takes a decimal comma as the point, so "26,50" is 26.50 wherever the user learnt to type it.
class DecimalValidator : public QRegularExpressionValidator {
public:
    using QRegularExpressionValidator::QRegularExpressionValidator;
    State validate(QString& input, int& pos) const override {
        // The input itself is rewritten, so "26,50" shows as "26.50" while it is typed and the
        // field holds what ReadDecimal expects.
        input.replace(',', '.');
        return QRegularExpressionValidator::validate(input, pos);
    }
};

QLineEdit* NewEdit(const char* objectName, NumberKind kind) {
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    AcceptOnlyNumbers(edit, kind);
    return edit;
}

}  // namespace

QString RefusedNumberText(NumberKind kind) {
    switch (kind) {
        case NumberKind::Decimal:
            return "Please enter a number, such as 26.50 (at most 9 digits before the point and "
                   "6 after it).";
        case NumberKind::Whole:
            return "Please enter a whole number, such as 12 (at most 9 digits).";
        case NumberKind::Count:
            break;
    }
    return "Please enter a number of digits only, such as 32 (at most 9 digits).";
}

QString LargestNumberText(NumberKind kind) {
    switch (kind) {
        case NumberKind::Decimal:
            // The longest text the decimal pattern accepts: a sign, nine digits, the point and six
            // digits.
            return "-999999999.999999";
        case NumberKind::Whole:
            return "-999999999";
        case NumberKind::Count:
            break;
    }
    return "999999999";
}

void FitNumberWidth(QLineEdit* edit, NumberKind kind) {
    // As QLineEdit::sizeHint measures, with the largest number for its text and room for the
    // cursor.
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit);
    const QFontMetrics metrics = edit->fontMetrics();
    const QMargins margins = edit->textMargins() + edit->contentsMargins();
    // The text width is one more digit than the largest number, plus 4 pixels and the edit's text
    // and contents margins; the style then adds its frame to this.
    const int text = metrics.horizontalAdvance(LargestNumberText(kind) + "0") + 4 + margins.left() +
                     margins.right();
    const QSize size = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &frame,
                                                       QSize(text, metrics.height()), edit);
    // With a fixed width, the field neither stretches with the layout nor shrinks below its
    // largest number.
    edit->setFixedWidth(size.width());
}

void AcceptOnlyNumbers(QLineEdit* edit, NumberKind kind) {
    FitNumberWidth(edit, kind);
    QValidator* validator = nullptr;
    switch (kind) {
        case NumberKind::Decimal:
            // Each part of the pattern may be empty, so "-" or an empty field pass the validator;
            // ReadDecimal and ReadWhole still decide whether a number is there.
            validator = new DecimalValidator(QRegularExpression(R"(-?\d{0,9}(\.\d{0,6})?)"), edit);
            break;
        case NumberKind::Whole:
            validator = new QRegularExpressionValidator(QRegularExpression(R"(-?\d{0,9})"), edit);
            break;
        case NumberKind::Count:
            // Count allows no sign, so the minus key is refused and shows the tooltip.
            validator = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), edit);
            break;
    }
    edit->setValidator(validator);
    // A refused key or paste says why at the field instead of vanishing without a word.
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit, kind] {
        // The tip appears just below the field's left edge.
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), RefusedNumberText(kind),
                           edit);
    });
}

QLineEdit* NewDecimalEdit(const char* objectName) {
    return NewEdit(objectName, NumberKind::Decimal);
}

QLineEdit* NewWholeEdit(const char* objectName) {
    return NewEdit(objectName, NumberKind::Whole);
}

QString ShowDecimal(float value) {
    // The value is always shown with two decimals and a point: 26.5 shows as "26.50".
    return QString::asprintf("%.2f", static_cast<double>(value));
}

std::optional<float> ReadDecimal(const QString& text) {
    // Read with the point whatever the user's locale, so a shown value reads back unchanged.
    const QByteArray bytes = text.toLatin1();
    const char* end = bytes.constData() + bytes.size();
    float value = 0;
    // from_chars ignores the locale and skips no blanks, so " 26.5" stops at once; any character
    // that is not Latin-1 becomes '?' and stops the parse.
    const auto [stop, error] = std::from_chars(bytes.constData(), end, value);
    // An empty text, anything left unread such as "26.5x", or an infinite or NaN result such as
    // "inf" gives nullopt.
    if (bytes.isEmpty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int32_t> ReadWhole(const QString& text) {
    bool ok = false;
    // The C locale reads the text independently of the user's settings: "12" reads as 12, while an
    // empty text, a letter or a number beyond int range fails.
    const int value = QLocale::c().toInt(text, &ok);
    if (!ok) return std::nullopt;
    return value;
}
