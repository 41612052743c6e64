/*
 * Keeps the registry of commands, sorted by name as each one registers, and splits a command's
 * words using its option list. SplitArguments matches each word that starts with "-" through
 * FindOption and gathers the plain words and the options into CliArguments, which has and value
 * then query. The other helpers print usage and help, and wrap catalog load and save with their
 * status messages.
 */
#include "CliCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "catalog/MXCatalog.h"

namespace {
// A function-local static, so registrations made by other files' static initialisers find it
// built, whatever order those files start in.
std::vector<CliCommand>& Registry() {
    static std::vector<CliCommand> commands;
    return commands;
}

// The option of the list that `word` names: "--port" or "--port=80" (or "-Dvalue" for a short
// one) name "--port=" (or "-D="). Empty when the list has none.
std::string FindOption(const char* list, const std::string& word, std::string& inlineValue,
                       bool& hasInlineValue) {
    // A null list yields no names, so every option word is unknown.
    std::istringstream names(list ? list : "");
    std::string name;
    while (names >> name) {
        const bool takesValue = name.back() == '=';
        const std::string bare = takesValue ? name.substr(0, name.size() - 1) : name;
        // Reset for each name, so a match on the bare name reports no inline value.
        hasInlineValue = false;
        if (word == bare) return name;
        if (!takesValue) continue;
        // A two-character name such as "-D" takes its value directly after it. Example: with the
        // list "--port= -D=", "--port=80" matches the prefix "--port=" and gives "80", "-Dx" gives
        // "x", and "--portx" matches nothing.
        const bool shortName = bare.size() == 2;
        if (word.rfind(shortName ? bare : bare + "=", 0) == 0) {
            inlineValue = word.substr(shortName ? 2 : bare.size() + 1);
            hasInlineValue = true;
            return name;
        }
    }
    return {};
}
}  // namespace

CliCommandRegistration::CliCommandRegistration(const CliCommand& command) {
    auto& commands = Registry();
    // Sorted insertion keeps CliCommands ordered by strcmp. A duplicate name goes in before the
    // existing entry.
    auto at = std::lower_bound(
        commands.begin(), commands.end(), command,
        [](const CliCommand& a, const CliCommand& b) { return std::strcmp(a.name, b.name) < 0; });
    commands.insert(at, command);
}

const std::vector<CliCommand>& CliCommands() {
    return Registry();
}

bool CliArguments::has(const std::string& option) const {
    return std::any_of(options.begin(), options.end(),
                       [&](const auto& given) { return given.first == option; });
}

std::string CliArguments::value(const std::string& option, const std::string& fallback) const {
    // Searched from the back, so the last value given wins.
    for (auto it = options.rbegin(); it != options.rend(); ++it)
        if (it->first == option) return it->second;
    return fallback;
}

bool SplitArguments(const CliCommand& command, const std::vector<std::string>& args,
                    CliArguments& out, std::string* error) {
    out = {};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // An empty word, or one not starting with "-", is a plain word.
        if (word.empty() || word[0] != '-') {
            out.words.push_back(word);
            continue;
        }
        std::string value;
        bool inlineValue = false;
        const std::string name = FindOption(command.options, word, value, inlineValue);
        if (name.empty()) {
            if (error) *error = "unknown option " + word;
            return false;
        }
        const bool takesValue = name.back() == '=';
        const std::string bare = takesValue ? name.substr(0, name.size() - 1) : name;
        // A value option without "=value" takes the next word, even when that word starts with
        // "-". For example, "--port 80" gives ("--port", "80").
        if (takesValue && !inlineValue) {
            if (i + 1 == args.size()) {
                if (error) *error = bare + " needs a value";
                return false;
            }
            value = args[++i];
        }
        // A switch is stored with an empty value.
        out.options.emplace_back(bare, value);
    }
    return true;
}

int UsageError(const CliCommand& command, const std::string& message) {
    std::fprintf(stderr, "marlix: %s\nusage: marlix [--home DIR] %s\n", message.c_str(),
                 command.usage);
    return kUsageError;
}

void PrintCommandHelp(const CliCommand& command) {
    std::printf("usage: marlix [--home DIR] %s\n\n%s\n", command.usage, command.summary);
    if (command.details) std::printf("\n%s", command.details);
    // Built only when the help is printed.
    if (command.moreDetails) std::printf("\n%s", command.moreDetails().c_str());
}

int SaveCatalogFolder(MXCatalog& catalog) {
    if (!catalog.Save()) {
        std::fprintf(stderr, "Catalog Save Failed.\n");
        return 1;
    }
    std::printf("Catalog Saved.\n");
    return 0;
}

bool LoadCatalogFolder(const CliContext& context, const std::string& folder, MXCatalog& catalog) {
    // Set before Load, which reads the folder from the catalog.
    catalog.CatalogFolder = folder;
    std::string why;
    if (catalog.Load(context.home, &why)) return true;
    std::fprintf(stderr, "Catalog Load Failed.\nmarlix: %s\n", why.c_str());
    return false;
}
