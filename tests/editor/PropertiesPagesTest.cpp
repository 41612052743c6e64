/*
 * Drives the upload, account and customize pages through the editor window fixture. Each test
 * opens a page from the main Properties button, types into and clicks widgets found by object
 * name, and then checks the page shown, the status text, the catalog fields and what the scripted
 * prompter recorded. An answer is queued on the prompter before the click that raises its prompt.
 * The catalog stays Saved until a page's OK stores values, and a cancel or a refused OK leaves it
 * Saved.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QUrl>

#include "EditorWindowFixture.h"
#include "catalog/MXCatalog.h"

namespace fs = std::filesystem;

namespace {
using PropertiesPages = EditorWindow;
}  // namespace

TEST_F(PropertiesPages, UploadPageShowsTheCatalogAndStoresItOnOk) {
    Catalog().FTPHost = "ftp.harbour.example";
    Catalog().FTPPassword = "secret";
    ClickMain("LMDMMButtonProperties");
    ASSERT_EQ(Page(), kPageProperties);
    Click(kPageProperties, "LMDButtonUpload");
    ASSERT_EQ(Page(), kPageUploadInfo);
    EXPECT_EQ(Text(kPageUploadInfo, "LMDHost"), "ftp.harbour.example");
    EXPECT_EQ(On<QLineEdit>(kPageUploadInfo, "LMDPassword")->echoMode(), QLineEdit::Password);

    Type(kPageUploadInfo, "LMDHost", "");  // stored without a check
    Type(kPageUploadInfo, "LMDDirectory", "shop/tea");
    Type(kPageUploadInfo, "LMDUsername", "harbour");
    Click(kPageUploadInfo, "LMDButtonOK");
    EXPECT_EQ(Page(), kPageProperties);
    EXPECT_EQ(Status(), "New Upload Values Set.");
    EXPECT_EQ(Catalog().FTPHost, "");
    EXPECT_EQ(Catalog().FTPDirectory, "shop/tea");
    EXPECT_EQ(Catalog().FTPUsername, "harbour");
    // The password field was filled from the catalog and not typed over, so OK stores "secret"
    // back unchanged.
    EXPECT_EQ(Catalog().FTPPassword, "secret");
    // Storing the page's values marks the catalog unsaved, which turns on the Save menu entry.
    EXPECT_FALSE(Catalog().Saved);
    EXPECT_TRUE(window->MenuSave->isEnabled());
}

TEST_F(PropertiesPages, CancelAsksAndThenLeavesTheCatalogAlone) {
    const struct {
        int page;
        const char *button, *edit, *ignored;
    } pages[] = {
        {kPageUploadInfo, "LMDButtonUpload", "LMDDirectory", "New Upload Values Ignored."},
        {kPageAccount, "LMDButtonAccount", "LMDSERVER", "New Zelmo Krant Account Values Ignored."},
        {kPageCustomize, "LMDButtonCustomize", "LMDEditMoney",
         "Catalog Customization Changes Ignored."},
    };
    for (const auto& p : pages) {
        const MXCatalog before = Catalog();
        ClickMain("LMDMMButtonProperties");
        Click(kPageProperties, p.button);
        ASSERT_EQ(Page(), p.page) << p.button;
        // Unchecking demo enables the account fields (the account test shows they are disabled in
        // demo mode), so typing into LMDSERVER counts as an edit. It is done on every pass, even
        // while another page is shown.
        On<QCheckBox>(kPageAccount, "LMDCheckBoxDemo")->setChecked(false);
        Type(p.page, p.edit, "changed");

        // A No to the confirmation keeps the page open, and the typed text stays in its field.
        prompter.Answer(PromptButton::No);
        Click(p.page, "LMDButtonCancel");
        EXPECT_EQ(Page(), p.page);
        EXPECT_EQ(Text(p.page, p.edit), "changed");

        // A Yes returns to the Properties page, and every compared catalog field still matches the
        // copy taken before, with Saved still true.
        prompter.Answer(PromptButton::Yes);
        Click(p.page, "LMDButtonCancel");
        EXPECT_EQ(Page(), kPageProperties);
        EXPECT_EQ(Status(), p.ignored);
        EXPECT_EQ(Catalog().FTPDirectory, before.FTPDirectory);
        EXPECT_EQ(Catalog().SERVER, before.SERVER);
        EXPECT_EQ(Catalog().Money, before.Money);
        EXPECT_TRUE(Catalog().Saved);
    }
    // Each of the three pages asked twice, so six prompts were recorded, and every one of them is
    // the cancel confirmation.
    for (const auto& shown : prompter.shown()) {
        EXPECT_EQ(shown.caption, "Cancel Changes");
        EXPECT_EQ(shown.text, "Are you sure you want to cancel your changes?");
    }
}

TEST_F(PropertiesPages, AccountPageNeedsSiteServerAndPasswordOutsideDemoMode) {
    ClickMain("LMDMMButtonProperties");
    Click(kPageProperties, "LMDButtonAccount");
    auto* demo = On<QCheckBox>(kPageAccount, "LMDCheckBoxDemo");
    const char* fields[] = {"LMDSITEID", "LMDSERVER", "LMDPassword", "LMDPARTNERID"};
    EXPECT_TRUE(demo->isChecked());  // a new catalog is in demo mode
    for (const char* field : fields) EXPECT_FALSE(On<QLineEdit>(kPageAccount, field)->isEnabled());

    QTest::mouseClick(demo, Qt::LeftButton, {}, QPoint(6, demo->height() / 2));  // its box
    // Leaving demo mode enables all four fields.
    for (const char* field : fields) EXPECT_TRUE(On<QLineEdit>(kPageAccount, field)->isEnabled());
    Type(kPageAccount, "LMDSITEID", "4711");
    Click(kPageAccount, "LMDButtonOK");
    // Only the site ID was filled in, so OK is refused with one error box, the page stays open and
    // the catalog keeps demo mode and an empty site ID.
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].caption, "Account Error");
    EXPECT_EQ(prompter.shown()[0].text, "You must fill in all entries for non-demo catalogs.");
    EXPECT_EQ(Page(), kPageAccount);
    EXPECT_TRUE(Catalog().DemoMode);
    EXPECT_EQ(Catalog().SITEID, "");

    // The partner ID may stay empty; it is stored with its "P" when given.
    Type(kPageAccount, "LMDSERVER", "7");
    Type(kPageAccount, "LMDPassword", "pw");
    Click(kPageAccount, "LMDButtonOK");
    EXPECT_EQ(Status(), "New Zelmo Krant Account Values Set.");
    EXPECT_FALSE(Catalog().DemoMode);
    EXPECT_EQ(Catalog().SITEID, "4711");
    EXPECT_EQ(Catalog().SERVER, "7");
    EXPECT_EQ(Catalog().ZKPassword, "pw");
    EXPECT_EQ(Catalog().PARTNERID, "");
    // The account line shows the site ID with an M in front, so "4711" becomes "M4711".
    EXPECT_EQ(window->LabelSITEID->text(), "M4711");
    EXPECT_FALSE(Catalog().Saved);

    Click(kPageProperties, "LMDButtonAccount");
    Type(kPageAccount, "LMDPARTNERID", "12345");
    Click(kPageAccount, "LMDButtonOK");
    // The typed "12345" is stored as "P12345", and when the page opens again the P is dropped from
    // the field.
    EXPECT_EQ(Catalog().PARTNERID, "P12345");
    Click(kPageProperties, "LMDButtonAccount");
    EXPECT_EQ(Text(kPageAccount, "LMDPARTNERID"), "12345");

    // A partner ID edited by hand without its "P" loses its first character all the same.
    Catalog().PARTNERID = "X99";
    Catalog().DemoMode = true;
    Click(kPageProperties, "LMDButtonAccount");
    // The page strips the first character whatever it is, so "X99" shows as "99"; OK then stores
    // "P99".
    EXPECT_EQ(Text(kPageAccount, "LMDPARTNERID"), "99");
    EXPECT_FALSE(On<QLineEdit>(kPageAccount, "LMDSITEID")->isEnabled());
    Click(kPageAccount, "LMDButtonOK");  // demo mode stores the fields unchecked
    EXPECT_EQ(Catalog().PARTNERID, "P99");
    EXPECT_TRUE(Catalog().DemoMode);
}

// Each row: the checkout chosen and what is typed; then the error box's text, or (when none) the
// values stored. The cart service's own rule counts only for its checkout.
TEST_F(PropertiesPages, AccountPageChecksTheChosenCheckout) {
    // The three trailing members have defaults, so most rows give only five values. A null error
    // means the row must be accepted, and a null storedCurrency goes with every refused row.
    const struct {
        const char *choice, *account, *currency, *error, *storedCurrency;
        const char *shipFrom = "", *weightUnit = "Pounds (lbs)", *storedUnit = "lbs";
    } cases[] = {
        {"PayPal", "", "USD",
         "PayPal checkout needs the PayPal account's e-mail address or merchant ID.", nullptr},
        {"PayPal", "owner", "USD",
         "\"owner\" is neither an e-mail address nor a PayPal merchant ID.", nullptr},
        {"PayPal", "owner@harbourtea.example", "US",
         "The currency \"US\" is not a three-letter code", nullptr},
        {"E-mail", "orders@harbourtea.example", "xyz",
         "The currency \"XYZ\" is not a current ISO 4217 currency code.", nullptr},
        {"PayPal", " owner@harbourtea.example ", "eur", nullptr, "EUR"},
        {"PayPal", "ABCDEFGH12345", "USD", nullptr, "USD"},
        {"E-mail", "", "USD", "E-mail checkout needs the address that receives the orders.",
         nullptr},
        {"E-mail", "orders@harbourtea.example", "GBP", nullptr, "GBP"},
        {"E-mail", "orders@harbourtea.example", "GBP", nullptr, "GBP", "de", "Kilograms (kgs)",
         "kgs"},
        {"PayPal", "owner@harbourtea.example", "USD", "The country \"XX\" is not a two-letter code",
         nullptr, "XX"},
        // Not in demo mode, with no site, server or password: the cart service's checkout is not
        // taken, the others do not need those fields.
        {"Zelmo Krant cart", "", "", "You must fill in all entries for non-demo catalogs.",
         nullptr},
    };
    for (const auto& c : cases) {
        // Each case starts from a new catalog, so nothing stored by an earlier case leaks in; the
        // checkout then starts as "vendor".
        Catalog() = MXCatalog();
        ClickMain("LMDMMButtonProperties");
        Click(kPageProperties, "LMDButtonAccount");
        // The prompt count is taken here, so each case checks for exactly one new error box, or
        // none.
        const size_t shown = prompter.shown().size();
        auto* choice = On<QComboBox>(kPageAccount, "ComboBoxCheckout");
        EXPECT_EQ(choice->currentText(), "Zelmo Krant cart");  // the default
        EXPECT_FALSE(On<QLineEdit>(kPageAccount, "LMDCheckoutAccount")->isEnabled());
        On<QCheckBox>(kPageAccount, "LMDCheckBoxDemo")->setChecked(false);
        choice->setCurrentIndex(choice->findText(c.choice));
        // Only the vendor's cart keeps the demo box and site fields enabled. Any other choice
        // disables them, which is why the checkout rows need no site, server or password.
        const bool vendor = std::string(c.choice) == "Zelmo Krant cart";
        EXPECT_EQ(On<QCheckBox>(kPageAccount, "LMDCheckBoxDemo")->isEnabled(), vendor) << c.choice;
        EXPECT_EQ(On<QLineEdit>(kPageAccount, "LMDSITEID")->isEnabled(), vendor) << c.choice;
        if (!vendor) {
            Type(kPageAccount, "LMDCheckoutAccount", c.account);
            Type(kPageAccount, "LMDCurrency", c.currency);
            Type(kPageAccount, "LMDShipFromCountry", c.shipFrom);
            auto* unit = On<QComboBox>(kPageAccount, "ComboBoxWeightUnit");
            unit->setCurrentIndex(unit->findText(c.weightUnit));
        }
        Click(kPageAccount, "LMDButtonOK");
        if (c.error) {
            ASSERT_EQ(prompter.shown().size(), shown + 1) << c.choice << " " << c.account;
            EXPECT_EQ(prompter.shown().back().caption, "Account Error");
            // The check is on the start of the message only, because some messages continue after
            // the quoted part, as the three-letter-code row shows.
            EXPECT_TRUE(prompter.shown().back().text.startsWith(c.error))
                << prompter.shown().back().text.toStdString();
            EXPECT_EQ(Page(), kPageAccount);
            EXPECT_EQ(Catalog().Checkout, "vendor");
            EXPECT_TRUE(Catalog().Saved);
            prompter.Answer(PromptButton::No);  // leaving the refused page drops its edits
            continue;
        }
        EXPECT_EQ(prompter.shown().size(), shown) << c.choice << " " << c.account;
        EXPECT_EQ(Status(), "New Zelmo Krant Account Values Set.");
        // The combo text maps to the stored key: "PayPal" becomes "paypal" and "E-mail" becomes
        // "email".
        EXPECT_EQ(Catalog().Checkout, std::string(c.choice) == "PayPal" ? "paypal" : "email");
        EXPECT_EQ(Catalog().CheckoutAccount, QString(c.account).trimmed().toStdString());
        EXPECT_EQ(Catalog().Currency, c.storedCurrency);
        // The ship-from country is trimmed and upper-cased, so "de" is stored as "DE", and the
        // default empty string stays empty.
        EXPECT_EQ(Catalog().ShipFromCountry, QString(c.shipFrom).trimmed().toUpper().toStdString());
        EXPECT_EQ(Catalog().WeightUnit, c.storedUnit);
        EXPECT_FALSE(Catalog().DemoMode);  // stored as shown, unchecked
    }

    // A checkout edited by hand into the file shows as no choice and is not taken as it is.
    Catalog().Checkout = "cash";
    ClickMain("LMDMMButtonProperties");
    Click(kPageProperties, "LMDButtonAccount");
    // A value that matches none of the entries leaves the combo box with no current index, which
    // is -1.
    EXPECT_EQ(On<QComboBox>(kPageAccount, "ComboBoxCheckout")->currentIndex(), -1);
    Click(kPageAccount, "LMDButtonOK");
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.shown().back().text,
              "The checkout \"cash\" is unknown: use vendor, paypal or email.");
}

TEST_F(PropertiesPages, CustomizeListsTheTemplatesAndStoresTheLook) {
    for (const char* name : {"Modern", "Classic", "Zebra", "Autumn"})
        fs::create_directories(home / "Templates/" + name);
    WriteFileBytes(home / "Templates/Classic/notes.txt", "Classic notes\r\n");
    Catalog().Template = "Modern";
    Catalog().BGColor = "#FFFFEE";
    ClickMain("LMDMMButtonProperties");
    Click(kPageProperties, "LMDButtonCustomize");
    auto* list = On<QComboBox>(kPageCustomize, "ComboBoxTemplate");
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
    EXPECT_EQ(names, QStringList({"Autumn", "Classic", "Modern", "Zebra"}));
    EXPECT_EQ(list->currentText(), "Modern");
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(Text(kPageCustomize, "LMDEditBG"), "#FFFFEE");
    // A new catalog shows an icon size of 80.
    EXPECT_EQ(Text(kPageCustomize, "LMDMaskEditIconSize"), "80");

    // Template Info takes the selection at once and opens the package's notes when it has some.
    list->setCurrentText("Zebra");
    // Zebra has no notes file, so Info stores the template and opens nothing.
    Click(kPageCustomize, "LMDButtonInfo");
    EXPECT_EQ(Catalog().Template, "Zebra");
    EXPECT_TRUE(opened.isEmpty());
    list->setCurrentText("Classic");
    Click(kPageCustomize, "LMDButtonInfo");
    EXPECT_EQ(Catalog().Template, "Classic");
    ASSERT_EQ(opened.size(), 1);
    // The opened URL is compared as a file path with fs::equivalent, so a differently spelled path
    // to the same file still matches.
    EXPECT_TRUE(fs::equivalent(QUrl(opened[0]).toLocalFile().toStdString(),
                               home / "Templates/Classic/notes.txt"));
    // Changing the template through Info does not mark the catalog unsaved.
    EXPECT_TRUE(Catalog().Saved);

    Type(kPageCustomize, "LMDEditText", "navy");
    Type(kPageCustomize, "LMDEditFont", "Georgia, serif");
    // Only the digits are taken: from "1x2O0" the x and the letter O are dropped, which leaves
    // 120.
    Type(kPageCustomize, "LMDMaskEditIconSize", "1x2O0");  // letters are refused
    Type(kPageCustomize, "LMDEditC3", "teal");
    list->setCurrentText("Autumn");
    Click(kPageCustomize, "LMDButtonOK");
    EXPECT_EQ(Page(), kPageProperties);
    EXPECT_EQ(Status(), "Catalog Customizations Updated.");
    EXPECT_EQ(Catalog().TextColor, "navy");
    EXPECT_EQ(Catalog().FontNames, "Georgia, serif");
    EXPECT_EQ(Catalog().IconSize, 120);
    EXPECT_EQ(Catalog().Color3, "teal");
    // The background field was not edited, so it keeps the value shown from the catalog.
    EXPECT_EQ(Catalog().BGColor, "#FFFFEE");
    EXPECT_EQ(Catalog().Template, "Autumn");
    EXPECT_EQ(window->LabelTemplate->text(), "Autumn");
    EXPECT_FALSE(Catalog().Saved);

    // The catalog's package removed from the library stays chosen, shown as missing; also with
    // no library at all, and OK keeps it.
    fs::remove_all(home / "Templates/Autumn");
    Click(kPageProperties, "LMDButtonCustomize");
    // Four entries: the three packages still on disk plus "Autumn (missing)".
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentText(), "Autumn (missing)");
    fs::remove_all(home / "Templates");
    Click(kPageProperties, "LMDButtonCustomize");
    // With no library left, the missing entry for the current template is the only item.
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), "Autumn (missing)");
    Type(kPageCustomize, "LMDMaskEditIconSize", "");
    Click(kPageCustomize, "LMDButtonInfo");
    Click(kPageCustomize, "LMDButtonOK");
    EXPECT_EQ(Catalog().Template, "Autumn");
    EXPECT_EQ(Catalog().IconSize, 120);  // an emptied icon size keeps the one stored

    // A catalog without a template and an empty library leave nothing to select.
    Catalog().Template.clear();
    // No template and no library leave the list empty, and OK then stores an empty template.
    Click(kPageProperties, "LMDButtonCustomize");
    EXPECT_EQ(list->count(), 0);
    Click(kPageCustomize, "LMDButtonOK");
    EXPECT_EQ(Catalog().Template, "");
}

// Each colour field has a button that opens the colour chooser at the field's colour; a cancel
// leaves the field as it was.
TEST_F(PropertiesPages, ColorButtonsPutTheChosenColorIntoTheirField) {
    Catalog().TextColor = "navy";
    ClickMain("LMDMMButtonProperties");
    Click(kPageProperties, "LMDButtonCustomize");
    const struct {
        const char *field, *caption;
    } cases[] = {
        {"LMDEditText", "Text Color"},
        {"LMDEditLink", "Link Color"},
        {"LMDEditALink", "Active Link Color"},
        {"LMDEditVLink", "Visited Link Color"},
        {"LMDEditBG", "Background Color"},
        {"LMDEditC1", "Color 1"},
        {"LMDEditC2", "Color 2"},
        {"LMDEditC3", "Color 3"},
    };
    for (const auto& c : cases) {
        const QString before = Text(kPageCustomize, c.field);
        // Each colour field's button is named after the field with "Button" appended.
        const std::string button = std::string(c.field) + "Button";
        // No colour means the chooser is cancelled, which must leave the field as it was.
        prompter.AnswerColor(std::nullopt);
        Click(kPageCustomize, button.c_str());
        EXPECT_EQ(Text(kPageCustomize, c.field), before) << c.field;
        prompter.AnswerColor("#1A2B3C");
        Click(kPageCustomize, button.c_str());
        EXPECT_EQ(Text(kPageCustomize, c.field), "#1A2B3C") << c.field;
        ASSERT_GE(prompter.shown().size(), 2u);
        // The entry second from the end is the chooser opened by the cancelled click; both
        // choosers open at the field's earlier colour.
        const auto& shown = prompter.shown()[prompter.shown().size() - 2];
        EXPECT_EQ(shown.kind, "color");
        EXPECT_EQ(shown.caption, c.caption);
        EXPECT_EQ(shown.text, before);
    }
    EXPECT_EQ(prompter.shown().front().text, "navy");
    Click(kPageCustomize, "LMDButtonOK");
    // OK stores what the choosers put in the fields. Text colour and Color 3 are checked as the
    // first and last of the eight.
    EXPECT_EQ(Catalog().TextColor, "#1A2B3C");
    EXPECT_EQ(Catalog().Color3, "#1A2B3C");
}

// The account line and the Account page speak of the checkout the catalog uses; only the
// vendor's cart shows its account fields, its red DEMO and its Create Account.
TEST_F(PropertiesPages, AccountWordingFitsTheCheckout) {
    const struct {
        const char *checkout, *account, *currency;
        QString caption, line;
        bool red, vendorFields;
    } cases[] = {
        {"vendor", "", "USD", "SITEID:", "DEMO", true, true},
        {"paypal", "owner@example.com", "EUR", "CHECKOUT:", "PayPal: owner@example.com (EUR)",
         false, false},
        {"email", "orders@example.com", "GBP",
         "CHECKOUT:", "Orders by e-mail: orders@example.com (GBP)", false, false},
    };
    for (const auto& c : cases) {
        Catalog().Checkout = c.checkout;
        Catalog().CheckoutAccount = c.account;
        Catalog().Currency = c.currency;
        // The catalog was changed directly rather than through a page, so the store info is
        // refreshed by hand before the labels are read.
        window->RefreshStoreInfo();
        EXPECT_EQ(window->LabelAccountCaption->text(), c.caption) << c.checkout;
        EXPECT_EQ(window->LabelSITEID->text(), c.line) << c.checkout;
        // Only the vendor row shows its account line in red, which is checked by comparing the
        // label's window-text colour with red.
        EXPECT_EQ(window->LabelSITEID->palette().color(QPalette::WindowText) == QColor(Qt::red),
                  c.red)
            << c.checkout;
        EXPECT_EQ(window->MenuCreateAccount->isVisible(), c.vendorFields) << c.checkout;
        ClickMain("LMDMMButtonProperties");
        Click(kPageProperties, "LMDButtonAccount");
        // These four account-page widgets are shown only for the vendor's cart.
        for (const char* name : {"LMDButtonCreate", "LMDCheckBoxDemo", "LMDSITEID", "LMDPassword"})
            EXPECT_EQ(On<QWidget>(kPageAccount, name)->isVisible(), c.vendorFields)
                << c.checkout << " " << name;
        Click(kPageAccount, "LMDButtonCancel");
    }
}

// A new catalog keeps its password in the keyring; where there is none (here: a session bus
// nobody answers), the owner is told and the password stays in the catalog file.
TEST_F(PropertiesPages, UploadPageKeepsThePasswordInTheCatalogWhenThereIsNoKeyring) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    // With the session bus pointed at a socket that does not exist, the keyring cannot be reached
    // when OK tries to store the password.
    ClickMain("LMDMMButtonProperties");
    Click(kPageProperties, "LMDButtonUpload");
    ASSERT_EQ(Page(), kPageUploadInfo);
    auto* keep = On<QCheckBox>(kPageUploadInfo, "LMDKeepInKeyring");
    EXPECT_TRUE(keep->isChecked()) << "a new catalog";
    Type(kPageUploadInfo, "LMDHost", "sftp://harbour.example");
    Type(kPageUploadInfo, "LMDUsername", "harbour");
    Type(kPageUploadInfo, "LMDPassword", "secret");
    Click(kPageUploadInfo, "LMDButtonOK");
    // Exactly one prompt, the keyring notice, is shown, and the page still closes back to
    // Properties.
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].caption, "Keyring");
    EXPECT_TRUE(
        prompter.shown()[0].text.startsWith("The password could not be kept in the keyring"))
        << prompter.shown()[0].text.toStdString();
    EXPECT_EQ(Page(), kPageProperties);
    // Because the keyring failed, the password stays in the catalog and PasswordStore is left
    // empty.
    EXPECT_EQ(Catalog().FTPPassword, "secret");
    EXPECT_EQ(Catalog().PasswordStore, "");

    // The catalog now claims the keyring holds the password but keeps none itself. Opening the
    // page again must report the unreachable keyring in the password field's placeholder, with the
    // keyring box still checked.
    Catalog().FTPPassword.clear();
    Catalog().PasswordStore = kKeyringPasswordStore;
    ClickMain("LMDMMButtonProperties");
    Click(kPageProperties, "LMDButtonUpload");
    EXPECT_TRUE(keep->isChecked());
    EXPECT_TRUE(On<QLineEdit>(kPageUploadInfo, "LMDPassword")
                    ->placeholderText()
                    .startsWith("Upload Failed: The keyring could not be reached"));
}
