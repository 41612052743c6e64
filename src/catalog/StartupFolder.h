#pragma once

#include <string>
#include <vector>

// The start-up folder holds the template library and the local help. Paths into the library keep
// the "./Templates" step that catalogs and templates have always been found by.
inline std::string TemplateLibraryPath(const std::string& startupFolder) {
    return startupFolder + "/./Templates";
}

// The shipped files (Templates, Help and the sample catalog) of an installed program:
// PREFIX/share/marlix beside the running PREFIX/bin/marlix. Empty when the program runs from a
// build folder.
const std::string& ShippedFolder();

// The template libraries, searched in this order: the start-up folder's, then the shipped one
// (when there is one and it is another folder).
std::vector<std::string> TemplateLibraries(const std::string& startupFolder);

// The folder of the package `name`: in the first library that holds it, else in the start-up
// folder's library (where a download would put it).
std::string FindTemplateFolder(const std::string& startupFolder, const std::string& name);

// The local help's front page: the start-up folder's Help/index.html, or the shipped one when
// the start-up folder has none.
std::string HelpPage(const std::string& startupFolder);

// True when `name` can name a package folder directly inside the library: not empty, not "." or
// "..", and free of path separators and NUL, so that it can never lead out of the library.
bool IsPlainFolderName(const std::string& name);
