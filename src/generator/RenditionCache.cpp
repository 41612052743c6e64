/*
 * Keeps encoded pictures as files under the catalog's .cache/renditions folder, each holding a
 * header line with the picture's sha256 and size, then the picture. The constructor opens the
 * folder once, and every later file access goes through that descriptor. Both find and keep record
 * their key in used_ under the mutex, and removeUnused deletes every entry whose key was not
 * recorded, so it belongs after the run's finds and keeps. The first failed write in keep clears
 * writable_.
 */
#include "RenditionCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "catalog/ContentHash.h"

const char* const RenditionCache::kFolder = ".cache/renditions";

namespace {

// Every record starts with this text, then the picture's sha256, a space, its byte count and a
// newline; find rejects a file that starts otherwise.
const char kHeader[] = "marlix-rendition 1 ";
const char kSuffix[] = ".r";

// Opens (making it when missing) one folder below `parent`, refusing a link.
int openFolder(int parent, const char* name) {
    // An existing folder is accepted; O_NOFOLLOW then makes openat fail when the name is a
    // symbolic link.
    if (::mkdirat(parent, name, 0777) != 0 && errno != EEXIST) return -1;
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool readAll(int fd, std::string& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried; a read of zero bytes marks the end of the
        // file.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

RenditionCache::RenditionCache(const std::string& catalogFolder, bool enabled) {
    if (!enabled) return;
    const int catalog = ::open(catalogFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int cache = catalog < 0 ? -1 : openFolder(catalog, ".cache");
    if (cache >= 0) folder_ = openFolder(cache, "renditions");
    if (folder_ < 0)
        problem_ = std::string("the picture cache ") + kFolder + " cannot be used (" +
                   std::strerror(errno) + "); pictures are made anew";
    if (cache >= 0) ::close(cache);
    if (catalog >= 0) ::close(catalog);
}

RenditionCache::~RenditionCache() {
    if (folder_ >= 0) ::close(folder_);
}

std::string RenditionCache::keyOf(const std::string& sourceSha256, const std::string& recipe) {
    return Sha256Hex(sourceSha256 + "\n" + recipe);
}

bool RenditionCache::find(const std::string& key, std::string& bytes) {
    if (folder_ < 0) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        used_.insert(key);
    }
    const std::string name = key + kSuffix;
    // O_NONBLOCK keeps the open from blocking on a FIFO; fstat then rejects anything but a regular
    // file.
    const int fd = ::openat(folder_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info;
    std::string file;
    const bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && readAll(fd, file);
    ::close(fd);
    // The record: the header, the picture's hash and size, a line end, then the picture.
    const size_t header = sizeof kHeader - 1;
    const size_t end = file.find('\n');
    bool whole = read && end != std::string::npos && file.compare(0, header, kHeader) == 0;
    if (whole) {
        const std::string record = file.substr(header, end - header);
        bytes = file.substr(end + 1);
        // For example, a 1200-byte picture needs the record to read its sha256 in hex, a space,
        // then 1200.
        whole = record == Sha256Hex(bytes) + " " + std::to_string(bytes.size());
    }
    if (!whole) {
        // An unreadable, truncated or mismatched file is deleted so that a later keep can write it
        // anew, and bytes is left empty.
        bytes.clear();
        ::unlinkat(folder_, name.c_str(), 0);
    }
    return whole;
}

bool RenditionCache::keep(const std::string& key, const std::string& bytes) {
    if (folder_ < 0 || !writable_.load()) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        used_.insert(key);
    }
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const std::string name = key + kSuffix;
    // The random per-thread suffix, together with O_EXCL, gives threads keeping the same key
    // separate temporary files.
    const std::string temporary = name + ".tmp" + std::to_string(random());
    const int fd = ::openat(folder_, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        writable_.store(false);
        return false;
    }
    const std::string record =
        kHeader + Sha256Hex(bytes) + " " + std::to_string(bytes.size()) + "\n";
    const bool written = writeAll(fd, record) && writeAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    // renameat replaces any older file of that name in one step, so find never sees a half-written
    // record.
    if (written && closed && ::renameat(folder_, temporary.c_str(), folder_, name.c_str()) == 0)
        return true;
    ::unlinkat(folder_, temporary.c_str(), 0);
    writable_.store(false);
    return false;
}

void RenditionCache::removeUnused() {
    if (folder_ < 0) return;
    const int listing = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (dir == nullptr) {
        if (listing >= 0) ::close(listing);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // A file stays only when its name is a key recorded this run followed by ".r".
        const bool kept = name.size() > 2 && name.compare(name.size() - 2, 2, kSuffix) == 0 &&
                          used_.count(name.substr(0, name.size() - 2));
        // Leftovers of an interrupted write go too; a folder here is not ours to remove.
        if (!kept) ::unlinkat(folder_, name.c_str(), 0);
    }
    ::closedir(dir);
}

uint64_t RenditionCache::sizeOf(const std::string& catalogFolder) {
    uint64_t total = 0;
    const std::string folder = catalogFolder + "/" + kFolder;
    struct stat info;
    // lstat makes a link at the folder's path count as no cache, giving 0; only regular files are
    // summed, and entries are never followed.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    while (dirent* entry = ::readdir(dir)) {
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            total += static_cast<uint64_t>(info.st_size);
    }
    ::closedir(dir);
    return total;
}
