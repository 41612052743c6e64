#pragma once

#include <string>
#include <vector>

// What every command of the `marlix` executable is given.
struct CliContext {
    std::string home;  // the start-up folder (absolute); Templates/ and Help/ lie below it
};

// One command of the `marlix` executable. Each command's source file registers itself with a
// static CliCommandRegistration, so adding a command touches no other file.
struct CliCommand {
    const char* name;     // "generate"
    const char* usage;    // "generate [--yes] CATALOG", shown in the help
    const char* summary;  // one line for the help
    // Returns the process's exit status. `args` are the words after the command's name, without
    // `--home DIR`; when `options` is set they have been checked against it.
    int (*run)(const CliContext& context, const std::vector<std::string>& args);
    // The options the command knows, separated by blanks; a trailing "=" marks one that takes a
    // value ("--yes --port="). Any other word starting with "-" is then a usage error before the
    // command runs. Null: the command checks its words itself.
    const char* options = nullptr;
    // More lines for `marlix COMMAND --help`.
    const char* details = nullptr;
    // Lines made when the help is shown, after `details` (the settings `set` knows).
    std::string (*moreDetails)() = nullptr;
};

struct CliCommandRegistration {
    explicit CliCommandRegistration(const CliCommand& command);
};

// Every registered command, ordered by name.
const std::vector<CliCommand>& CliCommands();

// The words of a checked command line: the plain words in order and the options with their
// values ("" for a switch), in order. "--name=value" arrives as the option with its value.
struct CliArguments {
    std::vector<std::string> words;
    std::vector<std::pair<std::string, std::string>> options;

    bool has(const std::string& option) const;
    // The last value given for the option; `fallback` when it was not given.
    std::string value(const std::string& option, const std::string& fallback = {}) const;
};

// Splits `args` by the command's option list. On an unknown option or a missing value, `error`
// says what is wrong and false is returned.
bool SplitArguments(const CliCommand& command, const std::vector<std::string>& args,
                    CliArguments& out, std::string* error);

class MXCatalog;

// Loads the catalog folder as Open does; on failure prints "Catalog Load Failed." and the
// reason on standard error and returns false.
bool LoadCatalogFolder(const CliContext& context, const std::string& folder, MXCatalog& catalog);

// Saves the catalog into its folder as Save does and prints "Catalog Saved." or "Catalog Save
// Failed."; returns the exit status, 0 or 1.
int SaveCatalogFolder(MXCatalog& catalog);

// Exit status for a catalog folder that cannot be loaded.
inline constexpr int kCatalogLoadFailed = 2;

// Exit status for a command line that cannot be understood.
inline constexpr int kUsageError = 64;

// Prints "marlix: <message>" and the command's usage line to standard error and returns
// kUsageError.
int UsageError(const CliCommand& command, const std::string& message);

// Prints the usage, summary and details of one command on standard output.
void PrintCommandHelp(const CliCommand& command);
