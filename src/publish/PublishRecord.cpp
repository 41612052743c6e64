/*
 * Keeps, for each destination, a record of the files published there, with size and SHA-256, in
 * the catalog's "published" folder. It consists of a manifest, rewritten whole by Commit, and a
 * journal that gets one appended line per change during an upload. Load reads the manifest into
 * recorded_ and replays the journal's base, file and deleted lines into files_. Begin opens the
 * journal and notes a hash of the server's manifest copy, RecordSent and RecordDeleted log
 * changes, and Commit writes files_ as the new manifest and removes the journal. MatchesServer
 * compares a server copy with these states.
 */
#include "PublishRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalog/ContentHash.h"

const char* const kServerManifestName = ".marlix-manifest";

namespace {

// The first line of each manifest kind; ReadManifestFiles accepts either.
const char* const kServerFormat = "marlix-manifest 1";
const char* const kLocalFormat = "marlix-published 1";
// Written as the journal's base when the server had no manifest copy.
const char* const kNoServerCopy = "none";

// Names may hold any byte; the few that would break a line are written as %XX.
std::string Escape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f || c == '%') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A "%" that is not followed by two hex digits is kept as a literal character.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string FileLine(const PublishedFile& file) {
    return "file " + std::to_string(file.size) + " " + file.sha256 + " " + Escape(file.path);
}

// A recorded path names a file at or below the remote directory. A "..", a leading "/" or a "\"
// (a separator to some servers) can only come from an altered record, and would reach files
// outside the store's folder.
bool InsideDirectory(const std::string& path) {
    // Splits at "/" and rejects any segment equal to ".."; "a/../b" fails, while "a/..b" and
    // "a//b" pass. The loop runs to start == size so the last segment is checked too.
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// "file SIZE SHA256 PATH"; the path is last, so it may hold blanks.
bool ReadFileLine(const std::string& rest, PublishedFile& file) {
    // Example: "12 <64-char hash> my page.html" gives a = 2 and b = 67, size "12", and path "my
    // page.html" with its blank. A leading blank (a == 0) or a missing second blank rejects the
    // line.
    size_t a = rest.find(' ');
    size_t b = a == std::string::npos ? a : rest.find(' ', a + 1);
    if (b == std::string::npos || a == 0) return false;
    const std::string size = rest.substr(0, a);
    // At most 19 digits keeps stoull in range, since every 19-digit number is below 2^64.
    if (size.find_first_not_of("0123456789") != std::string::npos || size.size() > 19) return false;
    file.size = std::stoull(size);
    file.sha256 = rest.substr(a + 1, b - a - 1);
    file.path = Unescape(rest.substr(b + 1));
    return file.sha256.size() == 64 && InsideDirectory(file.path);
}

// A missing file is not an error: it returns true with exists false. Any other failure to open, or
// a read error, returns false.
bool ReadWhole(const std::string& path, std::string& text, bool& exists) {
    std::ifstream in(path, std::ios::binary);
    exists = static_cast<bool>(in);
    if (!exists) return errno == ENOENT;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return !in.bad();
}

// The host is lowercased, so host case does not change the key, but directory and user are
// compared exactly; the first 16 hex digits of the hash name the destination's files.
std::string DestinationKey(const PublishDestination& d) {
    std::string host = d.host;
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Sha256Hex(std::string(d.sftp ? "sftp" : "ftp") + "\n" + host + "\n" +
                     std::to_string(d.port) + "\n" + d.directory + "\n" + d.user)
        .substr(0, 16);
}

}  // namespace

std::string ServerManifestText(const PublishedFiles& files) {
    std::string text = std::string(kServerFormat) + "\n";
    for (const auto& [path, file] : files) text += FileLine(file) + "\n";
    return text;
}

// Any line not starting with "file " is skipped, so the local format's destination lines pass. One
// malformed file line rejects the whole text, and a repeated path keeps its last line.
bool ReadManifestFiles(const std::string& text, PublishedFiles& files) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || (line != kServerFormat && line != kLocalFormat)) return false;
    while (std::getline(in, line)) {
        if (line.rfind("file ", 0) != 0) continue;  // the destination's lines
        PublishedFile file;
        if (!ReadFileLine(line.substr(5), file)) return false;
        files[file.path] = file;
    }
    return true;
}

// If HashPlainFile reports a failure, the file is described with size 0 and an empty hash.
PublishedFile DescribeFile(const std::string& localPath, const std::string& path) {
    PublishedFile file{path, 0, ""};
    if (!HashPlainFile(localPath, file.size, file.sha256)) file = {path, 0, ""};
    return file;
}

PublishRecord::PublishRecord(const std::string& catalogFolder,
                             const PublishDestination& destination)
    : destination_(destination), folder_(catalogFolder + "/published") {
    const std::string key = DestinationKey(destination);
    manifest_ = folder_ + "/" + key + ".manifest";
    journal_ = folder_ + "/" + key + ".journal";
}

PublishRecord::~PublishRecord() {
    if (journalFd_ >= 0) ::close(journalFd_);
}

