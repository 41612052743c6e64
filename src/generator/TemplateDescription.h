#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FileHandle.h"
#include "TemplateSettings.h"

class MXCatalog;
struct MXCategory;
struct MXItem;

// The template description file mxinfo.dat of a package: lines of the form KEY:VALUE:VALUE[:VALUE].
// Page lines (main, category, item) take effect the moment they are read; setting lines are
// collected into TemplateSettings, which the run applies after the last line.

// Opens one file of a template package for reading. A file that is a link is refused (it could
// lead to any file of the machine and publish it), as is anything but a regular file; the package
// folder and the library above it may be links. `isLink` (when given) tells a refused link apart.
FileHandle openPackageFile(const std::string& path, bool* isLink = nullptr);

// Opens packageFolder/mxinfo.dat (openPackageFile); empty when it cannot be opened.
FileHandle openTemplateDescription(const std::string& packageFolder, bool* isLink = nullptr);

// Called for each main, category and item line: key, BASE, EXT and the condition list.
using PageLineHandler = std::function<void(const std::string& key, const std::string& base,
                                           const std::string& ext, const std::string& conditions)>;

// Reads the description to its end, testing isRunning before each line. The settings start at
// their defaults (icon boxes at the catalog's IconSize).
TemplateSettings readTemplateDescription(FILE* file, const MXCatalog& catalog,
                                         const std::function<bool()>& isRunning,
                                         const PageLineHandler& onPageLine);

// True when the required version is at most the program's own; empty when the required version
// is not a decimal number.
std::optional<bool> versionSatisfied(const TemplateSettings& settings);

// Whether a record meets a condition list such as "itemhaspic !itemhasvariants". The picture
// flag says whether the record's picture exists in the catalog's data folder.
bool conditionsHold(const std::string& conditions, const MXCategory& category, bool hasPicture);
bool conditionsHold(const std::string& conditions, const MXItem& item, bool hasPicture);
// Whether the store meets a main page's condition list, such as "hasshippingpolicy": each
// keyword names a policy text that must be set (or, after "!", must be empty).
bool conditionsHold(const std::string& conditions, const MXCatalog& catalog);

// Items on one page of a category, from a "per=N" word of a category line's conditions (older
// generators find no keyword in it); 0 when there is none or it is not a number from 1 up.
int32_t pageSizeIn(const std::string& conditions);
// How many pages a category of `itemCount` items takes at `pageSize` a page (0: one page).
int32_t categoryPageCount(size_t itemCount, int32_t pageSize);
// The file of page `number` of a category: BASE ID.EXT for the first, BASE ID-N.EXT after it.
std::string categoryPageName(const std::string& base, const std::string& id, const std::string& ext,
                             int32_t number);

// One finding of a template check: the file, its line (0: the file as a whole) and what is wrong.
struct TemplateFinding {
    std::string file;
    int line = 0;
    std::string message;
};

// A page line of the description: where it stands, its key and the page file it names.
struct PageLine {
    int line = 0;
    std::string key;
    std::string fileName;  // BASE.EXT
};

// Checks every line of the description: malformed lines, unknown keys, unknown conditions, sizes
// and versions that cannot be read. The findings carry no file name. The page lines are added
// to `pages`.
std::vector<TemplateFinding> checkTemplateDescription(FILE* file, std::vector<PageLine>& pages);
