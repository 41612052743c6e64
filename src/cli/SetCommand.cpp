// marlix set CATALOG [--password-stdin] [--from-file KEY=PATH]... KEY=VALUE...: store settings by
// name, checked as their settings pages check them; all are stored or none. With --item SKU the
// pairs are the fields of that item (or variant), checked as the item editor checks them.

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "CliCommand.h"
#include "catalog/CatalogRules.h"
#include "catalog/CatalogSettings.h"
#include "catalog/FileHelpers.h"
#include "catalog/ItemSettings.h"
#include "catalog/MXCatalog.h"

namespace {

int RunSet(const CliContext& context, const std::vector<std::string>& args);

// Every key of the settings table with its kind and what it may be.
std::string SettingKeys() {
    // Pads the key column to 20 characters and the type column to 30, always leaving at least one
    // space. For example, "  URL" (5 characters) is padded to 20, while a 25-character key line
    // gets just one space.
    std::string text = "Keys (any case):\n";
    for (const CatalogSetting& setting : CatalogSettings()) {
        std::string line = "  " + setting.key;
        line.resize(std::max<size_t>(line.size() + 1, 20), ' ');
        line += setting.type;
        line.resize(std::max<size_t>(line.size() + 1, 30), ' ');
        text += line + setting.allowed + "\n";
    }
    return text;
}

// SettingKeys is passed as the command's extra help, so every settings key is listed with its type
// and allowed values.
const CliCommand kSet{
    "set",
    "set CATALOG [--password-stdin] [--item SKU] [--from-file KEY=PATH]... KEY=VALUE...",
    "change store, look, upload and account settings, or an item's fields, by their names",
    RunSet,
    "--password-stdin --item= --from-file=",
    "A password given as \"-\" (FTPPassword=-, ZKPassword=-) is read as one line from standard\n"
    "input, so that no process list shows it; --password-stdin stands for FTPPassword=-.\n"
    "With --item SKU the keys are the fields of that item or variant, as `show --item` lists\n"
    "them (Stock=5, Draft=true, CompareAtPrice=20; an empty Stock is not tracked).\n"
    "--from-file KEY=PATH takes the value from a file, its line breaks kept, for long texts such\n"
    "as ShippingPolicy; it may be given once for each key.\n",
    SettingKeys};
const CliCommandRegistration registration(kSet);

// Applies `pairs` to the item or variant with `sku`: all of them, checked, or none.
template <class Record, class Setting>
bool SetFields(Record& record, const std::string& itemId, const std::vector<std::string>& pairs,
               const Setting* (*find)(std::string_view)) {
    // Every pair is tried even after one fails, so all problems are reported together. RunSet has
    // already rejected words without '=', so equals is never npos here.
    bool ok = true;
    for (const std::string& pair : pairs) {
        const size_t equals = pair.find('=');
        const std::string key = pair.substr(0, equals);
        std::string error = "no such field";
        // An unknown key keeps "no such field". A known key whose set fails replaces it with that
        // setting's own message.
        if (const Setting* setting = find(key))
            if (setting->set(record, std::string_view(pair).substr(equals + 1), &error)) continue;
        std::fprintf(stderr, "%s\n", ItemFieldProblem(itemId, key, error).c_str());
        ok = false;
    }
    return ok;
}

int SetItem(MXCatalog& catalog, const std::string& sku, const std::vector<std::string>& pairs) {
    MXItem* item = nullptr;
    MXVariant* variant = nullptr;
    // Items are scanned in their map order. In each item its own SKU is checked first and takes
    // precedence; its variants are checked only when it has not matched. The first item that
    // matches either way ends the search.
    for (auto& [id, candidate] : catalog.Items) {
        if (candidate.SKU == sku) item = &candidate;
        for (auto& [variantId, v] : candidate.Variants)
            if (!item && v.SKU == sku) item = &candidate, variant = &v;
        if (item) break;
    }
    if (!item) {
        std::fprintf(stderr, "no item or variant has the SKU %s\nItem Not Changed.\n", sku.c_str());
        return 1;
    }
    const RecordNames names(catalog);
    // The fields go onto a copy, so the catalog's item is untouched unless every pair and the
    // uniqueness check pass.
    MXItem changed = *item;
    // variant points into the original item, so only its ID is used to find the matching variant
    // in the copy.
    bool ok =
        variant ? SetFields(changed.Variants.at(variant->ID), item->ID, pairs, &FindVariantSetting)
                : SetFields(changed, item->ID, pairs, &FindItemSetting);
    if (ok) {
        // Uniqueness is checked against the catalog through RecordNames. NameInUse is reported on
        // the Name field, and any other result that is not Ok is reported on SKU.
        const ItemRule rule =
            variant ? CheckVariant(names, item->ID, changed.Variants.at(variant->ID), {})
                    : CheckItem(names, changed);
        if (rule != ItemRule::Ok) {
            std::fprintf(stderr, "%s\n",
                         ItemFieldProblem(item->ID, rule == ItemRule::NameInUse ? "Name" : "SKU",
                                          "already used by another item or variant")
                             .c_str());
            ok = false;
        }
    }
    if (!ok) {
        std::fprintf(stderr, "Item Not Changed.\n");
        return 1;
    }
    *item = std::move(changed);
    catalog.Saved = false;
    return SaveCatalogFolder(catalog);
}

// The value standing for a password on standard input.
const char kFromInput[] = "-";

int RunSet(const CliContext& context, const std::vector<std::string>& args) {
    CliArguments arguments;
    SplitArguments(kSet, args, arguments, nullptr);  // checked before the command runs
    std::vector<std::string>& words = arguments.words;
    // Becomes an ordinary pair, so the pass below reads it from standard input. If FTPPassword=-
    // is also given, that pass reports two passwords from input.
    if (arguments.has("--password-stdin"))
        words.push_back(std::string("FTPPassword=") + kFromInput);
    // A file's text becomes one more pair, its last line end dropped as an editor adds one.
    for (const auto& [option, pair] : arguments.options) {
        if (option != "--from-file") continue;
        const size_t equals = pair.find('=');
        // Rejects a value with no '=' and one starting with '=', such as "=notes.txt", which would
        // have an empty key.
        if (equals == std::string::npos || equals == 0)
            return UsageError(kSet, "--from-file takes KEY=PATH, not " + pair);
        std::string text;
        if (!ReadWholeFile(pair.substr(equals + 1), text)) {
            std::fprintf(stderr, "%s: cannot read %s\nSettings Not Changed.\n",
                         pair.substr(0, equals).c_str(), pair.substr(equals + 1).c_str());
            return 1;
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // Keeps the key and the '=', giving for example "ShippingPolicy=" followed by the file's
        // text.
        words.push_back(pair.substr(0, equals + 1) + text);
    }
    // words[0] is the catalog folder, and at least one pair must follow. A pair added by
    // --password-stdin or --from-file counts.
    if (words.size() < 2) return UsageError(kSet, "set takes a catalog folder and KEY=VALUE pairs");
    bool inputTaken = false;
    // This first pass runs before the catalog is loaded. It rejects words without '=' and fills in
    // passwords from standard input. Only a secret setting whose value is exactly "-" reads input;
    // unknown keys are left for the later passes to report.
    for (size_t i = 1; i < words.size(); ++i) {
        const size_t equals = words[i].find('=');
        if (equals == std::string::npos)
            return UsageError(kSet, "not a KEY=VALUE pair: " + words[i]);
        const CatalogSetting* setting = FindCatalogSetting(words[i].substr(0, equals));
        if (!setting || !setting->secret || words[i].substr(equals + 1) != kFromInput) continue;
        if (inputTaken) return UsageError(kSet, "only one password can come from standard input");
        inputTaken = true;
        std::string line;
        // std::getline fails only when it extracts nothing. An empty first line is therefore taken
        // as an empty password, and only input with no line at all is refused.
        if (!std::getline(std::cin, line) && line.empty()) {
            std::fprintf(stderr, "%s: no password on standard input\nSettings Not Changed.\n",
                         setting->key.c_str());
            return 1;
        }
        // Drops the carriage return left by a CRLF line end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        words[i].replace(equals + 1, std::string::npos, line);
    }
    MXCatalog catalog;
    if (!LoadCatalogFolder(context, words[0], catalog)) return kCatalogLoadFailed;
    // The pass above has already read standard input for any secret settings key, even when --item
    // then treats the pairs as item fields.
    if (arguments.has("--item"))
        return SetItem(catalog, arguments.value("--item"),
                       std::vector<std::string>(words.begin() + 1, words.end()));

    // All pairs are applied to the loaded catalog in memory, each failure printed and the loop
    // continued, so one run reports every bad pair.
    bool ok = true;
    for (size_t i = 1; i < words.size(); ++i) {
        const size_t equals = words[i].find('=');
        const std::string key = words[i].substr(0, equals);
        std::string error;
        const CatalogSetting* setting = FindCatalogSetting(key);
        if (!setting) {
            error = "no such setting";
        } else if (setting->set(catalog, std::string_view(words[i]).substr(equals + 1),
                                context.home, &error)) {
            continue;
        }
        std::fprintf(stderr, "%s: %s\n", key.c_str(), error.c_str());
        ok = false;
    }
    std::string error;
    // Settings that depend on each other are checked only once every pair has been accepted on its
    // own.
    if (ok && !SettingsConsistent(catalog, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        ok = false;
    }
    // Returning before SaveCatalogFolder leaves the catalog folder exactly as it was.
    if (!ok) {
        std::fprintf(stderr, "Settings Not Changed.\n");
        return 1;
    }
    return SaveCatalogFolder(catalog);
}

}  // namespace
