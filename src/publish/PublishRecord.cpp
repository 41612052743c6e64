#include "PublishRecord.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

const char* const kServerManifestName = ".marlix-manifest";

namespace {

const char* const kServerFormat = "marlix-manifest 1";
const char* const kLocalFormat = "marlix-published 1";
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

// "file SIZE SHA256 PATH"; the path is last, so it may hold blanks.
bool ReadFileLine(const std::string& rest, PublishedFile& file) {
    size_t a = rest.find(' ');
    size_t b = a == std::string::npos ? a : rest.find(' ', a + 1);
    if (b == std::string::npos || a == 0) return false;
    const std::string size = rest.substr(0, a);
    if (size.find_first_not_of("0123456789") != std::string::npos || size.size() > 19) return false;
    file.size = std::stoull(size);
    file.sha256 = rest.substr(a + 1, b - a - 1);
    file.path = Unescape(rest.substr(b + 1));
    return file.sha256.size() == 64 && !file.path.empty();
}

bool ReadWhole(const std::string& path, std::string& text, bool& exists) {
    std::ifstream in(path, std::ios::binary);
    exists = static_cast<bool>(in);
    if (!exists) return errno == ENOENT;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return !in.bad();
}

std::string Hex(const unsigned char* bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

// Feeds a file to SHA-256 in blocks.
class Sha256 {
public:
    Sha256() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_, EVP_sha256(), nullptr); }
    ~Sha256() { EVP_MD_CTX_free(context_); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Add(const void* data, size_t size) { EVP_DigestUpdate(context_, data, size); }
    std::string HexDigest() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(context_, digest, &size);
        return Hex(digest, size);
    }

private:
    EVP_MD_CTX* context_;
};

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

std::string Sha256Hex(const std::string& bytes) {
    Sha256 sha;
    sha.Add(bytes.data(), bytes.size());
    return sha.HexDigest();
}

PublishedFile DescribeFile(const std::string& localPath, const std::string& path) {
    PublishedFile file{path, 0, ""};
    // Non-blocking, so that a named pipe in the folder cannot stall the upload.
    int fd = ::open(localPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    if (fd < 0) return file;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        Sha256 sha;
        uint64_t size = 0;
        char buffer[1 << 16];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
            if (n < 0) continue;
            sha.Add(buffer, static_cast<size_t>(n));
            size += static_cast<uint64_t>(n);
        }
        if (n == 0) {
            file.size = size;
            file.sha256 = sha.HexDigest();
        }
    }
    ::close(fd);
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

bool PublishRecord::Load() {
    recorded_.clear();
    files_.clear();
    base_.clear();
    std::string text;
    bool exists = false;
    if (!ReadWhole(manifest_, text, exists) || (exists && !ReadManifestFiles(text, recorded_))) {
        error_ = "The record of published files cannot be read: " + manifest_;
        return false;
    }
    files_ = recorded_;
    text.clear();
    if (!ReadWhole(journal_, text, exists)) {
        error_ = "The record of published files cannot be read: " + journal_;
        return false;
    }
    // A line cut short by an interruption is the last one; it is left out.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (in.eof()) break;
        PublishedFile file;
        if (line.rfind("base ", 0) == 0)
            base_ = line.substr(5);
        else if (line.rfind("file ", 0) == 0 && ReadFileLine(line.substr(5), file))
            files_[file.path] = file;
        else if (line.rfind("deleted ", 0) == 0)
            files_.erase(Unescape(line.substr(8)));
    }
    return true;
}

bool PublishRecord::MatchesServer(const std::optional<std::string>& serverCopy) const {
    if (!serverCopy) return base_ == kNoServerCopy;
    return (!recorded_.empty() && *serverCopy == ServerManifestText(recorded_)) ||
           *serverCopy == ServerManifestText(files_) || Sha256Hex(*serverCopy) == base_;
}

bool PublishRecord::Begin(const std::optional<std::string>& serverCopy) {
    std::error_code failed;
    std::filesystem::create_directories(folder_, failed);
    journalFd_ = ::open(journal_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (journalFd_ < 0) {
        error_ = "The record of published files cannot be written: " + journal_;
        return false;
    }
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

bool PublishRecord::RecordSent(const PublishedFile& file) {
    files_[file.path] = file;
    return Append(FileLine(file));
}

bool PublishRecord::RecordDeleted(const std::string& path) {
    files_.erase(path);
    return Append("deleted " + Escape(path));
}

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
    if (fd >= 0) ok = ::fsync(fd) == 0 && ok;
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), manifest_.c_str()) != 0) {
        ::unlink(temporary.c_str());
        error_ = "The record of published files cannot be written: " + manifest_;
        return false;
    }
    recorded_ = files_;
    if (journalFd_ >= 0) ::close(journalFd_);
    journalFd_ = -1;
    ::unlink(journal_.c_str());
    base_.clear();
    return true;
}
