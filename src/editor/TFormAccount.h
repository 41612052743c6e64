#pragma once

#include <string>
#include <vector>

#include "SettingsPage.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;

// Page 7: how the store takes orders. The vendor's hosted cart (its account, or demo mode), or
// PayPal or e-mail with their account and currency.
class TFormAccount : public SettingsPage {
    Q_OBJECT
public:
    explicit TFormAccount(EditorContext& main, QWidget* parent = nullptr);

    void Load();

    QComboBox* ComboBoxCheckout;  // the item data hold the catalog's Checkout values
    QLineEdit *LMDCheckoutAccount, *LMDCurrency, *LMDShipFromCountry;
    QComboBox* ComboBoxWeightUnit;  // the item data hold the catalog's WeightUnit values
    QCheckBox* LMDCheckBoxDemo;
    QLineEdit *LMDSITEID, *LMDSERVER, *LMDPassword, *LMDPARTNERID;
    QPushButton *LMDButtonCreate, *LMDButtonAdmin;

private:
    void ComboBoxCheckoutChange();
    void LMDCheckBoxDemoChange();
    // The chosen checkout; the catalog's own value while an unknown one is shown as no choice.
    std::string ChosenCheckout() const;
    // False when a check refused the edits; the page then stays.
    bool LMDButtonOKClick();
    void LMDButtonCancelClick();

    // The vendor cart's own fields, texts and buttons, shown only for its checkout.
    QFormLayout* vendorForm_;
    std::vector<QWidget*> vendorOnly_;
};
