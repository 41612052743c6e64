#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QLineEdit;

enum class NumberKind {
    Decimal,  // an optional minus, up to 9 digits, a point and up to 6 decimals; a comma is a point
    Whole,    // an optional minus and up to 9 digits
    Count,    // up to 9 digits
};

// Makes `edit` accept only numbers of `kind`, which always fit the number they are stored in, and
// sizes it with FitNumberWidth. A refused key or paste shows RefusedNumberText beside the field.
void AcceptOnlyNumbers(QLineEdit* edit, NumberKind kind);
// Makes `edit` exactly as wide as the largest number of `kind` needs, so that no layout stretches
// it across a wide window.
void FitNumberWidth(QLineEdit* edit, NumberKind kind);
// The widest text a number of `kind` can have ("-999999999.999999" for a decimal).
QString LargestNumberText(NumberKind kind);
QString RefusedNumberText(NumberKind kind);

// One-line edits that accept only decimal or whole numbers. They may still be left empty or hold
// a lone sign or point, so their text is read with ReadDecimal or ReadWhole.
QLineEdit* NewDecimalEdit(const char* objectName);
QLineEdit* NewWholeEdit(const char* objectName);

// A decimal as the edits show it: two decimals and a point ("%.2f").
QString ShowDecimal(float value);

// The number a decimal or whole-number edit holds; nothing when its text is not one.
std::optional<float> ReadDecimal(const QString& text);
std::optional<int32_t> ReadWhole(const QString& text);