// Returns false only when an existing file cannot be read. Damaged content still returns true,
// with recorded_, files_ and base_ emptied.
bool PublishRecord::Load() {
    recorded_.clear();
    files_.clear();
    base_.clear();
    damaged_ = false;
    std::string text;
    bool exists = false;
    if (!ReadWhole(manifest_, text, exists)) {
        error_ = "The record of published files cannot be read: " + manifest_;
        return false;
    }
    // A missing manifest is an empty record, not damage.
    damaged_ = exists && !ReadManifestFiles(text, recorded_);
    files_ = recorded_;
    text.clear();
    if (!ReadWhole(journal_, text, exists)) {
        error_ = "The record of published files cannot be read: " + journal_;
        return false;
    }
    // A line cut short by an interruption is the last one; it is left out.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line) && !damaged_;) {
        // Reaching end of file after getline means the line had no newline: it is the cut-off last
        // line, and it is skipped.
        if (in.eof()) break;
        PublishedFile file;
        if (line.rfind("base ", 0) == 0) {
            base_ = line.substr(5);
        } else if (line.rfind("file ", 0) == 0) {
            // A whole line that is not a file's is not an interruption's doing.
            if (ReadFileLine(line.substr(5), file))
                files_[file.path] = file;
            else
                damaged_ = true;
        } else if (line.rfind("deleted ", 0) == 0) {
            const std::string path = Unescape(line.substr(8));
            damaged_ = !InsideDirectory(path);
            files_.erase(path);
        }
    }
    if (damaged_) {
        // Nothing it says is trusted: every file is sent again and nothing is deleted.
        recorded_.clear();
        files_.clear();
        base_.clear();
    }
    return true;
}

// Twice the larger expected manifest plus 1 MiB: for a 10,000-byte text, 2 × 10,000 + 1,048,576 =
// 1,068,576 bytes.
size_t PublishRecord::ServerCopyLimit() const {
    const size_t expected =
        std::max(ServerManifestText(recorded_).size(), ServerManifestText(files_).size());
    return 2 * expected + (1 << 20);
}

bool PublishRecord::MatchesServer(const std::optional<std::string>& serverCopy) const {
    // With no server copy, the record matches only if this upload's journal began with the "none"
    // base.
    if (!serverCopy) return base_ == kNoServerCopy;
    return (!recorded_.empty() && *serverCopy == ServerManifestText(recorded_)) ||
           *serverCopy == ServerManifestText(files_) || Sha256Hex(*serverCopy) == base_;
}

// A failed create_directories is not checked separately; the open below then fails and reports it.
// A damaged journal is truncated, since none of it was trusted.
bool PublishRecord::Begin(const std::optional<std::string>& serverCopy) {
    std::error_code failed;
    std::filesystem::create_directories(folder_, failed);
    journalFd_ = ::open(journal_.c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (damaged_ ? O_TRUNC : 0), 0644);
    if (journalFd_ < 0) {
        error_ = "The record of published files cannot be written: " + journal_;
        return false;
    }
    // The base line is written only when it differs from the one the journal already holds, so
    // repeated Begin calls against the same server copy add nothing.
    const std::string base = serverCopy ? Sha256Hex(*serverCopy) : kNoServerCopy;
    if (base == base_) return true;
    base_ = base;
    return Append("base " + base);
}

bool PublishRecord::Append(const std::string& line) {
    const std::string text = line + "\n";
    // One write per line: an interruption can only cut the last line short.
    if (journalFd_ >= 0 &&
        ::write(journalFd_, text.data(), text.size()) == static_cast<ssize_t>(text.size()))
        return true;
    error_ = "The record of published files cannot be written: " + journal_;
    return false;
}

// files_ changes even when the journal write fails; the false return is the only sign that the
// line was not logged.
bool PublishRecord::RecordSent(const PublishedFile& file) {
    files_[file.path] = file;
    return Append(FileLine(file));
}

bool PublishRecord::RecordDeleted(const std::string& path) {
    files_.erase(path);
    return Append("deleted " + Escape(path));
}

// The full destination is written into the local manifest, though DestinationKey already chose the
// file name; ReadManifestFiles skips those lines.
bool PublishRecord::Commit() {
    const PublishDestination& d = destination_;
    std::string text = std::string(kLocalFormat) + "\n";
    text += "protocol " + std::string(d.sftp ? "sftp" : "ftp") + "\n";
    text += "host " + Escape(d.host) + "\n";
    text += "port " + std::to_string(d.port) + "\n";
    text += "directory " + Escape(d.directory) + "\n";
    text += "user " + Escape(d.user) + "\n";
    for (const auto& [path, file] : files_) text += FileLine(file) + "\n";

    const std::string temporary = manifest_ + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // fsync before rename, so the rename never puts a manifest whose bytes are not yet on disk in
    // place of the old one.
    if (fd >= 0) ok = ::fsync(fd) == 0 && ok;
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    // On any failure the temporary file is removed and the old manifest and journal are left, so
    // the next Load still replays this upload.
    if (!ok || ::rename(temporary.c_str(), manifest_.c_str()) != 0) {
        ::unlink(temporary.c_str());
        error_ = "The record of published files cannot be written: " + manifest_;
        return false;
    }
    // Only after the new manifest is in place do the journal and base go away, and the committed
    // list becomes the recorded one.
    recorded_ = files_;
    if (journalFd_ >= 0) ::close(journalFd_);
    journalFd_ = -1;
    ::unlink(journal_.c_str());
    base_.clear();
    return true;
}
