/*
 * Writes one run's pages into the catalog's output folder from templates in the package folder,
 * and copies the data folder's files beside them. Each write function checks names with safeName.
 * When planInto has set a plan, it records PlannedPage steps there; otherwise it reports a line
 * and expands the page through the expander at once. writePlanned replays a recorded plan through
 * the same writePage, so plan_ must be null again by then or the steps would only be planned once
 * more. itemPages_ and categoryPages_ gather each item's and category's first page for
 * writeCartData and writeSearchData, so those two run after the page writers.
 */
#include "PageSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "CartData.h"
#include "DataFolderIndex.h"
#include "PageExpander.h"
#include "ScriptVariables.h"
#include "SearchData.h"
#include "StoreTexts.h"
#include "TemplateDescription.h"
#include "WorkerServices.h"
#include "catalog/FileHelpers.h"
#include "catalog/MXCatalog.h"
#include "catalog/StartupFolder.h"
#include "catalog/UnfinishedBuild.h"

PageSet::EmptyResult PageSet::emptyOutputFolder(const std::string& outputFolder) {
    // A linked output folder would have the files it leads to deleted and the store written
    // there; names are removed relative to the opened folder, so nothing else is reached.
    const int fd = ::open(outputFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    // When open fails, lstat tells a link (which O_NOFOLLOW refuses) apart from a folder that is
    // missing or cannot be opened.
    if (fd < 0)
        return ::lstat(outputFolder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)
                   ? EmptyResult::IsLink
                   : EmptyResult::CannotList;
    // On success fdopendir owns fd and closedir below closes it; only on failure must it be closed
    // here.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return EmptyResult::CannotList;
    }
    // unlinkat with flags 0 removes no folder, so sub-folders stay; a name that cannot be removed
    // is passed over without a report.
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The marker of the unfinished run stays until the run has succeeded.
        if (name != "." && name != ".." && name != kUnfinishedMarker)
            ::unlinkat(fd, name.c_str(), 0);
    }
    return ::closedir(dir) == 0 ? EmptyResult::Emptied : EmptyResult::CannotClose;
}

void PageSet::preparePictureAddresses(MXCatalog& catalog, const DataFolderIndex& data) {
    // An empty store address or a picture absent from the index gives an empty URL; with store
    // address S and only logo.gif present, LogoURL is "S/logo.gif" and BgURL is empty.
    const std::string store = publishedStoreAddress(catalog);
    auto address = [&](const char* file) -> std::string {
        return store.empty() || !data.has(file) ? "" : store + "/" + file;
    };
    catalog.BgURL = address("bg.gif");
    catalog.LogoURL = address("logo.gif");
}

PageSet::PageSet(const MXCatalog& catalog, const std::string& packageFolder,
                 const DataFolderIndex& data, PageExpander& expander, WorkerServices& worker)
    : catalog_(catalog),
      packageFolder_(packageFolder),
      dataFolder_(catalog.CatalogFolder + "/data"),
      outputFolder_(catalog.CatalogFolder + "/output"),
      data_(data),
      expander_(expander),
      worker_(worker) {}

bool PageSet::safeName(const std::string& name) {
    if (IsPlainFolderName(name)) return true;
    // While planning, the skip line becomes a step of its own, so writePlanned shows it in its
    // place among the pages.
    const std::string line = "Skipped File: " + name + " (unsafe name)";
    if (plan_)
        plan_->push_back({line});
    else
        worker_.reportStatus(line);
    return false;
}

void PageSet::startPage(const std::string& line) {
    // The planned step is a page step that writePage fills in next.
    if (plan_)
        plan_->push_back({line, true});
    else
        worker_.reportPage(line);
}

