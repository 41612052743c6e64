#pragma once

#include <map>
#include <string>
#include <vector>

#include "GenerationState.h"
#include "ScriptVariables.h"

class DataFolderIndex;
class MXCatalog;
class PageExpander;
class WorkerServices;

// One step of writing the pages: a page with what it is made from, or a line to show.
struct PlannedPage {
    // "Working on Item: …", or the line of a page passed over; empty for the second and later
    // pages of a category, which go without a line of their own.
    std::string line;
    bool page = false;
    std::string templatePath, name, itemId, categoryId;
    PagePosition position;
};

// The pages and copies of one run in the catalog's output folder: main pages, one page per
// selected category and item, and the copies of the data folder's files. While planning
// (planInto), the write functions record their pages and lines instead of writing.
class PageSet {
public:
    enum class EmptyResult { Emptied, CannotList, CannotClose, IsLink };

    // Deletes every file of the output folder but the unfinished-run marker; sub-folders
    // survive. A folder that is a symbolic link is left alone (IsLink).
    static EmptyResult emptyOutputFolder(const std::string& outputFolder);
    // Sets the catalog's BgURL and LogoURL: the published addresses of bg.gif and logo.gif when
    // the data folder holds them and the store has a web address; otherwise empty.
    static void preparePictureAddresses(MXCatalog& catalog, const DataFolderIndex& data);

    PageSet(const MXCatalog& catalog, const std::string& packageFolder, const DataFolderIndex& data,
            PageExpander& expander, WorkerServices& worker);

    // From now on the write functions add to `plan` instead of writing.
    void planInto(std::vector<PlannedPage>* plan) { plan_ = plan; }
    // Writes the planned pages in order, showing their lines.
    void writePlanned(const std::vector<PlannedPage>& plan);
    // The data folder's files copyDataFiles considers, in the order it copies them.
    std::vector<std::string> dataFilesToCopy(const std::string& categorySkip,
                                             const std::string& itemSkip) const;

    // A main page is written when the store meets its conditions ("hasshippingpolicy").
    void writeMainPage(const std::string& base, const std::string& ext,
                       const std::string& conditions = {});
    // One page per category, or with "per=N" among the conditions, pages of N items each: the
    // first under today's name, the next ones with "-2", "-3" ... before the extension.
    void writeCategoryPages(const std::string& base, const std::string& ext,
                            const std::string& conditions);
    void writeItemPages(const std::string& base, const std::string& ext,
                        const std::string& conditions);
    // Copies the data folder's files next to the pages; names beginning with "c" (or "i") are
    // left out when the category (or item) skip letters hold "o", and links and other entries
    // that are not regular files are passed over with a status line. A failed copy fails the
    // run.
    void copyDataFiles(const std::string& categorySkip, const std::string& itemSkip);
    // Writes the cart's price list (cartDataScript) as `name`, linking each item to the first
    // page written for it.
    // The cart's price list; `phrases` are the cart's texts in the store's language.
    void writeCartData(const std::string& name, const std::map<std::string, std::string>& phrases);
    // The search page's data (searchDataScript), linking each item and category to its first
    // page.
    void writeSearchData(const std::string& name,
                         const std::map<std::string, PreparedPictureSizes>& itemPictures);

private:
    // False, with a status line, for a name that could lead out of its folder.
    bool safeName(const std::string& name);
    // Shows (or plans) the line that begins a page.
    void startPage(const std::string& line);
    // Expands one page into the output folder; a page that cannot be written fails the run.
    void writePage(const std::string& templatePath, const std::string& name,
                   const std::string& itemId, const std::string& categoryId,
                   const PagePosition& position);

    const MXCatalog& catalog_;
    std::string packageFolder_, dataFolder_, outputFolder_;
    const DataFolderIndex& data_;
    PageExpander& expander_;
    WorkerServices& worker_;
    std::map<std::string, std::string> itemPages_;      // item ID -> its first page
    std::map<std::string, std::string> categoryPages_;  // category ID -> its first page
    std::vector<PlannedPage>* plan_ = nullptr;
};
