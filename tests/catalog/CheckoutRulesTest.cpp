#include <gtest/gtest.h>

#include "catalog/CheckoutRules.h"
#include "catalog/Currency.h"

// Each row: the settings, and a piece of the reason they cannot take an order (empty: they can).
TEST(CheckoutRules, SayWhySettingsCannotTakeAnOrder) {
    struct Case {
        const char *checkout, *account, *currency, *reason;
    };
    const Case cases[] = {
        {"vendor", "", "", ""},  // the cart service needs neither account nor currency here
        {"paypal", "shop@example.com", "USD", ""},
        {"paypal", "ABCDEFGH12345", "EUR", ""},
        {"paypal", "", "USD", "PayPal checkout needs the PayPal account's e-mail address"},
        {"paypal", "abcdefgh12345", "USD", "neither an e-mail address nor a PayPal merchant ID"},
        {"paypal", "ABCDEFGH1234", "USD", "neither"},
        {"paypal", "shop@example.com", "usd", "The currency \"usd\" is not a three-letter code"},
        {"paypal", "shop@example.com", "EURO", "three-letter"},
        {"paypal", "shop@example.com", "JPY", ""},
        {"paypal", "shop@example.com", "XYZ",
         "The currency \"XYZ\" is not a current ISO 4217 currency code."},
        {"email", "orders@shop.example.com", "DEM", "not a current ISO 4217"},  // withdrawn
        {"email", "orders@shop.example.com", "GBP", ""},
        {"email", "", "USD", "E-mail checkout needs the address that receives the orders."},
        {"email", "orders@localhost", "USD", "\"orders@localhost\" is not an e-mail address."},
        {"email", "a b@example.com", "USD", "is not an e-mail address"},
        {"email", "a?cc=x@example.com", "USD", "is not an e-mail address"},
        {"email", "@example.com", "USD", "is not an e-mail address"},
        {"email", "a@example..com", "USD", "is not an e-mail address"},
        {"email", "a@-example.com", "USD", "is not an e-mail address"},
        {"Paypal", "shop@example.com", "USD", "The checkout \"Paypal\" is unknown"},
        {"", "", "USD", "The checkout \"\" is unknown: use vendor, paypal or email."},
    };
    for (const Case& c : cases) {
        const std::string problem = CheckoutProblem(c.checkout, c.account, c.currency);
        if (*c.reason == '\0')
            EXPECT_EQ(problem, "") << c.checkout << " " << c.account << " " << c.currency;
        else
            EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
}

// Each row: a code, and the digits of its minor unit (-1: not a current code).
TEST(Currency, OnlyCurrentIsoCodesHaveMinorUnits) {
    const struct {
        const char* code;
        int digits;
    } cases[] = {
        {"USD", 2},  {"EUR", 2},  {"JPY", 0}, {"BHD", 3},   {"XYZ", -1},
        {"DEM", -1}, {"usd", -1}, {"US", -1}, {"USDX", -1}, {"", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrencyFractionDigits(c.code), c.digits) << c.code;
        EXPECT_EQ(IsCurrentCurrencyCode(c.code), c.digits >= 0) << c.code;
    }
}