// Stops at the first step after the run is cancelled. Steps with an empty line, the later pages of
// a category, are only counted. emplace keeps the first page recorded for an item.
void PageSet::writePlanned(const std::vector<PlannedPage>& plan) {
    for (const PlannedPage& step : plan) {
        if (!worker_.isRunning()) return;
        if (!step.page) {
            worker_.reportStatus(step.line);
            continue;
        }
        if (step.line.empty())
            worker_.countPage();
        else
            worker_.reportPage(step.line);
        writePage(step.templatePath, step.name, step.itemId, step.categoryId, step.position);
        if (!step.itemId.empty()) itemPages_.emplace(step.itemId, step.name);
    }
}

void PageSet::writeMainPage(const std::string& base, const std::string& ext,
                            const std::string& conditions) {
    const std::string name = base + "." + ext;
    if (!safeName(name) || !conditionsHold(conditions, catalog_)) return;
    startPage("Working on File: " + name);
    PagePosition position;
    position.file = name;
    writePage(packageFolder_ + "/" + name, name, "", "", position);
}

void PageSet::writePage(const std::string& templatePath, const std::string& name,
                        const std::string& itemId, const std::string& categoryId,
                        const PagePosition& position) {
    // A step just pushed by startPage has no name yet and is filled in; any other last step gets a
    // new line-less page step after it. A category of three pages plans {"Working on Category: X",
    // page 1}, {"", page 2}, {"", page 3}.
    if (plan_) {
        // A category's later pages follow its first without a line of their own.
        if (plan_->empty() || !plan_->back().page || !plan_->back().name.empty())
            plan_->push_back({"", true});
        PlannedPage& step = plan_->back();
        step.templatePath = templatePath;
        step.name = name;
        step.itemId = itemId;
        step.categoryId = categoryId;
        step.position = position;
        return;
    }
    std::string error;
    // A page that cannot be expanded fails the run with the expander's reason; a script that
    // failed inside a written page stops the run instead.
    if (!expander_.expandPage(templatePath, outputFolder_ + "/" + name, itemId, categoryId, error,
                              position))
        worker_.fail(error);
    else if (expander_.scriptFailed())
        worker_.stop();  // the run fails anyway: no more pages after the first failed one
}

void PageSet::writeCategoryPages(const std::string& base, const std::string& ext,
                                 const std::string& conditions) {
    const std::string templateName = base + "." + ext;
    if (!safeName(templateName)) return;
    const std::string templatePath = packageFolder_ + "/" + templateName;
    // pageSize 0 (no "per=N") puts all items on one page: first is 1 and last is the item count.
    const int32_t pageSize = pageSizeIn(conditions);
    for (const auto& [id, category] : catalog_.Categories) {
        if (!worker_.isRunning()) return;
        // The category's own picture c<id>.jpg in the data folder counts among the conditions.
        if (!conditionsHold(conditions, category, data_.has("c" + id + ".jpg"))) continue;
        const std::string name = categoryPageName(base, id, ext, 1);
        if (!safeName(name)) continue;
        startPage("Working on Category: " + category.Name);
        const int32_t items = static_cast<int32_t>(category.ItemIDs.size());
        PagePosition position;
        position.count = categoryPageCount(category.ItemIDs.size(), pageSize);
        for (position.number = 1; position.number <= position.count; ++position.number) {
            // The first page is written as before once its line is out, cancelled or not.
            if (position.number > 1 && !worker_.isRunning()) return;
            // For page 3 of a category of 25 items with pageSize 10, first = 2*10+1 = 21 and last
            // = min(30, 25) = 25; previous and next name pages 2 and 4, next being empty when 3 is
            // the last.
            const int32_t n = position.number;
            position.first = pageSize > 0 ? (n - 1) * pageSize + 1 : 1;
            position.last = pageSize > 0 ? std::min(n * pageSize, items) : items;
            position.file = categoryPageName(base, id, ext, n);
            position.previous = n > 1 ? categoryPageName(base, id, ext, n - 1) : "";
            position.next = n < position.count ? categoryPageName(base, id, ext, n + 1) : "";
            writePage(templatePath, position.file, "", id, position);
        }
        // The category's first page name, page 1's, is what the search data links to.
        categoryPages_.emplace(id, name);
    }
}

