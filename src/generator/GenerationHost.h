#pragma once

#include <string>

struct GenerationOutcome;

// What the worker hands over in each synchronised status call.
struct WorkerChannel {
    std::string statusText;
    bool newStatus = false;  // the call reports a new line (not a repeat for a picture or button)
    bool cancelVisible = false;
    // The line begins a stage of the run, rather than reporting one page, file or picture.
    bool stageLine = false;
    int pagesStarted = 0;  // the main, category and item pages begun so far
    // The line only says what is being worked on ("Working on Item: …"); a terminal may leave
    // it out, as the counts say as much.
    bool progressLine = false;
    // The counts of the run: pages and pictures planned, and done so far (pictures taken from
    // the cache are counted apart).
    int pagesTotal = 0, picturesTotal = 0, picturesMade = 0, picturesCached = 0;
    const GenerationOutcome* outcome = nullptr;  // set with the run's final line
};

// The window (or terminal) that shows a generation run. The desktop program runs statusCall on
// its user-interface thread while the worker waits; the command line runs it directly.
class GenerationHost {
public:
    virtual ~GenerationHost() = default;
    // Shows channel.statusText and the counts, and shows or hides the Cancel Generation button.
    // Returns once all is done.
    virtual void statusCall(WorkerChannel& channel) = 0;
};

// The counts of a run as a window shows them: "pages 3/10, pictures 2/5 (1 from the cache)";
// empty before the run knows its totals.
std::string progressCounts(const WorkerChannel& channel);
