/*
 * Gathers the store values of a run into one ordered list. defineRunVariables walks this list to
 * define `%name` for numbers and `$name` for texts, and tags are replaced in the same order. Most
 * entries fall back to StoreTextDefaults when the catalog field is empty. A few entries read the
 * generation state or the data folder instead.
 */
#include "StoreValues.h"

#include "DataFolderIndex.h"
#include "GenerationState.h"
#include "OrderForm.h"
#include "StoreTexts.h"
#include "catalog/MXCatalog.h"

std::vector<StoreValue> storeValues(const MXCatalog& c, const GenerationState& state,
                                    const DataFolderIndex& data) {
    // The value is reached both as the tag and as `$name`, with the same text.
    auto both = [](const char* name, const std::string& text) {
        return StoreValue{name, text, text};
    };
    // The tag shows the number in decimal, and the value becomes `%name` with no `$name` text. For
    // example, IconSize 64 gives the tag "64" and `%iconsize` 64.
    auto number = [](const char* name, int value) {
        return StoreValue{name, std::to_string(value), std::nullopt, value};
    };
    // Order matters: a tag's text that holds a later tag gets that one replaced too. Entries
    // without a tag are variable-only, and bodybgpic is tag-only. The money and language tags keep
    // the raw field, even when empty, while their variables take the default.
    return {
        both("SITEID", effectiveSiteId(c)),
        both("PARTNERID", c.PARTNERID),
        both("SERVER", effectiveServer(c)),
        both("text", orDefault(c.TextColor, StoreTextDefaults::TextColor)),
        both("link", orDefault(c.LinkColor, StoreTextDefaults::LinkColor)),
        both("alink", orDefault(c.ALinkColor, StoreTextDefaults::ALinkColor)),
        both("vlink", orDefault(c.VLinkColor, StoreTextDefaults::VLinkColor)),
        both("bgcolor", orDefault(c.BGColor, StoreTextDefaults::BGColor)),
        both("fontnames", orDefault(c.FontNames, StoreTextDefaults::FontNames)),
        both("companyname", orDefault(c.CompanyName, StoreTextDefaults::CompanyName)),
        both("storename", orDefault(c.StoreName, StoreTextDefaults::StoreName)),
        both("url", storeWebAddress(c)),
        // Not among the historic variables: templates need it for absolute addresses (sitemaps).
        {"storeurl", std::nullopt, publishedStoreAddress(c)},
        {"lastmod", std::nullopt, state.lastChange},
        {"bodybgpic", data.has("bg.gif") ? "BACKGROUND=\"bg.gif\"" : "", std::nullopt},
        both("bgurl", c.BgURL),
        both("logourl", c.LogoURL),
        both("email", orDefault(c.Email, StoreTextDefaults::Email)),
        both("phone", orDefault(c.Phone, StoreTextDefaults::Phone)),
        // The tags and the variables have their own defaults for these.
        {"keywords", orDefault(c.Keywords, StoreTextDefaults::KeywordsTag),
         orDefault(c.Keywords, StoreTextDefaults::KeywordsVariable)},
        {"desc", orDefault(c.Desc, StoreTextDefaults::DescTag),
         orDefault(c.Desc, StoreTextDefaults::DescVariable)},
        both("welcomemsg", orDefault(c.WelcomeMsg, StoreTextDefaults::WelcomeMsg)),
        both("color1", orDefault(c.Color1, StoreTextDefaults::Color1)),
        both("color2", orDefault(c.Color2, StoreTextDefaults::Color2)),
        both("color3", orDefault(c.Color3, StoreTextDefaults::Color3)),
        number("iconsize", c.IconSize),
        number("logoheight", state.logoHeight),
        number("logowidth", state.logoWidth),
        {"money", c.Money, orDefault(c.Money, StoreTextDefaults::Money)},
        {"language", c.Language, orDefault(c.Language, StoreTextDefaults::Language)},
    };
}