void PageSet::writeItemPages(const std::string& base, const std::string& ext,
                             const std::string& conditions) {
    const std::string templateName = base + "." + ext;
    if (!safeName(templateName)) return;
    const std::string templatePath = packageFolder_ + "/" + templateName;
    for (const auto& [id, item] : catalog_.Items) {
        if (!worker_.isRunning()) return;
        // Condition checks see whether the item's picture i<id>.jpg is in the data folder.
        if (!conditionsHold(conditions, item, data_.has("i" + id + ".jpg"))) continue;
        // base "item", id "42" and ext "html" give "item42.html".
        const std::string name = base + id + "." + ext;
        if (!safeName(name)) continue;
        startPage("Working on Item: " + item.Name);
        // The page's category is the item's first one, or empty for an item in none.
        const std::string firstCategory = item.CategoryIDs.empty() ? "" : item.CategoryIDs[0];
        PagePosition position;
        position.file = name;
        writePage(templatePath, name, id, firstCategory, position);
        itemPages_.emplace(id, name);
    }
}

void PageSet::writeCartData(const std::string& name,
                            const std::map<std::string, std::string>& phrases) {
    if (!safeName(name)) return;
    // The line is reported directly, not through startPage, so this file is never planned and is
    // written whenever it is called.
    worker_.reportPage("Working on File: " + name);
    if (!ReplaceFileAtomically(outputFolder_ + "/" + name,
                               cartDataScript(catalog_, itemPages_, phrases)))
        worker_.fail("cannot write " + name);
}

void PageSet::writeSearchData(const std::string& name,
                              const std::map<std::string, PreparedPictureSizes>& itemPictures) {
    if (!safeName(name)) return;
    worker_.reportPage("Working on File: " + name);
    if (!ReplaceFileAtomically(
            outputFolder_ + "/" + name,
            searchDataScript(catalog_, itemPages_, categoryPages_, itemPictures)))
        worker_.fail("cannot write " + name);
}

std::vector<std::string> PageSet::dataFilesToCopy(const std::string& categorySkip,
                                                  const std::string& itemSkip) const {
    std::vector<std::string> names;
    std::error_code ec;
    // A listing error ends the loop silently, keeping the names read so far.
    for (std::filesystem::directory_iterator it(dataFolder_, ec), end; !ec && it != end;
         it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());  // the same order on every file system
    // Only the letter 'o' in a skip string matters; "ox" leaves out every name starting with "c".
    const bool skipCategories = categorySkip.find('o') != std::string::npos;
    const bool skipItems = itemSkip.find('o') != std::string::npos;
    std::erase_if(names, [&](const std::string& name) {
        // Names from a directory listing are never empty, so name[0] always exists.
        return (name[0] == 'c' && skipCategories) || (name[0] == 'i' && skipItems);
    });
    return names;
}

void PageSet::copyDataFiles(const std::string& categorySkip, const std::string& itemSkip) {
    for (const std::string& name : dataFilesToCopy(categorySkip, itemSkip)) {
        if (!worker_.isRunning()) return;
        std::string error;
        const CopyResult result =
            CopyPlainFile(dataFolder_ + "/" + name, outputFolder_ + "/" + name, &error);
        switch (result) {
            case CopyResult::Copied:
                worker_.reportProgress("Copied File: " + name);
                break;
            case CopyResult::Failed:
                // The first failed copy fails the run and no further file is copied.
                return worker_.fail("cannot copy " + name + ": " + error);
            case CopyResult::Link:
            case CopyResult::NotAFile:
                // A link could publish any file of the machine; a FIFO would block the run.
                worker_.reportStatus(SkippedFileLine(name, result));
                break;
        }
    }
}
