#include "WorkerServices.h"

#include "GenerationState.h"
#include "Picture.h"

void WorkerServices::reportStatus(const std::string& text) {
    channel_.statusText = text;
    channel_.newStatus = true;
    host_.statusCall(channel_);
    channel_.newStatus = false;
}

void WorkerServices::reportPage(const std::string& text) {
    ++channel_.pagesStarted;
    reportStatus(text);
}

void WorkerServices::reportStage(const std::string& text) {
    channel_.stageLine = true;
    reportStatus(text);
    channel_.stageLine = false;
}

void WorkerServices::reportEnd(const GenerationOutcome& outcome) {
    channel_.outcome = &outcome;
    reportStatus(outcome.message);
    channel_.outcome = nullptr;
}

bool WorkerServices::handOverPicture(const Picture& picture, const std::string& path,
                                     std::string* error) {
    channel_.pictureToSave = &picture;
    channel_.picturePath = path;
    channel_.pictureSaved = false;
    channel_.pictureError.clear();
    host_.statusCall(channel_);
    // A host that did not take the picture leaves it in the slot; never keep a dangling one.
    const bool saved = channel_.pictureSaved;
    if (!saved && error)
        *error = channel_.pictureError.empty() ? "not written" : channel_.pictureError;
    channel_.pictureToSave = nullptr;
    channel_.picturePath.clear();
    return saved;
}
