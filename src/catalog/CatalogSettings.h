#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class MXCatalog;

// The store settings that can be changed by name (`marlix set`), each with the check its settings
// page applies. Names are the keys of `info`; adding a setting is one line in the table.
struct CatalogSetting {
    std::string key;
    // Stores `value`, or refuses it with the reason and changes nothing. `startupFolder` holds
    // the template library.
    std::function<bool(MXCatalog& catalog, std::string_view value, const std::string& startupFolder,
                       std::string* error)>
        set;
    // A password: `marlix set` also reads it from standard input, out of the process list.
    bool secret = false;
};

const std::vector<CatalogSetting>& CatalogSettings();

// The setting named `key` (any case); nullptr when there is none.
const CatalogSetting* FindCatalogSetting(std::string_view key);

// The rules that tie settings together, checked once all changes are in: outside demo mode the
// cart account's site ID, server and password are required (AccountComplete).
bool SettingsConsistent(const MXCatalog& catalog, std::string* error);
bool AccountComplete(bool demoMode, std::string_view siteId, std::string_view server,
                     std::string_view password);
// Why an account is not complete.
inline constexpr char kAccountIncomplete[] = "You must fill in all entries for non-demo catalogs.";

// The web address without one trailing "/", unless it is no longer than "http://".
std::string TrimUrl(std::string url);
// The catalog path without one leading and one trailing "/".
std::string TrimPath(std::string path);
