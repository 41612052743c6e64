#pragma once

#include <atomic>

// Set while a generation or an upload runs. The cancel buttons clear them; the loops of the
// generation and the upload test them before each step.
struct ActivityFlags {
    std::atomic<bool> Running{false};    // a generation runs
    std::atomic<bool> Uploading{false};  // an upload runs
    bool Busy() const { return Running.load() || Uploading.load(); }
};
