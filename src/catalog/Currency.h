#pragma once

#include <string_view>

// Currencies by their ISO 4217 codes, as ICU knows them.

// True for a code in current use ("USD", "EUR"); false for an unknown, withdrawn or lower-case
// code.
bool IsCurrentCurrencyCode(std::string_view code);

// The digits after the decimal point of the currency's minor unit (2 for USD, 0 for JPY); -1 for
// a code that is not current.
int CurrencyFractionDigits(std::string_view code);
