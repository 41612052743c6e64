/*
 * Builds the account page, loads it from the open catalog and writes it back on OK. The checkout
 * combo drives the layout through ComboBoxCheckoutChange. It shows the vendor cart's form, demo
 * box, texts and buttons only for the vendor checkout, and enables the account, currency,
 * ship-from and weight fields only for the others. It then lets LMDCheckBoxDemoChange enable the
 * vendor fields only while the demo box is enabled and unchecked. OK runs the catalog rules, then
 * stores every field, those of the unused checkout included, and hands over to Accepted.
 */
#include "TFormAccount.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CatalogText.h"
#include "EditorContext.h"
#include "PageHost.h"
#include "Prompter.h"
#include "catalog/CatalogSettings.h"
#include "catalog/CheckoutRules.h"

TFormAccount::TFormAccount(EditorContext& main, QWidget* parent)
    : SettingsPage(main, "FormAccount", "Account Information", parent),
      ComboBoxCheckout(new QComboBox),
      ComboBoxWeightUnit(new QComboBox),
      LMDCheckBoxDemo(new QCheckBox("Demo Mode?")),
      LMDButtonCreate(new QPushButton("Create Account")),
      LMDButtonAdmin(new QPushButton("Account Admin")) {
    auto* checkout = new QGroupBox("Checkout");
    auto* checkoutForm = new QFormLayout(checkout);
    ComboBoxCheckout->setObjectName("ComboBoxCheckout");
    // The item data are the catalog's checkout codes, so Load and ChosenCheckout map between the
    // combo and the catalog through findData and currentData.
    ComboBoxCheckout->addItem("Zelmo Krant cart", kVendorCheckout);
    ComboBoxCheckout->addItem("PayPal", kPayPalCheckout);
    ComboBoxCheckout->addItem("E-mail", kEmailCheckout);
    const QString checkoutHint = "How your store takes orders";
    ComboBoxCheckout->setToolTip(checkoutHint);
    auto* checkoutLabel = new QLabel("Checkout:");
    checkoutLabel->setToolTip(checkoutHint);
    checkoutLabel->setBuddy(ComboBoxCheckout);
    checkoutForm->addRow(checkoutLabel, ComboBoxCheckout);
    // The hint starts empty; ComboBoxCheckoutChange sets the account's tooltip for whichever
    // checkout is chosen.
    LMDCheckoutAccount = AddEdit(checkoutForm, "LMDCheckoutAccount", "Account:", QString());
    LMDCurrency = AddEdit(checkoutForm, "LMDCurrency", "Currency:",
                          "The three-letter code of the currency of your prices, such as USD "
                          "or EUR");
    // The maximum lengths only cap typing; OK trims and upper-cases the codes before the rules
    // check them.
    LMDCurrency->setMaxLength(3);
    LMDShipFromCountry =
        AddEdit(checkoutForm, "LMDShipFromCountry", "Ships from:",
                "The two-letter code of the country you ship from, such as US or DE; empty: the "
                "cart asks for domestic or international shipping");
    LMDShipFromCountry->setMaxLength(2);
    ComboBoxWeightUnit->setObjectName("ComboBoxWeightUnit");
    ComboBoxWeightUnit->addItem("Pounds (lbs)", "lbs");
    ComboBoxWeightUnit->addItem("Kilograms (kgs)", "kgs");
    const QString weightHint = "The unit of your items' weights, as PayPal receives them";
    ComboBoxWeightUnit->setToolTip(weightHint);
    auto* weightLabel = new QLabel("Weight unit:");
    weightLabel->setToolTip(weightHint);
    weightLabel->setBuddy(ComboBoxWeightUnit);
    checkoutForm->addRow(weightLabel, ComboBoxWeightUnit);
    auto* checkoutNote = new QLabel(
        "PayPal and e-mail orders take the prices from your store's pages: check each payment "
        "or order against your catalog before you ship.");
    checkoutNote->setWordWrap(true);
    checkoutForm->addRow(checkoutNote);
    body()->addWidget(checkout);

    LMDCheckBoxDemo->setObjectName("LMDCheckBoxDemo");
    LMDCheckBoxDemo->setToolTip(
        "Check this box if you have NOT yet signed up for a Zelmo Krant account");
    body()->addWidget(LMDCheckBoxDemo);

    // The vendor fields get a form of their own so that all of its rows can be hidden together by
    // index.
    auto* form = vendorForm_ = new QFormLayout;
    LMDSITEID =
        AddEdit(form, "LMDSITEID", "00-SITEID",
                "The account ID given to you when you opened your Zelmo Krant account", "M");
    LMDSERVER = AddEdit(form, "LMDSERVER", "00-SERVER",
                        "The server number on which your Zelmo Krant account resides");
    LMDPassword = AddEdit(form, "LMDPassword", "Password",
                          "The password used to access your Zelmo Krant account");
    LMDPassword->setEchoMode(QLineEdit::Password);
    // Unlike the site ID's prefix, this "P" is stored: OK prepends it and Load drops the first
    // character.
    LMDPARTNERID = AddEdit(form, "LMDPARTNERID", "00-PARTNERID",
                           "If you are a web designer building this catalog for someone else, get "
                           "a Partner ID from Zelmo Krant and enter it here.",
                           "P");
    body()->addLayout(form);

    auto* explanation = new QLabel(
        "The 00-SITEID and 00-SERVER properties are given to you when you sign up for Zelmo "
        "Krant service. If you have not yet signed up for Zelmo Krant service, you should click "
        "the DEMO box. You will be able to build your catalog, but it will not be functional "
        "until a Zelmo Krant account is created.");
    explanation->setWordWrap(true);
    body()->addWidget(explanation);
    AddButtons();

    auto* online = new QLabel("To use the buttons below, you must be connected to the Internet.");
    body()->addWidget(online);
    // These widgets sit outside vendorForm_, so they are shown and hidden through this list rather
    // than by row.
    vendorOnly_ = {LMDCheckBoxDemo, explanation, online, LMDButtonCreate, LMDButtonAdmin};
    LMDButtonCreate->setObjectName("LMDButtonCreate");
    LMDButtonCreate->setToolTip("Go online and open a Zelmo Krant account to get a Site ID");
    LMDButtonAdmin->setObjectName("LMDButtonAdmin");
    LMDButtonAdmin->setToolTip("Go to the password protected Admin Pages for your account");
    auto* links = new QHBoxLayout;
    links->addWidget(LMDButtonCreate);
    links->addWidget(LMDButtonAdmin);
    links->addStretch(1);
    body()->addLayout(links);

    connect(ComboBoxCheckout, &QComboBox::currentIndexChanged, this,
            &TFormAccount::ComboBoxCheckoutChange);
    connect(LMDCheckBoxDemo, &QCheckBox::toggled, this, &TFormAccount::LMDCheckBoxDemoChange);
    connect(LMDButtonOK, &QPushButton::clicked, this, &TFormAccount::LMDButtonOKClick);
    // Registers OK's handler as the page's confirm callback; its bool answer tells whether the
    // edits were taken.
    SetConfirm([this] { return LMDButtonOKClick(); });
    connect(LMDButtonCancel, &QPushButton::clicked, this, &TFormAccount::LMDButtonCancelClick);
    // The online account buttons are handled by the editor context, not by this page.
    connect(LMDButtonCreate, &QPushButton::clicked, this, [this] { main_.CreateAccountClick(); });
    connect(LMDButtonAdmin, &QPushButton::clicked, this, [this] { main_.AdminPagesClick(); });
}

