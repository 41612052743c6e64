/*
 * Sets a catalog's settings to their defaults, keeps the row each category shows on in a list, and
 * derives the category links. Most defaults come from StoreTextDefaults and the checkout
 * constants. RebuildLinks builds each item's CategoryIDs and each category's Children from the
 * stored ItemIDs and Parent fields.
 */
#include "MXCatalog.h"

#include "CheckoutRules.h"
#include "StoreTextDefaults.h"

// Every new catalog goes through ResetDefaults, so it starts with Saved true and CatalogFolder
// empty.
MXCatalog::MXCatalog() {
    ResetDefaults();
}

void MXCatalog::ResetDefaults() {
    FTPHost.clear();
    FTPDirectory.clear();
    FTPUsername.clear();
    FTPPassword.clear();
    DemoMode = true;
    SITEID.clear();
    PARTNERID.clear();
    SERVER.clear();
    ZKPassword.clear();
    TextColor = StoreTextDefaults::TextColor;
    LinkColor = StoreTextDefaults::LinkColor;
    ALinkColor = StoreTextDefaults::ALinkColor;
    VLinkColor = StoreTextDefaults::VLinkColor;
    BGColor = StoreTextDefaults::BGColor;
    FontNames = StoreTextDefaults::FontNames;
    Color1 = StoreTextDefaults::Color1;
    Color2 = StoreTextDefaults::Color2;
    Color3 = StoreTextDefaults::Color3;
    Template.clear();
    IconSize = StoreTextDefaults::IconSize;
    Money = StoreTextDefaults::Money;
    Language = StoreTextDefaults::Language;
    CompanyName.clear();
    StoreName.clear();
    URL = StoreTextDefaults::URL;
    Path.clear();
    Email.clear();
    Phone.clear();
    Keywords.clear();
    Desc.clear();
    WelcomeMsg.clear();
    Checkout = kVendorCheckout;
    CheckoutAccount.clear();
    Currency = kDefaultCurrency;
    AllowPlain.clear();
    ShipFromCountry.clear();
    WeightUnit = kDefaultWeightUnit;
    S3Endpoint.clear();
    S3Region = kDefaultS3Region;
    ShippingPolicy.clear();
    ReturnsPolicy.clear();
    PrivacyPolicy.clear();
    TermsText.clear();
    Address.clear();
    CatalogFolder.clear();
    // A reset catalog counts as having nothing to save; a page that changes a field afterwards
    // clears Saved itself.
    Saved = true;
}

void MXCatalog::ClearCategoryRows() {
    // Afterwards no category has a row of 0 or more, so CategoryIdAtRow returns empty for any such
    // row until rows are assigned again.
    for (auto& [id, category] : Categories) category.ListRow = -1;
}

std::string MXCatalog::CategoryIdAtRow(int32_t row) const {
    // A linear scan in key order: when two categories share a row, the one with the smaller key is
    // returned.
    for (const auto& [id, category] : Categories)
        if (category.ListRow == row) return id;
    return {};
}

void MXCatalog::RebuildLinks() {
    // Inserting into a std::map keeps every other element where it is, so walking Categories
    // while step 2 adds parents is safe; an added parent has no Parent of its own.
    for (const auto& [categoryId, category] : Categories)
        for (const std::string& itemId : category.ItemIDs)
            Items[itemId].CategoryIDs.push_back(categoryId);
    // Each child is appended to its parent's Children in the children's key order, so the lists
    // come out the same on every run.
    for (auto& [categoryId, category] : Categories)
        if (!category.Parent.empty()) Categories[category.Parent].Children.push_back(categoryId);
}
