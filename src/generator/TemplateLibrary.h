#pragma once

#include <string>
#include <vector>

#include "TemplateDescription.h"

// The template library: the folder Templates below the start-up folder, and for an installed
// program also the shipped one; each sub-folder is one template package, named after the folder.

// The package names of all libraries, once each, ascending byte-wise; empty when there is none.
std::vector<std::string> listTemplates(const std::string& startupFolder);

// The folder of one package: start-up folder + "/./Templates/" + name, or the shipped library's
// package when only that one exists.
std::string templateFolder(const std::string& startupFolder, const std::string& name);

// One package as generation, check-template and the command line see it: its folder, whether
// its description could be read (and why not), and the description, read once.
struct TemplatePackage {
    enum class State { Readable, NotFound, DescriptionLink, DescriptionUnreadable };
    std::string folder;
    State state = State::NotFound;
    TemplateDescription description;
    bool readable() const { return state == State::Readable; }
};

// The package in `folder`: NotFound when it is no folder; its mxinfo.dat is opened as
// openTemplateDescription does (a link is refused).
TemplatePackage readTemplatePackage(const std::string& folder);

// The package `name` of the libraries, in templateFolder; NotFound also for a name that is no
// plain folder name (IsPlainFolderName), which could lead out of the library.
TemplatePackage findTemplatePackage(const std::string& startupFolder, const std::string& name);
