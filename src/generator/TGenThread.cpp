/*
 * Runs one store generation on a worker thread, and can also list what such a run would write
 * without writing anything. start claims the shared running flag, measures the logo and starts a
 * thread whose Execute calls run and then clears the flag. run resets the state and uses refusal
 * to stop early when the output folder, template or checkout setup is unusable. It then marks and
 * empties the output folder and plans the pages through PageSet. Next it writes the pages, cart
 * and search data, data files and pictures, and reports the outcome through end. listPlan repeats
 * the same planning steps with a host that shows nothing, so its lines come in the run's order.
 */
#include "TGenThread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <thread>

#include "DataFolderIndex.h"
#include "GenerationHost.h"
#include "GenerationState.h"
#include "GifFile.h"
#include "PageExpander.h"
#include "PageScripts.h"
#include "PageSet.h"
#include "Phrases.h"
#include "PicturePreparation.h"
#include "RenditionCache.h"
#include "TemplateDescription.h"
#include "TemplateLibrary.h"
#include "WorkerServices.h"
#include "catalog/ActivityFlags.h"
#include "catalog/CatalogRules.h"
#include "catalog/CheckoutRules.h"
#include "catalog/FileHelpers.h"
#include "catalog/InfoFile.h"
#include "catalog/MXCatalog.h"
#include "catalog/OutputFingerprint.h"
#include "catalog/StartupFolder.h"
#include "catalog/StoreTextDefaults.h"
#include "catalog/UnfinishedBuild.h"

namespace {

// Final lines shared by refusal and run; each one becomes the whole message of a failed run.
const char kNoOutput[] = "Vivivud Generation Failed: No Output Directory.";
const char kOutputLink[] = "Vivivud Generation Failed: Output Directory Is a Link.";
const char kOutputNotWritable[] =
    "Vivivud Generation Failed: The output directory cannot be written.";

}  // namespace

void measureLogo(const std::string& catalogFolder, GenerationState& state) {
    // Zeroed first, so a missing, unreadable or irregular logo leaves 0 by 0 rather than the
    // previous run's size.
    state.logoWidth = state.logoHeight = 0;
    int width = 0, height = 0;
    const std::string logo = catalogFolder + "/data/logo.gif";
    // Only a regular file is opened: a FIFO would block, a link is no picture of the catalog.
    if (!catalogFolder.empty() && IsPlainFile(logo) && readGifSize(logo, width, height)) {
        // The size is stored only when readGifSize succeeded; the empty-folder test keeps the path
        // from becoming "/data/logo.gif" at the file system root.
        state.logoWidth = width;
        state.logoHeight = height;
    }
}

std::string lastChangeDate(const MXCatalog& catalog) {
    std::time_t newest = 0;
    // An unsaved catalog, or one without a folder, skips the files and falls through to the
    // current time below.
    if (catalog.Saved && !catalog.CatalogFolder.empty()) {
        std::error_code ec;
        // A path whose time cannot be read is skipped, so one unreadable file does not end the
        // scan.
        auto consider = [&](const std::filesystem::path& path) {
            std::error_code unreadable;
            const auto written = std::filesystem::last_write_time(path, unreadable);
            if (unreadable) return;
            // file_clock has no time_t conversion of its own, so the time goes through
            // system_clock first.
            const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                std::chrono::file_clock::to_sys(written));
            newest = std::max(newest, std::chrono::system_clock::to_time_t(system));
        };
        consider(catalog.CatalogFolder + "/info");
        // Only direct entries of the data folder are looked at; a listing error ends the loop
        // quietly and keeps the newest time seen so far.
        for (std::filesystem::directory_iterator it(catalog.CatalogFolder + "/data", ec), end;
             !ec && it != end; it.increment(ec))
            consider(it->path());
    }
    // Unsaved changes (or no saved catalog at all) are today's.
    if (newest == 0) newest = std::time(nullptr);
    std::tm day{};
    // gmtime_r gives the day in UTC, not local time.
    gmtime_r(&newest, &day);
    char text[16];
    // "YYYY-MM-DD" takes 10 characters plus the terminator, well inside the 16-byte buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d", &day);
    return text;
}

