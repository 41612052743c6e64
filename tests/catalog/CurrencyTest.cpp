/*
 * Checks that money is written in the store's language: an amount in minor units, formatted with
 * the format built for a language, currency and optional owner-chosen symbol, must come out with
 * that language's grouping, decimal mark, spacing and symbol placement, including its fallbacks
 * for an unknown language or an empty currency.
 */
#include <gtest/gtest.h>

#include "catalog/Currency.h"

TEST(Currency, MoneyInTheStoresLanguage) {
    struct Case {
        const char* name;
        const char* language;
        const char* currency;
        const char* symbol;  // empty: ICU's
        // Amounts count the currency's smallest unit. So 123450 is 1,234.50 for two-decimal
        // currencies, while yen has no minor unit and 1235 is written as 1,235.
        long long minorUnits;
        const char* written;
    };
    const Case cases[] = {
        {"English dollars", "en", "USD", "", 123450, "$1,234.50"},
        {"German euros", "de", "EUR", "", 123450, "1.234,50\u00a0\u20ac"},
        {"French euros", "fr", "EUR", "", 123450, "1\u202f234,50\u00a0\u20ac"},
        {"Japanese yen", "ja", "JPY", "", 1235, "\uffe51,235"},
        {"Austrian German", "de-AT", "EUR", "", 123450, "\u20ac\u00a01.234,50"},
        {"Indian grouping", "hi", "INR", "", 12345678, "\u20b91,23,456.78"},
        {"Spanish euros", "es", "EUR", "", 123450, "1.234,50\u00a0\u20ac"},
        {"millions", "en", "USD", "", 123456789, "$1,234,567.89"},
        {"less than one", "en", "USD", "", 5, "$0.05"},
        {"owner's symbol in the German pattern", "de", "EUR", "EUR", 1500, "15,00\u00a0EUR"},
        {"owner's symbol in the English pattern", "en", "USD", "US $", 1500, "US $15.00"},
        {"unknown language writes English", "qq", "EUR", "", 123450, "\u20ac1,234.50"},
        {"no currency writes dollars", "en", "", "", 100, "$1.00"},
    };
    // A new format is built for every row, so no row depends on another. The row's name is printed
    // on a mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(FormatMoney(MoneyFormatFor(c.language, c.currency, c.symbol), c.minorUnits),
                  c.written)
            << c.name;
}
