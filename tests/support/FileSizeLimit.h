#pragma once

#include <sys/resource.h>

// While it lives, every write past `bytes` bytes into a file fails with "File too large", as on
// a full disk; programs started meanwhile inherit the limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
};
