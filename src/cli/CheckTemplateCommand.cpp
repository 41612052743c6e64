// marlix check-template NAME|PATH: what is wrong with a template package, without a catalog.

#include <cstdio>
#include <filesystem>

#include "CliCommand.h"
#include "catalog/StartupFolder.h"
#include "generator/TemplateCheck.h"
#include "generator/TemplateLibrary.h"

namespace {

// Declared ahead so that kCheckTemplate can point at it.
int RunCheckTemplate(const CliContext& context, const std::vector<std::string>& args);

const CliCommand kCheckTemplate{
    "check-template",
    "check-template NAME|PATH",
    "check a template package: mxinfo.dat lines, page files, tags and script layout",
    RunCheckTemplate,
    "",
    "NAME is a package of the template library; a word holding \"/\" is a package folder.\n"
    "Prints one FILE:LINE: message per finding; exit 0 when there is none, 1 otherwise.\n"};
// Built during static initialisation, which puts the command into the registry before main runs.
const CliCommandRegistration registration(kCheckTemplate);

int RunCheckTemplate(const CliContext& context, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return UsageError(kCheckTemplate, "check-template takes one template name or folder");
    const std::string& name = args[0];
    // "shop" is looked up by name in the libraries. "./shop", "..", an empty word or a word with a
    // backslash is read as a folder path instead.
    const bool isPath = name.find('/') != std::string::npos || !IsPlainFolderName(name);
    const TemplatePackage package =
        isPath ? readTemplatePackage(name) : findTemplatePackage(context.home, name);
    if (package.state == TemplatePackage::State::NotFound) {
        std::fprintf(stderr, "marlix: no template package at %s\n",
                     std::filesystem::path(package.folder).lexically_normal().c_str());
        return 1;
    }
    const std::vector<TemplateFinding> findings = checkTemplatePackage(package);
    for (const TemplateFinding& finding : findings)
        std::printf("%s\n", formatFinding(finding).c_str());
    // The exit status is 1 when there is any finding, even though the package was read.
    return findings.empty() ? 0 : 1;
}

}  // namespace
