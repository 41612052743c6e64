/*
 * Builds the table of catalog settings that are read and written by key as text: each entry pairs
 * a setter, which checks a value and stores it in an MXCatalog field, with a getter that renders
 * the field back. Small builders (Text, Lines, Colour, Secret, Described, WithGet) fill in the
 * entry's type, its hint of allowed values and its secret flag. In kTable, Heading entries with an
 * empty key mark where each group begins. Grouped turns that table, once at static initialisation,
 * into kSettings, where every setting carries its group, and CatalogSettings and
 * FindCatalogSetting serve look-ups from it.
 */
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

// Folds ASCII letters only; every other byte, including UTF-8, passes through unchanged. The
// Currency and ShipFromCountry setters use it for their codes.
static std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Removes at most one slash at each end: "/shop/" becomes "shop", and "/" becomes empty because
// the trailing check then sees an empty text.
std::string TrimPath(std::string path) {
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

namespace {

using Member = std::string MXCatalog::*;
using Setter = decltype(CatalogSetting::set);

// Always returns false, so a setter can refuse with `return Refuse(...)`; a null `error` just
// drops the reason.
bool Refuse(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// `info` keeps each setting on one line; a FTP command must not be smuggled in either.
bool OneLine(std::string_view value, std::string* error) {
    // The view is given length 3 so that it holds the NUL byte; a plain literal would end before
    // it. Any CR, LF or NUL refuses the value.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos) return true;
    return Refuse(error, "line breaks are not allowed");
}

// The setter ignores the startup folder, refuses a value that spans lines, then stores it, passed
// through `tidy` when one is given. The getter returns the field as stored, so a tidied value
// reads back tidied.
CatalogSetting Text(const char* key, Member member, std::string (*tidy)(std::string) = nullptr) {
    CatalogSetting setting{key, [member, tidy](MXCatalog& c, std::string_view value,
                                               const std::string&, std::string* error) {
                               if (!OneLine(value, error)) return false;
                               c.*member = tidy ? tidy(std::string(value)) : std::string(value);
                               return true;
                           }};
    setting.get = [member](const MXCatalog& c) { return c.*member; };
    setting.allowed = "one line";
    return setting;
}

CatalogSetting Secret(CatalogSetting setting) {
    setting.secret = true;
    setting.type = "password";
    return setting;
}

CatalogSetting Described(CatalogSetting setting, const char* type, const char* allowed) {
    setting.type = type;
    setting.allowed = allowed;
    return setting;
}

// Only the one-line rule of Text is enforced; the colour hint is shown to the user but never
// checked.
CatalogSetting Colour(const char* key, Member member) {
    return Described(Text(key, member), "colour", "a colour name (navy) or #RRGGBB");
}

// Not a setting: the settings after it, up to the next heading, belong to `group`.
CatalogSetting Heading(const char* group) {
    // Grouped recognises this entry by its empty key.
    CatalogSetting heading;
    heading.group = group;
    return heading;
}

// A setting built from just a key and a setter has no getter; this supplies one together with its
// type and hint.
CatalogSetting WithGet(CatalogSetting setting, std::string (*get)(const MXCatalog&),
                       const char* type, const char* allowed) {
    setting.get = get;
    return Described(std::move(setting), type, allowed);
}

// Multi-line texts are given with "\n" (or real line breaks) and stored with CR LF.
CatalogSetting Lines(const char* key, Member member) {
    // The aggregate order is key, setter, secret flag (false), getter, type and hint. The setter
    // never refuses.
    return {key,
            [member](MXCatalog& c, std::string_view value, const std::string&, std::string*) {
                std::string text;
                for (size_t i = 0; i < value.size(); ++i) {
                    // A backslash followed by "n" is one escaped break; the extra ++i skips the
                    // "n". For example, "a\\nb" is stored as "a", CR LF, "b".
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
            },
            false,
            [member](const MXCatalog& c) {
                // The reverse of the setter: each stored LF becomes the two characters "\n" and
                // each CR is dropped, so a value read back can be set again unchanged.
                std::string text;
                for (char ch : c.*member)
                    if (ch == '\n')
                        text += "\\n";
                    else if (ch != '\r')
                        text += ch;
                return text;
            },
            "text",
            "\\n starts a new line"};
}

// Order matters: each Heading applies to the entries after it, up to the next Heading.
const std::vector<CatalogSetting> kTable = {
    Heading("store"),  // General page
    Text("CompanyName", &MXCatalog::CompanyName),
    Text("StoreName", &MXCatalog::StoreName),
    Text("URL", &MXCatalog::URL, TrimUrl),
    Text("Path", &MXCatalog::Path, TrimPath),
    Text("Email", &MXCatalog::Email),
    Text("Phone", &MXCatalog::Phone),
    Text("Keywords", &MXCatalog::Keywords),
    Text("Desc", &MXCatalog::Desc),
    Lines("WelcomeMsg", &MXCatalog::WelcomeMsg),
    // A BCP 47 tag ("de", "de-AT"): pages, prices and the cart follow it.
    Text("Language", &MXCatalog::Language),
    // Each one that is set gets a page of its own and a link in every footer.
    Lines("ShippingPolicy", &MXCatalog::ShippingPolicy),
    Lines("ReturnsPolicy", &MXCatalog::ReturnsPolicy),
    Lines("PrivacyPolicy", &MXCatalog::PrivacyPolicy),
    Lines("TermsText", &MXCatalog::TermsText),
    Lines("Address", &MXCatalog::Address),
    Heading("look"),  // Customize page
    Colour("TextColor", &MXCatalog::TextColor),
    Colour("LinkColor", &MXCatalog::LinkColor),
    Colour("ALinkColor", &MXCatalog::ALinkColor),
    Colour("VLinkColor", &MXCatalog::VLinkColor),
    Colour("BGColor", &MXCatalog::BGColor),
    Text("FontNames", &MXCatalog::FontNames),
    Colour("Color1", &MXCatalog::Color1),
    Colour("Color2", &MXCatalog::Color2),
    Colour("Color3", &MXCatalog::Color3),
    Text("Money", &MXCatalog::Money),
    WithGet(
        {"IconSize",
         [](MXCatalog& c, std::string_view value, const std::string&, std::string* error) {
             // The whole text must parse: "12px" leaves `end` short, "0" fails the size test, and
             // an overflow makes from_chars report an error. All three are refused, leaving
             // IconSize unchanged.
             int size = 0;
             const auto [end, fault] =
                 std::from_chars(value.data(), value.data() + value.size(), size);
             if (fault != std::errc() || end != value.data() + value.size() || size < 1)
                 return Refuse(error, "the icon size must be a whole number of pixels");
             c.IconSize = size;
             return true;
         }},
        [](const MXCatalog& c) { return std::to_string(c.IconSize); }, "number",
        "a whole number of pixels, 1 or more"),
    WithGet(
        {"Template",
         [](MXCatalog& c, std::string_view value, const std::string& startupFolder,
            std::string* error) {
             // An empty name clears the template without a check. Any other name must pass
             // IsPlainFolderName, and its folder, found from the startup folder, must exist.
             const std::string name(value);
             if (!name.empty() && (!IsPlainFolderName(name) ||
                                   !IsDirectory(FindTemplateFolder(startupFolder, name))))
                 return Refuse(error, "no template package " + name + " in the template library");
             c.Template = name;
             return true;
         }},
        [](const MXCatalog& c) { return c.Template; }, "name",
        "a package of the template library, or empty for none"),
    Heading("publishing"),  // Upload page
    Text("FTPHost", &MXCatalog::FTPHost),
    Text("FTPDirectory", &MXCatalog::FTPDirectory),
    Text("FTPUsername", &MXCatalog::FTPUsername),
    Secret(Text("FTPPassword", &MXCatalog::FTPPassword)),
    Heading("checkout"),  // Account page
    WithGet(
        {"DemoMode",
         [](MXCatalog& c, std::string_view value, const std::string&, std::string* error) {
             // Matching ignores case, so "YES" and "False" are accepted; anything else, including
             // empty text, is refused and leaves DemoMode alone.
             const std::string text(value);
             if (strcasecmp(text.c_str(), "true") == 0 || strcasecmp(text.c_str(), "yes") == 0)
                 c.DemoMode = true;
             else if (strcasecmp(text.c_str(), "false") == 0 || strcasecmp(text.c_str(), "no") == 0)
                 c.DemoMode = false;
             else
                 return Refuse(error, "DemoMode is true or false");
             return true;
         }},
        [](const MXCatalog& c) { return std::string(c.DemoMode ? "true" : "false"); }, "yes/no",
        "true, false, yes or no"),
    Text("SITEID", &MXCatalog::SITEID),
    Text("SERVER", &MXCatalog::SERVER),
    Secret(Text("ZKPassword", &MXCatalog::ZKPassword)),
    // Given as the account page shows it; stored with its "P".
    WithGet(
        {"PARTNERID",
         [](MXCatalog& c, std::string_view value, const std::string&, std::string* error) {
             // "12345" is stored as "P12345"; an empty value stays empty rather than becoming "P".
             // The getter drops the first character to undo this.
             if (!OneLine(value, error)) return false;
             c.PARTNERID = value.empty() ? "" : "P" + std::string(value);
             return true;
         }},
        [](const MXCatalog& c) {
            return c.PARTNERID.empty() ? std::string() : c.PARTNERID.substr(1);
        },
        "text", "the partner ID without its P"),
    // Checked together with the account and currency by SettingsConsistent.
    Described(Text("Checkout", &MXCatalog::Checkout), "choice", "vendor, paypal or email"),
    Text("CheckoutAccount", &MXCatalog::CheckoutAccount),
    Described(Text("Currency", &MXCatalog::Currency, UpperCase), "code",
              "an ISO 4217 currency code such as USD or EUR"),
    {"ShipFromCountry",
     [](MXCatalog& c, std::string_view value, const std::string&, std::string* error) {
         // The code is upper-cased before it is checked, so "de" is stored as "DE". It is checked
         // against kDefaultWeightUnit rather than the catalog's own unit, so only the country
         // decides the result.
         const std::string code = UpperCase(std::string(value));
         const std::string problem = ShippingProblem(code, kDefaultWeightUnit);
         if (!problem.empty()) return Refuse(error, problem);
         c.ShipFromCountry = code;
         return true;
     },
     false, [](const MXCatalog& c) { return c.ShipFromCountry; }, "code",
     "empty, or an ISO 3166 country code such as US or DE"},
    {"WeightUnit",
     [](MXCatalog& c, std::string_view value, const std::string&, std::string* error) {
         // The unit is checked with an empty country and stored exactly as given, without any
         // change of case.
         const std::string problem = ShippingProblem("", value);
         if (!problem.empty()) return Refuse(error, problem);
         c.WeightUnit = std::string(value);
         return true;
     },
     false, [](const MXCatalog& c) { return c.WeightUnit; }, "choice", "lbs or kgs"},
};

// The table without its headings, each setting carrying its group.
std::vector<CatalogSetting> Grouped(const std::vector<CatalogSetting>& table) {
    // A setting placed before the first heading would get an empty group; kTable opens with a
    // heading, so every setting in it gets one.
    std::vector<CatalogSetting> settings;
    std::string group;
    for (const CatalogSetting& entry : table) {
        if (entry.key.empty()) {
            group = entry.group;
            continue;
        }
        settings.push_back(entry);
        settings.back().group = group;
    }
    return settings;
}

// Built once and never changed afterwards, so the pointers that FindCatalogSetting returns remain
// valid.
const std::vector<CatalogSetting> kSettings = Grouped(kTable);

}  // namespace

const std::vector<CatalogSetting>& CatalogSettings() {
    return kSettings;
}

// Keys compare without regard to case but at the same length: "url" finds "URL", while "UR" finds
// nothing. The first match in table order wins.
const CatalogSetting* FindCatalogSetting(std::string_view key) {
    for (const CatalogSetting& setting : kSettings)
        if (setting.key.size() == key.size() &&
            strncasecmp(setting.key.c_str(), key.data(), key.size()) == 0)
            return &setting;
    return nullptr;
}

bool AccountComplete(bool demoMode, std::string_view siteId, std::string_view server,
                     std::string_view password) {
    // In demo mode no account is needed. Otherwise all three fields must be non-empty; they are
    // not trimmed, so a single blank counts as given.
    return demoMode || (!siteId.empty() && !server.empty() && !password.empty());
}

// These rules involve several fields at once, which a single setter cannot see. The account check
// comes first, so its message is the one reported when both checks would fail.
bool SettingsConsistent(const MXCatalog& c, std::string* error) {
    // The cart account is needed only while the vendor's cart takes the orders.
    if (c.Checkout == kVendorCheckout &&
        !AccountComplete(c.DemoMode, c.SITEID, c.SERVER, c.ZKPassword))
        return Refuse(error, kAccountIncomplete);
    const std::string checkoutProblem = CheckoutProblem(c.Checkout, c.CheckoutAccount, c.Currency);
    if (!checkoutProblem.empty()) return Refuse(error, checkoutProblem);
    return true;
}
