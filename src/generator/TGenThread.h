#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FileHandle.h"
#include "GenerationState.h"
#include "TemplateSettings.h"

class GenerationHost;
class PageSet;
struct TemplateDescription;
struct TemplatePackage;
class WorkerServices;
class MXCatalog;
struct ActivityFlags;

// One generation run on a worker thread: checks the output folder and the template, empties
// the output folder, writes the pages while it reads mxinfo.dat, checks the version the
// template needs, copies the data files, prepares the pictures, and ends with a final status
// line that gives the elapsed time. The run's outcome is left in the state's `outcome`.
class TGenThread {
public:
    TGenThread(MXCatalog& catalog, std::string startupFolder, GenerationState& state,
               ActivityFlags& flags, GenerationHost& host);
    ~TGenThread();  // waits for a worker still running
    TGenThread(const TGenThread&) = delete;
    TGenThread& operator=(const TGenThread&) = delete;

    // The Generate command: does nothing (false) while a run or an upload is going. Otherwise
    // measures the logo, sets the running flag (before the worker exists, so a second Generate
    // can never start a second run) and starts the worker.
    bool start();
    // Waits until the worker has ended.
    void wait();

    // The worker's body; clears the running flag at every ending.
    void Execute();

    // What a run would write, on the calling thread, writing nothing: "page NAME", "copy NAME"
    // and "picture NAME" lines in the run's order, with the lines of pages passed over. Returns
    // the final line of a run that would fail before or after its pages (empty when none).
    std::string listPlan(std::vector<std::string>& lines);

private:
    void run();
    // Why the run cannot start (its final line), or empty.
    std::string refusal(const TemplatePackage& package);
    // The catalog as the store shows it, in `copy` when drafts had to be taken out.
    const MXCatalog& storeWithoutDrafts(std::optional<MXCatalog>& copy) const;
    // Reads the description whole, each page line planned by `pages`.
    TemplateSettings readPlan(const TemplateDescription& description, PageSet& pages,
                              WorkerServices& worker);
    // Records the outcome in the state and shows its final line.
    void end(GenerationOutcome::Result result, const std::string& message);
    void fail(const std::string& message);
    // Ends a run that failed on the way (a write, a page too large) with the elapsed time.
    void endFailed(const std::string& reason);
    void warnItemsInNoCategory(WorkerServices& worker);

    MXCatalog& catalog_;
    std::string startupFolder_;
    GenerationState& state_;
    ActivityFlags& flags_;
    GenerationHost& host_;
    std::thread worker_;
};

// The logo's size as the pages print it: the logical size of the data folder's logo.gif, or 0
// by 0 without one.
void measureLogo(const std::string& catalogFolder, GenerationState& state);

// The day (YYYY-MM-DD, UTC) the catalog last changed, for sitemaps: the newest of the `info`
// file and the data folder's files, or today while the catalog has unsaved changes.
std::string lastChangeDate(const MXCatalog& catalog);

// The closing "\nTime: [M min. ]S sec." of a final message.
std::string elapsedTimeText(long seconds);
