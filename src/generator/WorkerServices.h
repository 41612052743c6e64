#pragma once

#include <atomic>
#include <string>

#include "GenerationHost.h"

// The services through which a run's stages reach the host: status lines with the counts, and
// the running flag.
class WorkerServices {
public:
    WorkerServices(GenerationHost& host, const std::atomic<bool>& running)
        : host_(host), running_(running) {}

    // Shows the line and returns once it is shown.
    void reportStatus(const std::string& text);
    // Shows a line that only says what is being worked on.
    void reportProgress(const std::string& text);
    // Shows the line that begins one page, and counts the page.
    void reportPage(const std::string& text);
    // A page that goes without a line of its own (a category's second page and later).
    void countPage() { ++channel_.pagesStarted; }
    // The planned counts, shown with every line from now on.
    void setTotals(int pages, int pictures) {
        channel_.pagesTotal = pages;
        channel_.picturesTotal = pictures;
    }
    // Counts pictures done (made anew, and taken from the cache) and shows the counts.
    void countPictures(int made, int cached) {
        channel_.picturesMade += made;
        channel_.picturesCached += cached;
        refresh();
    }
    // Shows the line that begins a stage of the run.
    void reportStage(const std::string& text);
    // Shows the run's final line, with its outcome.
    void reportEnd(const GenerationOutcome& outcome);
    // The running flag, which Cancel Generation clears; false also once the run has failed or
    // been stopped.
    bool isRunning() const { return running_.load() && failure_.empty() && !stopped_; }
    // Ends the run's work without a reason of its own (the run has recorded why it fails).
    void stop() { stopped_ = true; }
    // Ends the run with "Vivivud Generation Failed: " and the reason; the first reason stays.
    void fail(const std::string& reason) {
        if (failure_.empty()) failure_ = reason;
    }
    const std::string& failure() const { return failure_; }
    // The running flag itself, for threads that work for the run.
    const std::atomic<bool>& runningFlag() const { return running_; }
    // Shows or hides the Cancel Generation button with the next status call.
    void setCancelVisible(bool visible) { channel_.cancelVisible = visible; }
    // Repeats the status call with the current line (after a change of the button).
    void refresh() { host_.statusCall(channel_); }

private:
    GenerationHost& host_;
    const std::atomic<bool>& running_;
    WorkerChannel channel_;
    std::string failure_;
    bool stopped_ = false;
};