namespace {

// The progress total for pages is one per plan step that is a page, plus one each for the cart and
// search data files. For example, 12 page steps with cart data set and no search data give 13.
int plannedPageCount(const std::vector<PlannedPage>& plan, const TemplateSettings& settings) {
    const auto pages =
        std::count_if(plan.begin(), plan.end(), [](const PlannedPage& step) { return step.page; });
    return static_cast<int>(pages) + (settings.cartData.empty() ? 0 : 1) +
           (settings.searchData.empty() ? 0 : 1);
}

int plannedPictureCount(const PicturePreparation& pictures, const TemplateSettings& settings) {
    // A kind counts unless its skip letters hold both 'r' and 'i': itemSkip "ri" leaves item
    // pictures out, while "r" alone keeps them.
    const bool made = settings.itemSkip.find('r') == std::string::npos ||
                      settings.itemSkip.find('i') == std::string::npos;
    const bool categoriesMade = settings.categorySkip.find('r') == std::string::npos ||
                                settings.categorySkip.find('i') == std::string::npos;
    size_t count = 0;
    for (auto kind : {PicturePreparation::Kind::Categories, PicturePreparation::Kind::Items}) {
        // `made` governs items and `categoriesMade` governs categories.
        if (!(kind == PicturePreparation::Kind::Items ? made : categoriesMade)) continue;
        for (const PicturePreparation::Job& job : pictures.planPictures(kind))
            count += job.pictures.size();
    }
    return static_cast<int>(count);
}

}  // namespace

// 125 seconds give "\nTime: 2 min. 5 sec."; 42 seconds give "\nTime: 42 sec.", with no minutes
// part.
std::string elapsedTimeText(long seconds) {
    std::string text = "\nTime:";
    if (seconds >= 60) text += " " + std::to_string(seconds / 60) + " min.";
    return text + " " + std::to_string(seconds % 60) + " sec.";
}

// Only references are kept, so the catalog, state, flags and host must outlive this object and its
// worker.
TGenThread::TGenThread(MXCatalog& catalog, std::string startupFolder, GenerationState& state,
                       ActivityFlags& flags, GenerationHost& host)
    : catalog_(catalog),
      startupFolder_(std::move(startupFolder)),
      state_(state),
      flags_(flags),
      host_(host) {}

// Joining here keeps a running worker from using members of a destroyed object.
TGenThread::~TGenThread() {
    wait();
}

bool TGenThread::start() {
    // A run is refused while an upload is marked, before the running flag is touched.
    if (flags_.Uploading.load()) return false;
    bool idle = false;
    // The exchange turns false into true in one step; if the flag was already true, another run
    // owns it and nothing happens.
    if (!flags_.Running.compare_exchange_strong(idle, true)) return false;
    // The old thread must be joined before worker_ is assigned, because assigning over a joinable
    // std::thread calls std::terminate.
    wait();  // a worker of an earlier run may still be leaving
    measureLogo(catalog_.CatalogFolder, state_);
    worker_ = std::thread([this] { Execute(); });
    return true;
}

