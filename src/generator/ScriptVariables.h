#pragma once

#include <cstdint>
#include <memory>
#include <string>

class DataFolderIndex;
class KaloGlobals;
class KaloVariableDefiner;
class MXCatalog;
struct GenerationState;

// Defines the variables every script of a run sees, in this order: the store's values, then
// %numcats and the arrays of every category, then %numtopcats and &topcatids (the top-level
// categories as SORT KEYS OF &CATNAME orders them), then %numitems and those of every item. Names
// are given as the pages know them ("$storename", "&itemname::" + ID); the interpreter stores them
// upper-cased. The per-page $curcatid and $curitemid are defined by definePageVariables.
void defineRunVariables(KaloVariableDefiner& variables, const MXCatalog& catalog,
                        const GenerationState& state, const DataFolderIndex& data, int year);

// The run's variables as shared globals, with this year's number.
std::shared_ptr<KaloGlobals> makeRunGlobals(const MXCatalog& catalog, const GenerationState& state,
                                            const DataFolderIndex& data);

// Where a page stands among the pages of its category: its number and the count, the first and
// last position of its items in &catbyname, its own file name and those of the pages before and
// after it (empty at either end). Any other page is the only one of its kind.
struct PagePosition {
    int32_t number = 1, count = 1;
    int32_t first = 1, last = 0;
    std::string file, previous, next;
};

// $curcatid, $curitemid and the page's position (%pagenumber, %pagecount, %pagefirst,
// %pagelast, $pagefile, $pageprev, $pagenext) for one page.
void definePageVariables(KaloVariableDefiner& variables, const std::string& categoryId,
                         const std::string& itemId, const PagePosition& position = {});
