#include <gtest/gtest.h>

#include "catalog/CheckoutRules.h"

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
