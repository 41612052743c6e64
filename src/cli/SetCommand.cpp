// marlix set CATALOG [--password-stdin] KEY=VALUE...: store settings by name, checked as their
// settings pages check them; all are stored or none.

#include <cstdio>
#include <iostream>

#include "CliCommand.h"
#include "catalog/CatalogSettings.h"
#include "catalog/MXCatalog.h"

namespace {

int RunSet(const CliContext& context, const std::vector<std::string>& args);

const CliCommand kSet{
    "set",
    "set CATALOG [--password-stdin] KEY=VALUE...",
    "change store, look, upload and account settings by their names",
    RunSet,
    "--password-stdin",
    "A password given as \"-\" (FTPPassword=-, ZKPassword=-) is read as one line from standard\n"
    "input, so that no process list shows it; --password-stdin stands for FTPPassword=-.\n"};
const CliCommandRegistration registration(kSet);

// The value standing for a password on standard input.
const char kFromInput[] = "-";

int RunSet(const CliContext& context, const std::vector<std::string>& args) {
    CliArguments arguments;
    SplitArguments(kSet, args, arguments, nullptr);  // checked before the command runs
    std::vector<std::string>& words = arguments.words;
    if (arguments.has("--password-stdin"))
        words.push_back(std::string("FTPPassword=") + kFromInput);
    if (words.size() < 2) return UsageError(kSet, "set takes a catalog folder and KEY=VALUE pairs");
    bool inputTaken = false;
    for (size_t i = 1; i < words.size(); ++i) {
        const size_t equals = words[i].find('=');
        if (equals == std::string::npos)
            return UsageError(kSet, "not a KEY=VALUE pair: " + words[i]);
        const CatalogSetting* setting = FindCatalogSetting(words[i].substr(0, equals));
        if (!setting || !setting->secret || words[i].substr(equals + 1) != kFromInput) continue;
        if (inputTaken) return UsageError(kSet, "only one password can come from standard input");
        inputTaken = true;
        std::string line;
        if (!std::getline(std::cin, line) && line.empty()) {
            std::fprintf(stderr, "%s: no password on standard input\nSettings Not Changed.\n",
                         setting->key.c_str());
            return 1;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        words[i].replace(equals + 1, std::string::npos, line);
    }
    MXCatalog catalog;
    if (!LoadCatalogFolder(context, words[0], catalog)) return kCatalogLoadFailed;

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
