#pragma once

#include <string>
#include <vector>

// The template library: the folder Templates below the start-up folder, and for an installed
// program also the shipped one; each sub-folder is one template package, named after the folder.

// The package names of all libraries, once each, ascending byte-wise; empty when there is none.
std::vector<std::string> listTemplates(const std::string& startupFolder);

// The folder of one package: start-up folder + "/./Templates/" + name, or the shipped library's
// package when only that one exists.
std::string templateFolder(const std::string& startupFolder, const std::string& name);
