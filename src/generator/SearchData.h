#pragma once

#include <map>
#include <string>

#include "GenerationState.h"

class MXCatalog;

// The script the search page loads (window.marlixSearch = JSON.parse('…'), which browsers read
// faster than a literal of the same data), so that searching and sorting need no
// server: the store's money format, the common form of the item pages' names ("pages":
// [prefix, suffix] around the ID), every category (ID -> [name, first page, parent]) and every
// item in name order as one array [ID, name, SKU, short description as plain text (its first
// 60 letters, ended at a word), category IDs, price in minor units, price as the store writes
// it, width and height of its regular picture ("ri" + ID + ".jpg"; 0 and 0 without one), flags,
// and its page only where that is not of the common form ("" for none)], flags adding 1 for a
// sale, 2 for sold out and 4 for variants. Every text is escaped so that nothing in it can end
// the script or start markup. `catalog` is the store as generated, without drafts.
std::string searchDataScript(const MXCatalog& catalog,
                             const std::map<std::string, std::string>& itemPages,
                             const std::map<std::string, std::string>& categoryPages,
                             const std::map<std::string, PreparedPictureSizes>& itemPictures);
