/*
 * Lists the template packages found in every library that TemplateLibraries returns, and reads one
 * package's description into a TemplatePackage. listTemplates merges the sub-folder names of all
 * libraries into one sorted list. findTemplatePackage checks the name before handing its folder to
 * readTemplatePackage, which records in the package's state why a description could not be read.
 */
#include "TemplateLibrary.h"

#include <algorithm>
#include <filesystem>

#include "catalog/FileHelpers.h"
#include "catalog/StartupFolder.h"

std::vector<std::string> listTemplates(const std::string& startupFolder) {
    std::vector<std::string> names;
    for (const std::string& library : TemplateLibraries(startupFolder)) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(library, ec), end; !ec && it != end;
             it.increment(ec)) {
            // Dot-names are not packages: a download in progress lives in `.NAME.download`.
            const std::string name = it->path().filename().string();
            // A directory iterator yields neither "." nor ".." nor an empty name, so name[0]
            // exists. An error from is_directory lands in ec and ends the walk of this library.
            if (name[0] != '.' && it->is_directory(ec)) names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());  // std::string compares bytes as unsigned values
    // Sorting first puts a name found in both libraries side by side, so unique keeps it once.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string templateFolder(const std::string& startupFolder, const std::string& name) {
    return FindTemplateFolder(startupFolder, name);
}

TemplatePackage readTemplatePackage(const std::string& folder) {
    TemplatePackage package;
    package.folder = folder;
    // A missing path or anything but a folder leaves the state at its default, NotFound.
    if (!IsDirectory(folder)) return package;
    bool link = false;
    const FileHandle file = openTemplateDescription(folder, &link);
    // The link flag, set by openTemplateDescription, tells a refused link apart from any other
    // failure to open.
    if (!file) {
        package.state = link ? TemplatePackage::State::DescriptionLink
                             : TemplatePackage::State::DescriptionUnreadable;
        return package;
    }
    package.description = readTemplateDescription(file.get());
    package.state = TemplatePackage::State::Readable;
    return package;
}

TemplatePackage findTemplatePackage(const std::string& startupFolder, const std::string& name) {
    // A name that fails IsPlainFolderName is never opened; the folder is still filled in, and the
    // state stays NotFound.
    if (IsPlainFolderName(name)) return readTemplatePackage(templateFolder(startupFolder, name));
    TemplatePackage package;
    package.folder = templateFolder(startupFolder, name);
    return package;
}
