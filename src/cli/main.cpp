// The marlix executable: `marlix [--home DIR] [CATALOG]` starts the desktop program (with that
// catalog open), `marlix [--home DIR] COMMAND [ARGS]` runs one command headless.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "DesktopLauncher.h"
#include "UserFolder.h"
#include "catalog/MXCatalog.h"
#include "catalog/StartupFolder.h"
#include "catalog/Version.h"

namespace {

void PrintHelp() {
    std::printf(
        "marlix %s - keeps a store's catalog and generates a static web store from it\n\n"
        "usage: marlix [--home DIR] [CATALOG]        start the desktop program (and open CATALOG)\n"
        "       marlix [--home DIR] COMMAND [ARGS]\n"
        "       marlix COMMAND --help\n"
        "       marlix --help | --version\n\n"
        "Options:\n"
        "  --home DIR   start-up folder holding Templates/ and Help/ (default: the current "
        "folder;\n"
        "               installed: ~/.local/share/marlix); it may also follow the command\n"
        "  --help       show this help\n"
        "  --version    print the program's version\n\n"
        "Commands:\n",
        kProgramVersion);
    // A usage longer than 28 characters is printed on its own line, and the summary follows
    // indented to the same column as the other summaries.
    for (const CliCommand& c : CliCommands()) {
        if (std::strlen(c.usage) > 28)  // a long usage line gets its summary below it
            std::printf("  %s\n  %-28s %s\n", c.usage, "", c.summary);
        else
            std::printf("  %-28s %s\n", c.usage, c.summary);
    }
}

const CliCommand* FindCommand(const std::string& name) {
    for (const CliCommand& c : CliCommands())
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> all(argv + 1, argv + argc);
    // `--home DIR` may stand anywhere; the other words keep their order.
    std::vector<std::string> args;
    std::string home;
    // `--home DIR` takes the next word even if it starts with a dash, e.g. `marlix upload --home
    // /x Cat` leaves upload and Cat in that order.
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == "--home") {
            if (i + 1 == all.size() || all[i + 1].empty()) {
                std::fprintf(stderr, "marlix: --home needs a folder: --home DIR\n");
                return kUsageError;
            }
            home = all[++i];
        } else if (all[i].rfind("--home=", 0) == 0) {
            // Seven characters is the length of "--home=".
            home = all[i].substr(7);
            if (home.empty()) {
                std::fprintf(stderr, "marlix: --home needs a folder: --home DIR\n");
                return kUsageError;
            }
        } else {
            args.push_back(all[i]);
        }
    }

    size_t i = 0;
    // Only dash words before the command are read here, and any other than --help or --version is
    // an error, so command options must follow the command name.
    for (; i < args.size() && !args[i].empty() && args[i][0] == '-'; ++i) {
        if (args[i] == "--help") {
            PrintHelp();
            return 0;
        } else if (args[i] == "--version") {
            std::printf("%s\n", kProgramVersion);
            return 0;
        } else {
            std::fprintf(stderr, "marlix: unknown option %s (try marlix --help)\n",
                         args[i].c_str());
            return kUsageError;
        }
    }

    // The command lookup comes first, so a folder named like a command runs the command.
    const CliCommand* command = i < args.size() ? FindCommand(args[i]) : nullptr;
    // A catalog folder in place of a command: the desktop program opens it. Command names win.
    std::string catalogFolder;
    if (i < args.size() && !command) {
        // Only a lone last word may be a catalog; a non-command followed by more words is reported
        // as an unknown command.
        if (i + 1 == args.size() && IsCatalogFolder(args[i])) {
            std::error_code ec;
            // lexically_normal keeps a trailing slash, e.g. "Cat/" stays "/cwd/Cat/", so it is
            // removed; the size check keeps a bare "/".
            catalogFolder = std::filesystem::absolute(args[i], ec).lexically_normal().string();
            if (catalogFolder.size() > 1 && catalogFolder.back() == '/') catalogFolder.pop_back();
        } else if (i + 1 == args.size() && std::filesystem::is_directory(args[i])) {
            std::fprintf(stderr, "marlix: %s holds no catalog (its info file is missing)\n",
                         args[i].c_str());
            return kUsageError;
        } else {
            std::fprintf(stderr, "marlix: unknown command %s (try marlix --help)\n",
                         args[i].c_str());
            return kUsageError;
        }
    }
    // min keeps the range valid when no word follows: with args empty, i is 0 and the start is 0,
    // not 1.
    const std::vector<std::string> words(args.begin() + std::min(i + 1, args.size()), args.end());
    if (command) {
        for (const std::string& word : words) {
            // A --help anywhere among the command's words wins before the options are checked.
            if (word == "--help") {
                PrintCommandHelp(*command);
                return 0;
            }
        }
        CliArguments checked;
        std::string error;
        // Options are checked before any user folder is made, so a usage error creates nothing;
        // commands without an option list skip the check.
        if (command->options && !SplitArguments(*command, words, checked, &error))
            return UsageError(*command, error);
    }

    CliContext context;
    // Without --home, an installed program uses the prepared user folder; otherwise home stays
    // empty and the current folder is used.
    if (home.empty() && !ShippedFolder().empty()) {
        std::string error;
        home = PrepareUserFolder(ShippedFolder(), &error);
        if (home.empty()) {
            std::fprintf(stderr, "marlix: cannot make the folder for your templates: %s\n",
                         error.c_str());
            return 1;
        }
    }
    std::error_code ec;
    context.home =
        std::filesystem::absolute(home.empty() ? "." : home, ec).lexically_normal().string();
    // The same trailing slash trim as for the catalog folder.
    if (context.home.size() > 1 && context.home.back() == '/') context.home.pop_back();
    if (!std::filesystem::is_directory(context.home, ec)) {
        std::fprintf(stderr, "marlix: the start-up folder %s does not exist\n", home.c_str());
        return kUsageError;
    }

    // The desktop program starts when no command was named, with catalogFolder empty unless a
    // catalog was given.
    if (!command) return LaunchDesktop(context, argc, argv, catalogFolder);
    return command->run(context, words);
}