void TFormAccount::Load() {
    const MXCatalog& c = main_.Catalog();
    LMDCheckBoxDemo->setChecked(c.DemoMode);
    LMDSITEID->setText(FromCatalogText(c.SITEID));
    // The stored partner ID carries its "P"; whatever its first character, the field omits it.
    LMDPARTNERID->setText(c.PARTNERID.empty() ? QString() : FromCatalogText(c.PARTNERID.substr(1)));
    LMDSERVER->setText(FromCatalogText(c.SERVER));
    LMDPassword->setText(FromCatalogText(c.ZKPassword));
    // An unknown checkout (edited into the `info` file) shows as no choice; OK then says why.
    ComboBoxCheckout->setCurrentIndex(ComboBoxCheckout->findData(FromCatalogText(c.Checkout)));
    LMDCheckoutAccount->setText(FromCatalogText(c.CheckoutAccount));
    LMDCurrency->setText(FromCatalogText(c.Currency));
    LMDShipFromCountry->setText(FromCatalogText(c.ShipFromCountry));
    ComboBoxWeightUnit->setCurrentIndex(
        ComboBoxWeightUnit->findData(FromCatalogText(c.WeightUnit)));
    // Called directly because the combo's signal fires only when its index changes. The call also
    // sets visibility and the demo box's effect for the loaded values.
    ComboBoxCheckoutChange();
}

std::string TFormAccount::ChosenCheckout() const {
    // Index -1 means the catalog's checkout matched no item, so that value is handed back
    // unchanged instead of being replaced.
    if (ComboBoxCheckout->currentIndex() < 0) return main_.Catalog().Checkout;
    return ToCatalogText(ComboBoxCheckout->currentData().toString());
}

