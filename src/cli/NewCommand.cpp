// marlix new FOLDER [--template NAME]: a new catalog folder, made exactly as saving a new
// document there would.

#include <cstdio>
#include <filesystem>

#include "CliCommand.h"
#include "catalog/FileHelpers.h"
#include "catalog/MXCatalog.h"
#include "catalog/StartupFolder.h"

namespace {

int RunNew(const CliContext& context, const std::vector<std::string>& args);

const CliCommand kNew{"new",
                      "new FOLDER [--template NAME]",
                      "create a new catalog folder with data/, output/ and a default info",
                      RunNew,
                      "--template=",
                      "--template NAME sets the catalog's template, a package of the template\n"
                      "library; without it the catalog has none chosen.\n"};
const CliCommandRegistration registration(kNew);

int RunNew(const CliContext& context, const std::vector<std::string>& args) {
    CliArguments arguments;
    SplitArguments(kNew, args, arguments, nullptr);  // checked before the command runs
    // The only option is --template, so exactly one word must be left: the folder.
    if (arguments.words.size() != 1) return UsageError(kNew, "new takes one catalog folder");
    const std::string& folder = arguments.words[0];
    const std::string templateName = arguments.value("--template");
    const std::string library = TemplateLibraryPath(context.home);
    // The template is checked only when the option is given. It must be a plain folder name, and
    // the library must hold a folder of that name.
    if (arguments.has("--template") &&
        !(IsPlainFolderName(templateName) && IsDirectory(library + "/" + templateName))) {
        std::fprintf(stderr, "marlix: no template \"%s\" in %s\n", templateName.c_str(),
                     std::filesystem::path(library).lexically_normal().c_str());
        return 1;
    }
    // An existing catalog is refused, so that nothing in it is overwritten.
    if (IsCatalogFolder(folder)) {
        std::fprintf(stderr, "marlix: %s already holds a catalog\n", folder.c_str());
        return 1;
    }
    std::error_code ec;
    // The error-code overload does not throw, and a folder that already exists is no error.
    std::filesystem::create_directories(folder, ec);
    MXCatalog catalog;
    catalog.CatalogFolder = folder;
    catalog.Template = templateName;
    // Without --template, templateName is empty, which leaves the catalog with no template chosen.
    // SaveCatalogFolder's result is the exit status.
    return SaveCatalogFolder(catalog);
}

}  // namespace
