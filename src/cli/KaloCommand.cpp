// marlix kalo: runs a KALO program file, the template author's tool for trying a script.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CliCommand.h"
#include "catalog/CatalogRules.h"
#include "catalog/MXCatalog.h"
#include "generator/DataFolderIndex.h"
#include "generator/GenerationState.h"
#include "generator/PageSet.h"
#include "generator/ScriptVariables.h"
#include "generator/TGenThread.h"
#include "kalo/KaloInterpreter.h"

namespace {

int RunKalo(const CliContext& context, const std::vector<std::string>& args);

const CliCommand kKalo{
    "kalo",
    "kalo [--catalog CATALOG [--category ID] [--item ID]] [-D SIGILNAME=VALUE]... FILE",
    "run a KALO program: PRINT to standard output, errors to standard error",
    RunKalo,
    "-D= --catalog= --category= --item=",
    "-D defines a global first: -D '$TITLE=Shoes' -D '%COUNT=3' -D '@SALE=true'.\n"
    "--catalog defines the catalog's variables as a generation run does; --category and\n"
    "--item set $CURCATID and $CURITEMID as on that category's or item's page (an item's\n"
    "page has its first category). Exit 0 after a normal end, otherwise the error code\n"
    "without its sign; 2 when the catalog cannot be loaded, 64 for a bad command line.\n"};
const CliCommandRegistration registration(kKalo);

bool WholeNumber(const std::string& text, float& number) {
    if (text.empty()) return false;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (*end != '\0') return false;
    number = static_cast<float>(value);
    return true;
}

// "-D" definitions: the sigil gives the type; an array element ("&NAME::KEY") or a "?" name is a
// number when its value reads whole as a number, else a text.
bool Define(KaloInterpreter& interpreter, const std::string& definition) {
    size_t equals = definition.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    std::string name = definition.substr(0, equals);
    std::string value = definition.substr(equals + 1);
    float number = 0;
    switch (name[0]) {
        case '$':
            return interpreter.defineText(name, value);
        case '%':
            return WholeNumber(value, number) && interpreter.defineNumber(name, number);
        case '@':
            if (value == "true" || value == "TRUE" || value == "1")
                return interpreter.defineBool(name, true);
            if (value == "false" || value == "FALSE" || value == "0")
                return interpreter.defineBool(name, false);
            return false;
        case '&':
        case '?':
            if (WholeNumber(value, number)) return interpreter.defineNumber(name, number);
            return interpreter.defineText(name, value);
        default:
            return false;
    }
}

// The catalog's variables as a generation run defines them, with the page's category and item.
// Returns 0, or the exit status after a message when the catalog cannot be loaded or lacks the
// record.
int DefineCatalog(const CliContext& context, const CliArguments& arguments,
                  KaloInterpreter& interpreter) {
    MXCatalog catalog;
    if (!LoadCatalogFolder(context, arguments.value("--catalog"), catalog))
        return kCatalogLoadFailed;
    RemoveDrafts(catalog);  // as generation leaves them out
    std::string categoryId = arguments.value("--category");
    const std::string itemId = arguments.value("--item");
    if (!itemId.empty()) {
        auto item = catalog.Items.find(itemId);
        if (item == catalog.Items.end())
            return UsageError(kKalo, "the catalog has no item " + itemId);
        if (categoryId.empty() && !item->second.CategoryIDs.empty())
            categoryId = item->second.CategoryIDs[0];
    }
    if (!categoryId.empty() && catalog.Categories.count(categoryId) == 0)
        return UsageError(kKalo, "the catalog has no category " + categoryId);

    const DataFolderIndex data(catalog.CatalogFolder + "/data");
    PageSet::preparePictureAddresses(catalog, data);
    GenerationState state;
    measureLogo(catalog.CatalogFolder, state);
    interpreter.setGlobals(makeRunGlobals(catalog, state, data));
    // A category's page is tried as its only page, all its items on it.
    PagePosition position;
    if (!categoryId.empty() && itemId.empty())
        position.last = static_cast<int32_t>(catalog.Categories.at(categoryId).ItemIDs.size());
    definePageVariables(interpreter, categoryId, itemId, position);
    return 0;
}

int RunKalo(const CliContext& context, const std::vector<std::string>& args) {
    CliArguments arguments;
    SplitArguments(kKalo, args, arguments, nullptr);  // checked before the command runs
    if (arguments.words.size() != 1) return UsageError(kKalo, "kalo takes one program file");
    if (!arguments.has("--catalog") && (arguments.has("--category") || arguments.has("--item")))
        return UsageError(kKalo, "--category and --item need --catalog");

    KaloInterpreter interpreter;
    if (arguments.has("--catalog")) {
        if (int status = DefineCatalog(context, arguments, interpreter)) return status;
    }
    for (const auto& [option, value] : arguments.options) {
        if (option == "-D" && !Define(interpreter, value))
            return UsageError(kKalo, "cannot define " + value);
    }

    KaloFileInput input(stdin);
    KaloFileOutput output(stdout);
    KaloFileOutput error(stderr);
    int status = interpreter.runProgram(KaloProgramSource::file(arguments.words[0]),
                                        {&input, &output, &error});
    return status == KaloStatus::kEnded ? 0 : std::abs(status);
}

}  // namespace
