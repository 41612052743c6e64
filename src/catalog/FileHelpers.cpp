#include "FileHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace fs = std::filesystem;

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool IsPlainFile(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool SameFolder(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;  // a write that takes nothing is a full disk
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename is done either way
    ::close(fd);
}

// Writes every byte read from `in` to `out`; false (errno set) on the first failure.
bool CopyBytes(int in, int out) {
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(out, std::string_view(chunk, static_cast<size_t>(n)))) return false;
    }
}

// Gives the new file `fd`, about to replace `path`, the mode `path` has, so that replacing a
// file never widens (or narrows) who may read it. Nothing to keep when `path` is no file yet
// (or a link, which the rename replaces).
bool KeepModeOf(const std::string& path, int fd) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
    return ::fchmod(fd, info.st_mode & 07777) == 0;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes, mode_t newFileMode) {
    const fs::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    const std::string temp = path + ".saving-" + std::to_string(::getpid());
    ::unlink(temp.c_str());  // a leftover of a save that was cut off
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
    if (fd < 0) return false;
    bool ok = KeepModeOf(path, fd) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

CopyResult CopyPlainFile(const std::string& from, const std::string& to, std::string* error) {
    auto fail = [&] {
        if (error) *error = std::strerror(errno);
        return CopyResult::Failed;
    };
    struct stat info;
    if (::lstat(from.c_str(), &info) != 0) return fail();
    if (S_ISLNK(info.st_mode)) return CopyResult::Link;
    if (!S_ISREG(info.st_mode)) return CopyResult::NotAFile;
    // Checked again on the open file, in case the name was swapped after the look above.
    int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return errno == ELOOP ? CopyResult::Link : fail();
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return CopyResult::NotAFile;
    }
    const std::string temp = to + ".copying-" + std::to_string(::getpid());
    ::unlink(temp.c_str());  // a leftover of a copy that was cut off
    int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int cause = errno;
        ::close(in);
        errno = cause;
        return fail();
    }
    bool ok = KeepModeOf(to, out) && CopyBytes(in, out);
    int cause = errno;
    if (::close(out) != 0 && ok) {
        ok = false;
        cause = errno;
    }
    ::close(in);
    if (ok && ::rename(temp.c_str(), to.c_str()) != 0) {
        ok = false;
        cause = errno;
    }
    if (ok) return CopyResult::Copied;
    ::unlink(temp.c_str());
    errno = cause;
    return fail();
}

std::string SkippedFileLine(const std::string& name, CopyResult result) {
    return "Skipped File: " + name + (result == CopyResult::Link ? " (link)" : " (not a file)");
}
