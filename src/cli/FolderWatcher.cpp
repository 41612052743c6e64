/*
 * Watches folders through one non-blocking inotify descriptor that lives as long as the object,
 * and keeps a list pairing each watch descriptor with the folder and names it was added for.
 * WatchOnly removes every earlier watch before adding the new ones, so the list holds only the
 * current set. ReadChanges then drains every queued event and matches each one's watch descriptor
 * against that list.
 */
#include "FolderWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {
// Saving replaces a file by renaming a new one over it, so a rename counts as a change.
constexpr uint32_t kChanges =
    IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;
}  // namespace

// When inotify_init1 fails, fd_ stays -1: WatchOnly then returns false and the destructor closes
// nothing. IN_NONBLOCK lets ReadChanges stop once the queue is empty instead of blocking.
FolderWatcher::FolderWatcher() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderWatcher::~FolderWatcher() {
    if (fd_ >= 0) ::close(fd_);
}

bool FolderWatcher::WatchOnly(const std::vector<Watch>& watches) {
    for (const auto& [descriptor, watch] : watches_) inotify_rm_watch(fd_, descriptor);
    watches_.clear();
    // A failed folder does not stop the others from being added; it only makes the result false.
    bool all = fd_ >= 0;
    for (const Watch& watch : watches) {
        const int descriptor = inotify_add_watch(fd_, watch.folder.c_str(), kChanges);
        if (descriptor < 0) {
            all = false;
            continue;
        }
        watches_.emplace_back(descriptor, watch);
    }
    return all;
}

bool FolderWatcher::ReadChanges() {
    alignas(inotify_event) char buffer[8192];
    bool changed = false;
    ssize_t length;
    // On the non-blocking descriptor, read returns -1 once nothing is queued, which ends the loop;
    // any other error ends it too.
    while ((length = ::read(fd_, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in length: the fixed header plus `len` bytes of padded name. Stepping by
            // both reaches the next event in the buffer.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // An event about the watched folder itself carries no name and is matched as the empty
            // name.
            const std::string name = event->len > 0 ? event->name : "";
            for (const auto& [descriptor, watch] : watches_) {
                if (descriptor != event->wd) continue;
                if (watch.names.empty() ||
                    std::find(watch.names.begin(), watch.names.end(), name) != watch.names.end())
                    changed = true;
            }
        }
    }
    return changed;
}
