/*
 * Sends status lines to the host through one shared WorkerChannel. Each report sets the channel's
 * flags for its kind of line, makes one statusCall, then clears them again, so that later calls,
 * refresh among them, see a plain line.
 */
#include "WorkerServices.h"

#include "GenerationState.h"

void WorkerServices::reportStatus(const std::string& text) {
    channel_.statusText = text;
    channel_.newStatus = true;
    host_.statusCall(channel_);
    channel_.newStatus = false;
}

void WorkerServices::reportProgress(const std::string& text) {
    channel_.progressLine = true;
    reportStatus(text);
    channel_.progressLine = false;
}

void WorkerServices::reportPage(const std::string& text) {
    ++channel_.pagesStarted;
    reportProgress(text);
}

void WorkerServices::reportStage(const std::string& text) {
    channel_.stageLine = true;
    reportStatus(text);
    channel_.stageLine = false;
}

void WorkerServices::reportEnd(const GenerationOutcome& outcome) {
    // The outcome is pointed to only for the length of this one call.
    channel_.outcome = &outcome;
    reportStatus(outcome.message);
    channel_.outcome = nullptr;
}