// Called from the worker itself, the join is skipped, since a thread cannot join itself.
void TGenThread::wait() {
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void TGenThread::Execute() {
    // Nothing may leave the worker thread: the run still ends with its status line.
    try {
        run();
    } catch (const std::bad_alloc&) {
        // bad_alloc is caught before std::exception so it gets its own message.
        fail("Vivivud Generation Failed: out of memory");
    } catch (const std::exception& e) {
        fail(std::string("Vivivud Generation Failed: ") + e.what());
    }
    // The flag is cleared only after run or fail has reported the final line, so a new start
    // cannot overlap that report.
    flags_.Running.store(false);
}

void TGenThread::end(GenerationOutcome::Result result, const std::string& message) {
    state_.outcome.result = result;
    state_.outcome.message = message;
    // A fresh WorkerServices on the same running flag; hiding cancel marks that the run is over.
    WorkerServices worker(host_, flags_.Running);
    worker.setCancelVisible(false);
    worker.reportEnd(state_.outcome);
}

void TGenThread::fail(const std::string& message) {
    end(GenerationOutcome::Result::Failed, message);
}

void TGenThread::endFailed(const std::string& reason) {
    // The elapsed time counts from state_.startTime, which run sets; plain fail adds no time, as
    // the refusals do.
    fail("Vivivud Generation Failed: " + reason +
         elapsedTimeText(static_cast<long>(std::time(nullptr) - state_.startTime)));
}

void TGenThread::warnItemsInNoCategory(WorkerServices& worker) {
    // An item no category lists has no link from any page; a long list is cut short.
    constexpr size_t kNamed = 20;
    // Each unlisted item gets a status line naming its id and name, up to kNamed of them.
    const std::vector<std::string> lost = ItemsInNoCategory(catalog_);
    for (size_t i = 0; i < lost.size() && i < kNamed; ++i)
        worker.reportStatus("Item " + lost[i] + " \"" + catalog_.Items.at(lost[i]).Name +
                            "\" is in no category; no category page lists it.");
    // With 23 such items, 20 are named and one line reads "... and 3 more items in no category."
    if (lost.size() > kNamed)
        worker.reportStatus("... and " + std::to_string(lost.size() - kNamed) +
                            " more items in no category.");
}

// Drafts are left out of the store whole, so no template can show them: the pages, scripts and
// pictures see the catalog without them. A catalog without drafts is not copied.
const MXCatalog& TGenThread::storeWithoutDrafts(std::optional<MXCatalog>& copy) const {
    if (!HasDrafts(catalog_)) return catalog_;
    // The copy lives in the caller's optional, so the returned reference is good only as long as
    // that optional is.
    copy = catalog_;
    RemoveDrafts(*copy);
    return *copy;
}

std::string TGenThread::refusal(const TemplatePackage& package) {
    const std::string outputFolder = catalog_.CatalogFolder + "/output";
    // Checks run in order: the output folder, then the template, then checkout; the first failure
    // is the answer.
    if (catalog_.CatalogFolder.empty() || !IsDirectory(outputFolder)) return kNoOutput;

    if (!package.readable()) {
        // The flag is set so the outcome can tell a bad template apart from other refusals.
        state_.outcome.templateUnreadable = true;
        return "Vivivud Generation Failed: Bad Template.";
    }
    // A store that cannot take an order is not made at all, so it cannot be published by mistake.
    std::string checkoutProblem =
        CheckoutProblem(catalog_.Checkout, catalog_.CheckoutAccount, catalog_.Currency);
    // Shipping and per-item checks run only when the checkout itself passed and is not
    // kVendorCheckout; the loop stops at the first item with a problem.
    if (checkoutProblem.empty() && catalog_.Checkout != kVendorCheckout) {
        checkoutProblem = ShippingProblem(catalog_.ShipFromCountry, catalog_.WeightUnit);
        for (auto it = catalog_.Items.begin();
             checkoutProblem.empty() && it != catalog_.Items.end(); ++it)
            checkoutProblem = ItemCheckoutProblem(it->second);
    }
    if (!checkoutProblem.empty())
        return "Vivivud Generation Failed: Checkout not set up: " + checkoutProblem;
    // Empty means the run may go ahead.
    return "";
}

TemplateSettings TGenThread::readPlan(const TemplateDescription& description, PageSet& pages,
                                      WorkerServices& worker) {
    // The running test lets a cancel stop the reading; each page line reaches PageSet according to
    // its key.
    return applyTemplateDescription(
        description, catalog_, [&] { return worker.isRunning(); },
        [&](const std::string& key, const std::string& base, const std::string& ext,
            const std::string& conditions) {
            if (key == "main") {
                // The main page line is passed on only while the worker runs; category and item
                // lines are passed on without that test.
                if (worker.isRunning()) pages.writeMainPage(base, ext, conditions);
            } else if (key == "category") {
                pages.writeCategoryPages(base, ext, conditions);
            } else {
                // Any key other than main and category is taken as an item line.
                pages.writeItemPages(base, ext, conditions);
            }
        });
}

std::string TGenThread::listPlan(std::vector<std::string>& lines) {
    // Cleared so a flag such as templateUnreadable from an earlier call does not carry over.
    state_.outcome = {};
    const TemplatePackage package = findTemplatePackage(startupFolder_, catalog_.Template);
    if (std::string refused = refusal(package); !refused.empty()) return refused;
    // Nothing is shown or written: the listing stands for the status lines.
    struct Silent : GenerationHost {
        void statusCall(WorkerChannel&) override {}
    } silent;
    // Never cleared, so isRunning stays true and no step is skipped as if cancelled.
    const std::atomic<bool> running{true};
    WorkerServices worker(silent, running);
    const DataFolderIndex data(catalog_.CatalogFolder + "/data");
    std::optional<MXCatalog> withoutDrafts;
    const MXCatalog& store = storeWithoutDrafts(withoutDrafts);
    PageScripts scripts(store, state_, data, running);
    PageExpander expander(store, state_, data, scripts);
    PageSet pages(store, package.folder, data, expander, worker);
    std::vector<PlannedPage> plannedPages;
    // While planInto has a list, PageSet records each step there instead of writing it.
    pages.planInto(&plannedPages);
    const TemplateSettings settings = readPlan(package.description, pages, worker);
    for (const PlannedPage& step : plannedPages)
        lines.push_back(step.page ? "page " + step.name : step.line);
    const std::optional<bool> versionOk = versionSatisfied(settings);
    // The version is checked after the pages are listed, as run checks it after writing them.
    // nullopt means not understood; false means an upgrade is needed.
    if (!versionOk || !*versionOk)
        return "Vivivud Generation Failed: Template " +
               std::string(versionOk ? "requires Marlix version upgrade to "
                                     : "version not understood: ") +
               settings.requiredVersion;
    if (!settings.cartData.empty()) lines.push_back("page " + settings.cartData);
    if (!settings.searchData.empty()) lines.push_back("page " + settings.searchData);
    // Only data files that exist as plain files in the data folder get a copy line.
    for (const std::string& name : pages.dataFilesToCopy(settings.categorySkip, settings.itemSkip))
        if (IsPlainFile(catalog_.CatalogFolder + "/data/" + name)) lines.push_back("copy " + name);
    PicturePreparation pictures(store, data, worker);
    // Categories come before items, and one source picture can give several output names,
    // depending on the settings.
    for (auto kind : {PicturePreparation::Kind::Categories, PicturePreparation::Kind::Items})
        for (const PicturePreparation::Job& job : pictures.planPictures(kind))
            for (const std::string& picture : job.pictures)
                for (const std::string& name :
                     PicturePreparation::outputNames(kind, settings, picture))
                    lines.push_back("picture " + name);
    return "";
}

void TGenThread::run() {
    state_.scriptErrorCode = 0;
    state_.scriptErrorLocation.clear();
    state_.scriptErrorPlace = {};
    state_.startTime = std::time(nullptr);
    state_.outcome = {};
    // The output budget grows with the length of WriteInfo's result: 5,000 characters and an
    // allowance of 1,000,000 give 1,100,000.
    state_.outputLimit = 20 * WriteInfo(catalog_).size() + state_.outputAllowance;
    state_.outputWritten = 0;
    WorkerServices worker(host_, flags_.Running);

    const std::string outputFolder = catalog_.CatalogFolder + "/output";
    const TemplatePackage package = findTemplatePackage(startupFolder_, catalog_.Template);
    const std::string& packageFolder = package.folder;
    // A refusal ends without elapsed time, before anything in the output folder is touched.
    if (std::string refused = refusal(package); !refused.empty()) return fail(refused);

    // What the store is made from, taken before it is read, so that a change during the run
    // leaves the output older than the catalog.
    const std::string fingerprint = OutputFingerprint(catalog_, packageFolder);

    // A linked output folder is refused before anything, the marker included, is written there.
    std::error_code ec;
    // With an error code, a failed check returns false, and the run goes on to the marker.
    if (std::filesystem::is_symlink(outputFolder, ec)) return fail(kOutputLink);
    // From the first change to the output folder until success, the folder is marked unfinished.
    if (!MarkOutputUnfinished(outputFolder)) return fail(kOutputNotWritable);
    worker.reportStage("Vivivud Generation: Preparing Output Directory.");
    // Each way emptying can fail has its own final line; only Emptied lets the run continue.
    switch (PageSet::emptyOutputFolder(outputFolder)) {
        case PageSet::EmptyResult::CannotList:
            return fail(kNoOutput);
        case PageSet::EmptyResult::CannotClose:
            return fail("Vivivud Generation Failed: Output Directory Corrupt.");
        case PageSet::EmptyResult::IsLink:
            return fail(kOutputLink);
        case PageSet::EmptyResult::Emptied:
            break;
    }

    const std::string language =
        catalog_.Language.empty() ? StoreTextDefaults::Language : catalog_.Language;
    PhraseTable phrases = readPhrases(packageFolder, language);
    // The phrases go into the shared state, where the pages and the cart data read them.
    state_.phrases = std::move(phrases.phrases);
    // A language the package has no texts for is no reason to stop: the store stays in English.
    if (!phrases.languageKnown) worker.reportStage(unknownLanguageNotice(language));
    warnItemsInNoCategory(worker);

    const DataFolderIndex data(catalog_.CatalogFolder + "/data");
    // Runs on catalog_ itself, before storeWithoutDrafts makes any copy of it.
    PageSet::preparePictureAddresses(catalog_, data);
    std::optional<MXCatalog> withoutDrafts;
    const MXCatalog& store = storeWithoutDrafts(withoutDrafts);
    // The cancel control is shown from here on; end hides it again.
    worker.setCancelVisible(true);
    worker.refresh();

    // The plan: the description read whole, and the pages it asks for. Pages print the sizes
    // of pictures made only after them, so those are worked out from the pictures' headers.
    PicturePreparation pictures(store, data, worker);
    PageScripts scripts(store, state_, data, flags_.Running);
    PageExpander expander(store, state_, data, scripts);
    PageSet pages(store, packageFolder, data, expander, worker);
    std::vector<PlannedPage> plannedPages;
    // The first pass only records steps; planInto(nullptr) below switches PageSet back to writing
    // before writePlanned.
    pages.planInto(&plannedPages);
    const TemplateSettings settings = readPlan(package.description, pages, worker);
    pages.planInto(nullptr);
    // Sizes are measured before any page is written, because pages print the sizes of pictures
    // made later.
    state_.categoryPictures =
        pictures.measurePictures(PicturePreparation::Kind::Categories, settings);
    state_.itemPictures = pictures.measurePictures(PicturePreparation::Kind::Items, settings);
    state_.lastChange = lastChangeDate(catalog_);
    state_.categoryPageSize = settings.categoryPageSize;
    // Totals for progress reporting; they follow the same counting rules as the work below.
    worker.setTotals(plannedPageCount(plannedPages, settings),
                     plannedPictureCount(pictures, settings));

    // The run: the pages, even those of a template too new for this program, then the checks
    // of the description, the copies and the pictures.
    pages.writePlanned(plannedPages);
    // A failure while writing pages ends the run with elapsed time and skips every later step.
    if (!worker.failure().empty()) return endFailed(worker.failure());

    // A too-new or unreadable version ends the run after the pages; the output then keeps its
    // unfinished marker.
    const std::optional<bool> versionOk = versionSatisfied(settings);
    if (!versionOk)
        return fail("Vivivud Generation Failed: Template version not understood: " +
                    settings.requiredVersion);
    if (!*versionOk)
        return fail("Vivivud Generation Failed: Template requires Marlix version upgrade to " +
                    settings.requiredVersion);

    // Each later step checks isRunning, so a cancel skips everything still to come.
    if (worker.isRunning() && !settings.cartData.empty())
        pages.writeCartData(settings.cartData, state_.phrases);
    if (worker.isRunning() && !settings.searchData.empty())
        pages.writeSearchData(settings.searchData, state_.itemPictures);
    if (worker.isRunning()) pages.copyDataFiles(settings.categorySkip, settings.itemSkip);
    RenditionCache cache(catalog_.CatalogFolder, state_.useCache);
    // A cache problem is only reported; the pictures are still made.
    if (!cache.problem().empty()) worker.reportStatus(cache.problem());
    // A positive state_.jobs wins; otherwise the hardware thread count is used, at least 1, since
    // hardware_concurrency may return 0. For example, jobs 0 on 8 hardware threads gives 8.
    const int jobs = state_.jobs > 0
                         ? state_.jobs
                         : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    if (worker.isRunning())
        pictures.preparePictures(PicturePreparation::Kind::Categories, settings, cache, jobs);
    if (worker.isRunning())
        pictures.preparePictures(PicturePreparation::Kind::Items, settings, cache, jobs);
    // Pictures no record uses any more leave the cache, once every picture has been looked at.
    if (worker.isRunning()) cache.removeUnused();

    // Failures from the copies or the pictures end the same way as page failures.
    if (!worker.failure().empty()) return endFailed(worker.failure());
    using Result = GenerationOutcome::Result;
    Result result = Result::Failed;
    std::string message;
    // A negative script error code wins over everything else, even a cancel. The fingerprint and
    // the finished marker are written only while still running, so a cancelled run keeps its
    // unfinished marker.
    if (state_.scriptErrorCode < 0) {
        message = "Vivivud Generation Failed: Template script error (" +
                  std::to_string(state_.scriptErrorCode) + ") in\n   " + state_.scriptErrorLocation;
    } else if (worker.isRunning() &&
               (!RecordOutputFingerprint(outputFolder, fingerprint, packageFolder) ||
                !MarkOutputFinished(outputFolder))) {
        message = kOutputNotWritable;
    } else if (worker.isRunning()) {
        result = Result::Succeeded;
        message = "Vivivud Generation Succeeded.";
    } else {
        result = Result::Cancelled;
        message = "Vivivud Generation Cancelled.";
    }
    // Every outcome of the chain above ends with the elapsed time before it is recorded and shown.
    message += elapsedTimeText(static_cast<long>(std::time(nullptr) - state_.startTime));
    end(result, message);
}
