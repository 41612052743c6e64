/*
 * Checks the functions that explain why checkout, shipping or item settings cannot take a charge;
 * an empty string means the settings are acceptable. The first test matches a fragment of each
 * message against a table of checkout method, account and currency. The second applies one change
 * per row to a fresh item and compares whole messages, asking about the item only when the
 * shipping settings pass. It ends with country names written in a chosen language.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "catalog/CheckoutRules.h"
#include "catalog/MXItem.h"

// Each row: the settings, and a piece of the reason they cannot take an order (empty: they can).
TEST(CheckoutRules, SayWhySettingsCannotTakeAnOrder) {
    // The reason is only a fragment of the expected message, so a row can pin just the words that
    // tell its case apart; an empty reason demands that no message comes back at all.
    struct Case {
        const char *checkout, *account, *currency, *reason;
    };
    // The PayPal rows show which accounts pass: an e-mail address, or an upper-case code such as
    // ABCDEFGH12345. The lower-case code and the twelve-character code both fail. The method name
    // must match exactly, so "Paypal" is refused as unknown.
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
        // Tests the first character because reason is a C string. An empty reason switches to an
        // exact comparison with "", and the streamed fields name the failing row.
        if (*c.reason == '\0')
            EXPECT_EQ(problem, "") << c.checkout << " " << c.account << " " << c.currency;
        else
            EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
}

TEST(CheckoutRules, SayWhyShippingSettingsOrAnItemCannotBeCharged) {
    // Each row names its case, gives the shipping settings, may supply a change to the base item
    // (null leaves it as built below), and holds the exact message expected, empty for none.
    struct Case {
        const char* name;
        std::string shipFrom, weightUnit;
        std::function<void(MXItem&)> change;
        std::string problem;
    };
    const Case cases[] = {
        {"defaults", "", "lbs", nullptr, ""},
        {"a country and kilograms", "DE", "kgs", nullptr, ""},
        {"an unknown country", "XX", "lbs", nullptr,
         "The country \"XX\" is not a two-letter code such as US or DE."},
        {"a lower-case country", "de", "lbs", nullptr,
         "The country \"de\" is not a two-letter code such as US or DE."},
        {"grams", "", "g", nullptr, "The weight unit \"g\" is neither lbs nor kgs."},
        {"a negative price", "", "lbs", [](MXItem& i) { i.Price = -1; },
         "The item \"Tea \"Kin\"\" (T-1) has a negative price."},
        {"a negative weight", "", "lbs", [](MXItem& i) { i.Weight = -0.5f; },
         "The item \"Tea \"Kin\"\" (T-1) has a negative weight."},
        {"a negative rate in use", "", "lbs",
         [](MXItem& i) {
             // A negative extra-unit flat rate counts only while UseFlatShip is on. The next row
             // leaves the flag off with a negative IntlFlatShip and expects no message.
             i.UseFlatShip = true;
             i.FlatShipMore = -2;
         },
         "The item \"Tea \"Kin\"\" (T-1) has a negative flat shipping rate."},
        {"a negative rate not in use", "", "lbs", [](MXItem& i) { i.IntlFlatShip = -2; }, ""},
        {"a variant's negative price", "", "lbs",
         [](MXItem& i) {
             // Fields in the order ID, SKU, name, price, weight. The expected message names the
             // variant by "small" and (T-1-S), so the negative fourth field is its price.
             i.Variants["1"] = MXVariant{"1", "T-1-S", "small", -3, 0};
         },
         "The variant \"small\" (T-1-S) of \"Tea \"Kin\"\" has a negative price."},
    };
    for (const Case& c : cases) {
        // The base item is valid on its own: a positive price and a name with embedded quotes. The
        // expected messages show the name quoted as it stands, inner quotes unescaped.
        MXItem item;
        item.SKU = "T-1";
        item.Name = "Tea \"Kin\"";
        item.Price = 4;
        if (c.change) c.change(item);
        const std::string shipping = ShippingProblem(c.shipFrom, c.weightUnit);
        // Shipping is checked first, and the item only when shipping returns nothing. So the rows
        // with a bad country or unit never reach the item checks.
        EXPECT_EQ(shipping.empty() ? ItemCheckoutProblem(item) : shipping,
                  c.problem.empty() ? "" : c.problem)
            << c.name;
    }
    // The cart names the country in the store's language.
    EXPECT_EQ(CountryName("DE", "de"), "Deutschland");
    // The second argument is the language the name is written in, so "CH" read in "fr" gives the
    // French name.
    EXPECT_EQ(CountryName("CH", "fr"), "Suisse");
    EXPECT_EQ(CountryName("US", "en"), "United States");
}
