#include "CatalogSettings.h"

#include <strings.h>

#include <charconv>
#include <string_view>

#include "CatalogRules.h"
#include "CheckoutRules.h"
#include "FileHelpers.h"
#include "MXCatalog.h"
#include "StartupFolder.h"

std::string TrimUrl(std::string url) {
    if (url.size() > 7 && url.back() == '/') url.pop_back();
    return url;
}

static std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string TrimPath(std::string path) {
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

namespace {

using Member = std::string MXCatalog::*;
using Setter = decltype(CatalogSetting::set);

bool Refuse(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// `info` keeps each setting on one line; a FTP command must not be smuggled in either.
bool OneLine(std::string_view value, std::string* error) {
    if (value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos) return true;
    return Refuse(error, "line breaks are not allowed");
}

CatalogSetting Text(const char* key, Member member, std::string (*tidy)(std::string) = nullptr) {
    return {key, [member, tidy](MXCatalog& c, std::string_view value, const std::string&,
                                std::string* error) {
                if (!OneLine(value, error)) return false;
                c.*member = tidy ? tidy(std::string(value)) : std::string(value);
                return true;
            }};
}

CatalogSetting Secret(CatalogSetting setting) {
    setting.secret = true;
    return setting;
}

// Multi-line texts are given with "\n" (or real line breaks) and stored with CR LF.
CatalogSetting Lines(const char* key, Member member) {
    return {key, [member](MXCatalog& c, std::string_view value, const std::string&, std::string*) {
                std::string text;
                for (size_t i = 0; i < value.size(); ++i) {
                    if (value.substr(i, 2) == "\\n") {
                        text += "\r\n";
                        ++i;
                    } else if (value[i] == '\n') {
                        text += "\r\n";
                    } else if (value[i] != '\r') {
                        text += value[i];
                    }
                }
                c.*member = StorableText(text, true);
                return true;
            }};
}

const std::vector<CatalogSetting> kSettings = {
    // General page
    Text("CompanyName", &MXCatalog::CompanyName),
    Text("StoreName", &MXCatalog::StoreName),
    Text("URL", &MXCatalog::URL, TrimUrl),
    Text("Path", &MXCatalog::Path, TrimPath),
    Text("Email", &MXCatalog::Email),
    Text("Phone", &MXCatalog::Phone),
    Text("Keywords", &MXCatalog::Keywords),
    Text("Desc", &MXCatalog::Desc),
    Lines("WelcomeMsg", &MXCatalog::WelcomeMsg),
    // Customize page
    Text("TextColor", &MXCatalog::TextColor),
    Text("LinkColor", &MXCatalog::LinkColor),
    Text("ALinkColor", &MXCatalog::ALinkColor),
    Text("VLinkColor", &MXCatalog::VLinkColor),
    Text("BGColor", &MXCatalog::BGColor),
    Text("FontNames", &MXCatalog::FontNames),
    Text("Color1", &MXCatalog::Color1),
    Text("Color2", &MXCatalog::Color2),
    Text("Color3", &MXCatalog::Color3),
    Text("Money", &MXCatalog::Money),
    {"IconSize",
     [](MXCatalog& c, std::string_view value, const std::string&, std::string* error) {
         int size = 0;
         const auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), size);
         if (fault != std::errc() || end != value.data() + value.size() || size < 1)
             return Refuse(error, "the icon size must be a whole number of pixels");
         c.IconSize = size;
         return true;
     }},
    {"Template",
     [](MXCatalog& c, std::string_view value, const std::string& startupFolder,
        std::string* error) {
         const std::string name(value);
         if (!name.empty() && (!IsPlainFolderName(name) ||
                               !IsDirectory(TemplateLibraryPath(startupFolder) + "/" + name)))
             return Refuse(error, "no template package " + name + " in the template library");
         c.Template = name;
         return true;
     }},
    // Upload page
    Text("FTPHost", &MXCatalog::FTPHost),
    Text("FTPDirectory", &MXCatalog::FTPDirectory),
    Text("FTPUsername", &MXCatalog::FTPUsername),
    Secret(Text("FTPPassword", &MXCatalog::FTPPassword)),
    // Account page
    {"DemoMode",
     [](MXCatalog& c, std::string_view value, const std::string&, std::string* error) {
         const std::string text(value);
         if (strcasecmp(text.c_str(), "true") == 0 || strcasecmp(text.c_str(), "yes") == 0)
             c.DemoMode = true;
         else if (strcasecmp(text.c_str(), "false") == 0 || strcasecmp(text.c_str(), "no") == 0)
             c.DemoMode = false;
         else
             return Refuse(error, "DemoMode is true or false");
         return true;
     }},
    Text("SITEID", &MXCatalog::SITEID),
    Text("SERVER", &MXCatalog::SERVER),
    Secret(Text("ZKPassword", &MXCatalog::ZKPassword)),
    // Given as the account page shows it; stored with its "P".
    {"PARTNERID",
     [](MXCatalog& c, std::string_view value, const std::string&, std::string* error) {
         if (!OneLine(value, error)) return false;
         c.PARTNERID = value.empty() ? "" : "P" + std::string(value);
         return true;
     }},
    // Checked together with the account and currency by SettingsConsistent.
    Text("Checkout", &MXCatalog::Checkout),
    Text("CheckoutAccount", &MXCatalog::CheckoutAccount),
    Text("Currency", &MXCatalog::Currency, UpperCase),
    {"ShipFromCountry",
     [](MXCatalog& c, std::string_view value, const std::string&, std::string* error) {
         const std::string code = UpperCase(std::string(value));
         const std::string problem = ShippingProblem(code, kDefaultWeightUnit);
         if (!problem.empty()) return Refuse(error, problem);
         c.ShipFromCountry = code;
         return true;
     }},
    {"WeightUnit",
     [](MXCatalog& c, std::string_view value, const std::string&, std::string* error) {
         const std::string problem = ShippingProblem("", value);
         if (!problem.empty()) return Refuse(error, problem);
         c.WeightUnit = std::string(value);
         return true;
     }},
};

}  // namespace

const std::vector<CatalogSetting>& CatalogSettings() {
    return kSettings;
}

const CatalogSetting* FindCatalogSetting(std::string_view key) {
    for (const CatalogSetting& setting : kSettings)
        if (setting.key.size() == key.size() &&
            strncasecmp(setting.key.c_str(), key.data(), key.size()) == 0)
            return &setting;
    return nullptr;
}

bool AccountComplete(bool demoMode, std::string_view siteId, std::string_view server,
                     std::string_view password) {
    return demoMode || (!siteId.empty() && !server.empty() && !password.empty());
}

bool SettingsConsistent(const MXCatalog& c, std::string* error) {
    // The cart account is needed only while the vendor's cart takes the orders.
    if (c.Checkout == kVendorCheckout &&
        !AccountComplete(c.DemoMode, c.SITEID, c.SERVER, c.ZKPassword))
        return Refuse(error, kAccountIncomplete);
    const std::string checkoutProblem = CheckoutProblem(c.Checkout, c.CheckoutAccount, c.Currency);
    if (!checkoutProblem.empty()) return Refuse(error, checkoutProblem);
    return true;
}