void TFormAccount::ComboBoxCheckoutChange() {
    // The cart service's fields count only for its checkout, the account and currency only for
    // the others; every field keeps its contents.
    const std::string checkout = ChosenCheckout();
    // Any value other than the vendor code, including an unknown one kept from the catalog, counts
    // as a non-vendor checkout.
    const bool vendor = checkout == kVendorCheckout;
    LMDCheckBoxDemo->setEnabled(vendor);
    LMDCheckoutAccount->setEnabled(!vendor);
    LMDCurrency->setEnabled(!vendor);
    LMDShipFromCountry->setEnabled(!vendor);
    ComboBoxWeightUnit->setEnabled(!vendor);
    const QString hint =
        checkout == kPayPalCheckout  ? "Your PayPal account's e-mail address or merchant ID"
        : checkout == kEmailCheckout ? "The e-mail address that receives the orders"
                                     : "Not needed for the Zelmo Krant cart";
    LMDCheckoutAccount->setToolTip(hint);
    // The hint also serves as the placeholder of the empty account field; for the vendor cart the
    // field is disabled and shows no placeholder.
    LMDCheckoutAccount->setPlaceholderText(vendor ? QString() : hint);
    for (QWidget* w : vendorOnly_) w->setVisible(vendor);
    // setRowVisible hides each label and field pair of the vendor form together.
    for (int row = 0; row < vendorForm_->rowCount(); ++row) vendorForm_->setRowVisible(row, vendor);
    // Run again so that the vendor fields follow the demo box's new enabled state.
    LMDCheckBoxDemoChange();
}

void TFormAccount::LMDCheckBoxDemoChange() {
    // A disabled field is drawn in the grey-text colour and keeps its contents.
    const bool active = LMDCheckBoxDemo->isEnabled() && !LMDCheckBoxDemo->isChecked();
    for (QLineEdit* edit : {LMDSITEID, LMDSERVER, LMDPassword, LMDPARTNERID})
        edit->setEnabled(active);
}

bool TFormAccount::LMDButtonOKClick() {
    const std::string checkout = ChosenCheckout();
    // Account, currency and ship-from are trimmed, and the codes upper-cased, before checking, so
    // " usd " is checked and stored as USD.
    const std::string account = ToCatalogText(LMDCheckoutAccount->text().trimmed());
    const std::string currency = ToCatalogText(LMDCurrency->text().trimmed().toUpper());
    const std::string shipFrom = ToCatalogText(LMDShipFromCountry->text().trimmed().toUpper());
    // An unknown unit edited into `info` shows as no choice and is kept.
    const std::string weightUnit =
        ComboBoxWeightUnit->currentIndex() < 0
            ? main_.Catalog().WeightUnit
            : ToCatalogText(ComboBoxWeightUnit->currentData().toString());
    // Shipping is checked only for non-vendor checkouts and only once the checkout itself passed,
    // so the box shows the first problem only.
    std::string problem = CheckoutProblem(checkout, account, currency);
    if (problem.empty() && checkout != kVendorCheckout)
        problem = ShippingProblem(shipFrom, weightUnit);
    if (!problem.empty()) {
        main_.Prompts().ShowMessage("Account Error", FromCatalogText(problem), PromptIcon::Error);
        return false;
    }
    const bool demo = LMDCheckBoxDemo->isChecked();
    // The credentials are checked only for the vendor checkout, from the untrimmed field texts and
    // with the demo flag.
    if (checkout == kVendorCheckout &&
        !AccountComplete(demo, ToCatalogText(LMDSITEID->text()), ToCatalogText(LMDSERVER->text()),
                         ToCatalogText(LMDPassword->text()))) {
        main_.Prompts().ShowMessage("Account Error", kAccountIncomplete, PromptIcon::Error);
        return false;
    }
    // The catalog changes only after every check passed, so a refused OK leaves it untouched.
    MXCatalog& c = main_.Catalog();
    c.DemoMode = demo;
    c.SITEID = ToCatalogText(LMDSITEID->text());
    // An empty partner field stores empty, otherwise "P" plus the text: 123 is stored as P123,
    // which Load shows as 123 again.
    c.PARTNERID = LMDPARTNERID->text().isEmpty() ? "" : "P" + ToCatalogText(LMDPARTNERID->text());
    c.SERVER = ToCatalogText(LMDSERVER->text());
    c.ZKPassword = ToCatalogText(LMDPassword->text());
    c.Checkout = checkout;
    c.CheckoutAccount = account;
    c.Currency = currency;
    c.ShipFromCountry = shipFrom;
    c.WeightUnit = weightUnit;
    // Returning true tells the confirm caller that the edits were taken.
    Accepted("New Zelmo Krant Account Values Set.");
    return true;
}

void TFormAccount::LMDButtonCancelClick() {
    // Only the status text belongs to this page; the question and the return come from
    // SettingsPage.
    CancelChanges("New Zelmo Krant Account Values Ignored.");
}
