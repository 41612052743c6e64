// marlix set CATALOG KEY=VALUE...: store settings by name, checked as their settings pages check
// them; all are stored or none.

#include <cstdio>

#include "CliCommand.h"
#include "catalog/CatalogSettings.h"
#include "catalog/MXCatalog.h"

namespace {

int RunSet(const CliContext& context, const std::vector<std::string>& args);

const CliCommand kSet{"set", "set CATALOG KEY=VALUE...",
                      "change store, look, upload and account settings by their names", RunSet};
const CliCommandRegistration registration(kSet);

int RunSet(const CliContext& context, const std::vector<std::string>& args) {
    if (args.size() < 2) return UsageError(kSet, "set takes a catalog folder and KEY=VALUE pairs");
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i].find('=') == std::string::npos)
            return UsageError(kSet, "not a KEY=VALUE pair: " + args[i]);
    MXCatalog catalog;
    if (!LoadCatalogFolder(context, args[0], catalog)) return kCatalogLoadFailed;

    bool ok = true;
    for (size_t i = 1; i < args.size(); ++i) {
        const size_t equals = args[i].find('=');
        const std::string key = args[i].substr(0, equals);
        std::string error;
        const CatalogSetting* setting = FindCatalogSetting(key);
        if (!setting) {
            error = "no such setting";
        } else if (setting->set(catalog, std::string_view(args[i]).substr(equals + 1), context.home,
                                &error)) {
            continue;
        }
        std::fprintf(stderr, "%s: %s\n", key.c_str(), error.c_str());
        ok = false;
    }
    std::string error;
    if (ok && !SettingsConsistent(catalog, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "Settings Not Changed.\n");
        return 1;
    }
    return SaveCatalogFolder(catalog);
}

}  // namespace
