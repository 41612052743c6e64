#pragma once

#include <string>
#include <vector>

#include "TemplateDescription.h"
#include "TemplateLibrary.h"

// Checks a template package without a catalog, as an author would want before a run: the lines
// of mxinfo.dat, the page files they name, the tags of those pages and the layout of their
// scripts. The findings come in file order; none means the package looks sound.
std::vector<TemplateFinding> checkTemplatePackage(const std::string& packageFolder);
// The same for a package already read.
std::vector<TemplateFinding> checkTemplatePackage(const TemplatePackage& package);

// "FILE:LINE: message", or "FILE: message" for a finding about a whole file.
std::string formatFinding(const TemplateFinding& finding);
