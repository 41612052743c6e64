/*
 * Builds the HTML form that sends a shopper to the hosted cart service, carrying the store's
 * account and look in hidden fields. It also resolves values the form and other code share: the
 * site ID and server, replaced by fixed values in demo mode, and the PayPal cart address, which an
 * environment variable can override.
 */
#include "OrderForm.h"

#include <cstdlib>

#include "StoreTexts.h"
#include "catalog/CheckoutRules.h"
#include "catalog/MXCatalog.h"

namespace {

// Appends one hidden input line; value goes into the VALUE attribute as given.
void hiddenField(std::string& form, const char* name, const std::string& value) {
    form += "<INPUT TYPE=\"hidden\" NAME=\"";
    form += name;
    form += "\" VALUE=\"";
    form += value;
    form += "\">\n";
}

}  // namespace

std::string effectiveSiteId(const MXCatalog& catalog) {
    return catalog.DemoMode ? "1012" : catalog.SITEID;
}

std::string effectiveServer(const MXCatalog& catalog) {
    return catalog.DemoMode ? "1" : catalog.SERVER;
}

std::string payPalCartAddress() {
    // An unset or empty variable falls back to the constant.
    const char* configured = std::getenv("MARLIX_PAYPAL_URL");
    return configured && *configured ? configured : kPayPalCartAddress;
}

std::string buildOrderForm(const MXCatalog& catalog, int buttons) {
    if (catalog.Checkout != kVendorCheckout) return {};
    const std::string siteId = effectiveSiteId(catalog);
    const std::string server = effectiveServer(catalog);

    // Orders go over https: browsers warn before posting from a secure page to a plain one.
    std::string form = "<FORM TARGET=\"_top\" ACTION=\"https://www" + server + "." +
                       kCartServiceDomain + "/mini/center/orderarc.cgi?M" + siteId +
                       "\" METHOD=\"POST\">\n";
    hiddenField(form, "00-PARTNERID", catalog.PARTNERID);
    hiddenField(form, "00-SITEID", "M" + siteId);
    hiddenField(form, "00-SERVER", server);
    // Background and logo addresses are sent only when set; the colour and font fields are always
    // sent, each value passed through orDefault with its StoreTextDefaults value.
    if (!catalog.BgURL.empty()) hiddenField(form, "10-BGURL", catalog.BgURL);
    hiddenField(form, "10-BGCOLOR", orDefault(catalog.BGColor, StoreTextDefaults::BGColor));
    hiddenField(form, "10-TEXT", orDefault(catalog.TextColor, StoreTextDefaults::TextColor));
    hiddenField(form, "10-LINK", orDefault(catalog.LinkColor, StoreTextDefaults::LinkColor));
    hiddenField(form, "10-ALINK", orDefault(catalog.ALinkColor, StoreTextDefaults::ALinkColor));
    hiddenField(form, "10-VLINK", orDefault(catalog.VLinkColor, StoreTextDefaults::VLinkColor));
    hiddenField(form, "10-FONTFACE", orDefault(catalog.FontNames, StoreTextDefaults::FontNames));
    if (!catalog.LogoURL.empty()) hiddenField(form, "10-LOGOURL", catalog.LogoURL);
    // Each button closes the form itself, so both buttons close it twice.
    if (buttons & kListButton)
        form += "<INPUT NAME=\"LISTMOD\" TYPE=\"SUBMIT\" VALUE=\"LIST Cart\"></FORM>\n";
    // When both bits are set the list button comes before the empty button.
    if (buttons & kEmptyButton)
        form += "<INPUT NAME=\"EMPTY\" TYPE=\"SUBMIT\" VALUE=\"EMPTY Cart\"></FORM>\n";
    return form;
}
