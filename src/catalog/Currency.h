#pragma once

#include <string>
#include <string_view>

// Currencies by their ISO 4217 codes, as ICU knows them.

// True for a code in current use ("USD", "EUR"); false for an unknown, withdrawn or lower-case
// code.
bool IsCurrentCurrencyCode(std::string_view code);

// The digits after the decimal point of the currency's minor unit (2 for USD, 0 for JPY); -1 for
// a code that is not current.
int CurrencyFractionDigits(std::string_view code);

// How the store writes an amount: ICU's pattern for the store's language and currency, taken
// apart so that the generator and the cart script print the very same text.
struct MoneyFormat {
    std::string prefix, suffix;  // with the currency symbol and ICU's own spaces
    std::string group = ",", decimal = ".";
    int digits = 2;              // after the decimal point
    int groupSize = 3;           // 0: no grouping
    int secondaryGroupSize = 3;  // the groups left of the first one (2 in Indian grouping)
    int minimumGrouping = 1;     // digits left of the first group before it is separated
};

// The format of `currency` (ISO 4217; USD when not current) in `language` (a BCP 47 tag; English
// when ICU has no data for it). A non-empty `symbol` replaces ICU's currency symbol in the same
// pattern.
MoneyFormat MoneyFormatFor(std::string_view language, std::string_view currency,
                           std::string_view symbol);

// An amount in minor units (cents for USD, yen for JPY), as `format` writes it.
std::string FormatMoney(const MoneyFormat& format, long long minorUnits);
