/*
 * Checks page expansion from template text to output file. Each expansion builds a default
 * catalog, changes it through an optional arrange function, and writes the text into a fresh
 * temporary folder. PageExpander and PageScripts then share one catalog, generation state and data
 * index to write the expanded page. The tests cover tags replaced by catalog values or defaults,
 * script blocks inside HTML comments, checkout settings seen by scripts with an environment
 * override of the payment URL, and the order form markup from buildOrderForm in demo and account
 * modes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <functional>

#include "TempFolder.h"
#include "catalog/MXCatalog.h"
#include "generator/DataFolderIndex.h"
#include "generator/GenerationState.h"
#include "generator/OrderForm.h"
#include "generator/PageExpander.h"
#include "generator/PageScripts.h"

namespace {

// Expands one template text for a catalog changed by `arrange`, on the main page.
std::string Expand(const std::string& text, const std::function<void(MXCatalog&)>& arrange = {}) {
    // Each call gets its own folder and catalog, so no case sees another case's files or settings.
    TempFolder tmp;
    MXCatalog catalog;
    if (arrange) arrange(catalog);
    WriteFileBytes(tmp / "page.html", text);
    GenerationState state;
    DataFolderIndex data(tmp / "data");
    std::atomic<bool> running{true};
    PageScripts scripts(catalog, state, data, running);
    PageExpander expander(catalog, state, data, scripts);
    std::string error;
    // expandPage must succeed, and on failure its error text is printed with the assertion; the
    // output file is read back either way.
    EXPECT_TRUE(expander.expandPage(tmp / "page.html", tmp / "out.html", "", "", error)) << error;
    return ReadFileBytes(tmp / "out.html");
}

// The expected year is taken from local time, so the !!thisyear!! case holds whenever it runs;
// tm_year counts years since 1900, hence the addition.
std::string Year() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900);
}

// DemoMode is left as the default catalog has it, and that default is demo mode: the case using
// only Demo prints fixed values instead of 5000/3, and clearing DemoMode brings the account back.
void Demo(MXCatalog& c) {
    c.SITEID = "5000";
    c.SERVER = "3";
}

}  // namespace

// Each case expands one line and compares the whole output, its line feed included; a null arrange
// leaves every default in place, as the empty item fields and the default price and weight formats
// show.
TEST(PageExpansion, TagsTakeTheCatalogsValuesOrTheirDefaults) {
    struct Case {
        const char* text;
        std::function<void(MXCatalog&)> arrange;
        std::string expected;
    } cases[] = {
        {"!!thisyear!! !!companyname!!\n", nullptr, Year() + " Your Company Name\n"},
        {"!!SITEID!!/!!SERVER!!\n", Demo, "1012/1\n"},  // demo mode ignores the account
        {"!!SITEID!!/!!SERVER!!\n",
         [](MXCatalog& c) {
             Demo(c);
             c.DemoMode = false;
         },
         "5000/3\n"},
        {"!!url!!\n", nullptr, "http://www.zelmokrant.example\n"},
        {"!!url!!\n", [](MXCatalog& c) { c.URL = "http://a"; }, "http://a\n"},
        {"!!itemname!!|!!itemprice!!|!!itemitemcount!!|!!itemweight!!|!!itemdefqty!!|!!catid!!\n",
         nullptr, "|0.00|1|0.000000|1|\n"},
        {"!!keywords!! !!money!!\n", nullptr, "Marlix, catalog US $\n"},
        // A value may bring in later tags, which are replaced in turn; a tag leading back to
        // an earlier one is left as it stands.
        {"!!storename!!\n", [](MXCatalog& c) { c.StoreName = "!!phone!! !!companyname!!"; },
         "800-555-1212 !!companyname!!\n"},
    };
    // The template text goes with any failure, so a mismatch names the case that produced it.
    for (const Case& c : cases) EXPECT_EQ(Expand(c.text, c.arrange), c.expected) << c.text;
}

// Blocks may span lines: in the second case the line feeds inside the comment vanish along with
// it, while the space before it and the text after "-->" stay.
TEST(PageExpansion, ScriptBlocksTakeThePlaceOfTheirComments) {
    struct Case {
        const char* text;
        std::string expected;
    } cases[] = {
        {"A<!-- BEGINKALO PRINT [$storename] ENDKALO -->B\n", "AYour Store NameB\n"},
        {"A <!-- BEGINKALO\nPRINT [$COLOR2]\nENDKALO -->B\nC\n", "A #90CCFFB\nC\n"},
        // Nothing after ENDKALO: the line ends there, its line feed with it.
        {"A<!-- BEGINKALO PRINT [1] ENDKALO\nB\n", "A1B\n"},
        // Only the first block of a line runs; the second stays as written.
        {"<!-- BEGINKALO PRINT [\"x\"] ENDKALO --><!-- BEGINKALO PRINT [\"y\"] ENDKALO -->\n",
         "x<!-- BEGINKALO PRINT [\"y\"] ENDKALO -->\n"},
        // Tags inside a block are not replaced; after it they are.
        {"<!-- BEGINKALO PRINT [\"!!phone!!\"] ENDKALO --> !!phone!!\n",
         "!!phone!! 800-555-1212\n"},
        {"<!-- BEGINKALO PRINT [@HASLOGOPIC \" \" %NUMITEMS \" \" $CURITEMID] ENDKALO -->\n",
         "FALSE 0 \n"},
    };
    // Every case clears Color2, yet $COLOR2 still prints #90CCFF, so an empty colour reaches
    // scripts with a default value; on the main page of a default catalog the last case prints
    // FALSE, 0 and nothing for its three values.
    for (const Case& c : cases)
        EXPECT_EQ(Expand(c.text, [](MXCatalog& cat) { cat.Color2.clear(); }), c.expected) << c.text;
}

TEST(PageExpansion, CheckoutSettingsReachTheScriptsAndOnlyTheVendorCheckoutHasOrderForms) {
    // The first line prints seven checkout settings separated by bars; the brackets around
    // !!forml!! on the second line make an empty form show as "[]".
    const char kPage[] =
        "<!-- BEGINKALO PRINT [$CHECKOUT \"|\" $CHECKOUTACCOUNT \"|\" $CURRENCY \"|\" $PAYPALURL "
        "\"|\" $PRICEMASK \"|\" $SHIPFROMCOUNTRY \"|\" $WEIGHTUNIT] ENDKALO -->\n[!!forml!!]\n";
    // The variable is cleared so that the third field shows the built-in payment URL.
    unsetenv("MARLIX_PAYPAL_URL");
    const std::string vendor = Expand(kPage);
    // Only the first line is compared, since the order form fills the second; the defaults are
    // vendor checkout, USD, a two-decimal price mask and lbs.
    EXPECT_EQ(vendor.substr(0, vendor.find('\n')),
              "vendor||USD|https://www.paypal.com/cgi-bin/webscr|%0.2f||lbs");
    EXPECT_NE(vendor.find("[<FORM TARGET="), std::string::npos);

    // The third expected field below is exactly this value, so the environment variable takes the
    // place of the built-in URL.
    setenv("MARLIX_PAYPAL_URL", "http://127.0.0.1:9/record", 1);
    // With JPY the price mask becomes %0.0f, so the mask follows the currency; with paypal
    // checkout !!forml!! expands to nothing, leaving "[]".
    EXPECT_EQ(Expand(kPage,
                     [](MXCatalog& c) {
                         c.Checkout = "paypal";
                         c.CheckoutAccount = "shop@example.com";
                         c.Currency = "JPY";
                         c.ShipFromCountry = "JP";
                         c.WeightUnit = "kgs";
                     }),
              "paypal|shop@example.com|JPY|http://127.0.0.1:9/record|%0.0f|JP|kgs\n[]\n");
    // Cleared again so that later tests in the same process see the built-in URL.
    unsetenv("MARLIX_PAYPAL_URL");
}

// Calls buildOrderForm directly on a default catalog, which is in demo mode, so the action URL and
// the site id field use fixed values instead of 5000 and 3.
TEST(OrderForm, AccountValuesFollowTheDemoRuleAndButtonsCloseTheForm) {
    MXCatalog c;
    c.SITEID = "5000";
    c.SERVER = "3";
    // Both colours are cleared, yet the form carries white and blue, so empty colours fall back to
    // these values.
    c.BGColor.clear();
    c.VLinkColor.clear();
    const std::string demo = buildOrderForm(c, kListButton);
    EXPECT_EQ(demo.substr(0, demo.find('\n')),
              "<FORM TARGET=\"_top\" ACTION=\"https://www1.cart.zelmokrant.example/mini/center/"
              "orderarc.cgi?M1012\" METHOD=\"POST\">");
    EXPECT_NE(demo.find("NAME=\"00-SITEID\" VALUE=\"M1012\">\n"), std::string::npos);
    EXPECT_NE(demo.find("NAME=\"10-BGCOLOR\" VALUE=\"white\">\n"), std::string::npos);
    EXPECT_NE(demo.find("NAME=\"10-VLINK\" VALUE=\"blue\">\n"), std::string::npos);
    EXPECT_EQ(demo.find("10-BGURL"), std::string::npos);
    EXPECT_EQ(demo.find("10-LOGOURL"), std::string::npos);

    // With demo mode off, the site id appears in the action URL and the server number 3 selects
    // the host, as in www3.
    c.DemoMode = false;
    const std::string both = buildOrderForm(c, kListButton | kEmptyButton);
    EXPECT_NE(both.find("https://www3.cart.zelmokrant.example/mini/center/orderarc.cgi?M5000\""),
              std::string::npos);
    const std::string list =
        "<INPUT NAME=\"LISTMOD\" TYPE=\"SUBMIT\" VALUE=\"LIST Cart\"></FORM>\n";
    const std::string empty =
        "<INPUT NAME=\"EMPTY\" TYPE=\"SUBMIT\" VALUE=\"EMPTY Cart\"></FORM>\n";
    // Both buttons come last, list before empty, and each closes the form with its own </FORM>.
    EXPECT_EQ(both.substr(both.size() - list.size() - empty.size()), list + empty);
    // Asking only for the empty button leaves the list button out.
    EXPECT_EQ(buildOrderForm(c, kEmptyButton).find("LISTMOD"), std::string::npos);
}
