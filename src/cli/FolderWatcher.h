#pragma once

#include <string>
#include <vector>

// Watches folders for changes with inotify: files written, made, removed or renamed.
class FolderWatcher {
public:
    FolderWatcher();
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Replaces what is watched. In each folder only `names` count, or every name when empty.
    struct Watch {
        std::string folder;
        std::vector<std::string> names;
    };
    bool WatchOnly(const std::vector<Watch>& watches);
    // The descriptor that becomes readable when something happened.
    int Descriptor() const { return fd_; }
    // Reads what happened; true when a watched name changed.
    bool ReadChanges();

private:
    int fd_ = -1;
    std::vector<std::pair<int, Watch>> watches_;
};
