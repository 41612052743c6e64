#include "FtpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

static_assert(CURL_ERROR_SIZE == 256, "FtpClient::errorBuffer_ must hold CURL_ERROR_SIZE bytes");

// A command text with CR, LF or NUL would end early and let the rest pass as another command.
bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

int ReplyCode(const std::string& line) {
    if (line.size() < 3 || line.find_first_not_of("0123456789") < 3) return 0;
    return std::stoi(line.substr(0, 3));
}

// Failures after which a new connection may succeed: the network or the server's end broke off.
bool BrokenConnection(CURLcode result) {
    switch (result) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
        case CURLE_FTP_CANT_GET_HOST:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
        case CURLE_FTP_WEIRD_SERVER_REPLY:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSH:
            return true;
        default:
            return false;
    }
}

struct Upload {
    int fd;
    uint64_t size;
    const FtpProgress* progress;
};

size_t ReadLocalFile(char* buffer, size_t size, size_t count, void* data) {
    auto* upload = static_cast<Upload*>(data);
    for (;;) {
        ssize_t n = ::read(upload->fd, buffer, size * count);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return CURL_READFUNC_ABORT;
    }
}

// No exception may leave a callback: the library's C frames lie between it and any handler, so
// each one ends the request instead.
int ReportProgress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
    auto* upload = static_cast<Upload*>(data);
    try {
        if (*upload->progress) (*upload->progress)(static_cast<uint64_t>(sent), upload->size);
        return 0;
    } catch (...) {
        return 1;
    }
}

// What a fetch keeps: at most `limit` bytes.
struct Download {
    std::string bytes;
    uint64_t limit;
    bool oversized = false;
};

size_t KeepBytes(char* data, size_t size, size_t count, void* target) {
    auto* download = static_cast<Download*>(target);
    const size_t n = size * count;
    if (n > download->limit - download->bytes.size()) {
        download->oversized = true;
        return 0;
    }
    try {
        download->bytes.append(data, n);
        return n;
    } catch (...) {
        return 0;
    }
}

size_t DropBytes(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Runs one request on the multi handle, whose connection cache keeps the control connection from
// request to request. The waits are short because between a passive-mode reply and opening the
// data connection the library may have neither a socket nor a timer to wait for, and a plain
// curl_easy_perform then idles up to a second before each file.
CURLcode RunRequest(CURLM* multi, CURL* curl) {
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
    int running = 1;
    CURLMcode state = CURLM_OK;
    while (running && state == CURLM_OK) {
        state = curl_multi_perform(multi, &running);
        if (running && state == CURLM_OK) state = curl_multi_poll(multi, nullptr, 0, 10, nullptr);
    }
    CURLcode result = state == CURLM_OK ? CURLE_OK : CURLE_RECV_ERROR;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE) result = message->data.result;
    curl_multi_remove_handle(multi, curl);
    return result;
}

std::string Escape(CURL* curl, const std::string& text) {
    char* escaped = curl_easy_escape(curl, text.data(), static_cast<int>(text.size()));
    std::string out = escaped ? escaped : "";
    curl_free(escaped);
    return out;
}

// A path as an SFTP quote command takes it: in double quotes, with '"' and '\' escaped. Such
// commands do not know "/~/", but a relative path starts from the home folder.
std::string QuotedPath(std::string path) {
    if (path.rfind("/~/", 0) == 0) path.erase(0, 3);
    if (path.empty()) path = ".";
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// "SHA256:…" as OpenSSH prints a key's fingerprint.
std::string Fingerprint(const std::string& key) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(key.data(), key.size(), digest, &size, EVP_sha256(), nullptr);
    std::string text = Base64(std::string(reinterpret_cast<char*>(digest), size));
    while (!text.empty() && text.back() == '=') text.pop_back();
    return "SHA256:" + text;
}

// The algorithm name that a key blob begins with ("ssh-ed25519", "ecdsa-sha2-nistp256", …).
std::string KeyType(const std::string& key) {
    if (key.size() < 4) return "";
    size_t size = (static_cast<unsigned char>(key[0]) << 24) |
                  (static_cast<unsigned char>(key[1]) << 16) |
                  (static_cast<unsigned char>(key[2]) << 8) | static_cast<unsigned char>(key[3]);
    return size <= key.size() - 4 ? key.substr(4, size) : "";
}

}  // namespace

// The library's callbacks, which reach the client's private parts.
struct FtpClientCallbacks {
    static size_t Reply(char* data, size_t size, size_t count, void* self) {
        try {
            std::string line(data, size * count);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            static_cast<FtpClient*>(self)->OnReply(line);
            return size * count;
        } catch (...) {
            return 0;
        }
    }
    static int HostKey(CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch match,
                       void* self) {
        try {
            std::string key = found->len ? std::string(found->key, found->len) : std::string();
            bool fine = static_cast<FtpClient*>(self)->JudgeHostKey(key, match == CURLKHMATCH_OK,
                                                                    match == CURLKHMATCH_MISMATCH);
            return fine ? CURLKHSTAT_FINE : CURLKHSTAT_REJECT;
        } catch (...) {
            return CURLKHSTAT_REJECT;
        }
    }
};

FtpClient::FtpClient(FtpLimits limits, FtpTrust trust) : limits_(limits), trust_(std::move(trust)) {
    [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    errorBuffer_[0] = '\0';
}

FtpClient::~FtpClient() {
    Disconnect();
}

void FtpClient::OnReply(const std::string& line) {
    // Only the last line of a reply ("NNN text") ends it; "NNN-" lines continue it.
    if (ReplyCode(line) && (line.size() == 3 || line[3] == ' ')) reply_ = line;
    if (ReplyCode(line) == 220) greeted_ = true;    // the greeting of a new connection
    if (ReplyCode(line) == 234) encrypted_ = true;  // AUTH TLS accepted
}

bool FtpClient::JudgeHostKey(const std::string& key, bool known, bool changed) {
    if (known) return true;
    const std::string fingerprint = Fingerprint(key);
    if (changed) {
        hostKeyError_ = "The server's host key has changed (" + fingerprint +
                        "). This may be an attack; the key in known_hosts was kept.";
        return false;
    }
    if (!trust_.acceptNewHostKey || !trust_.acceptNewHostKey(fingerprint)) {
        hostKeyError_ =
            "The server's host key is unknown (" + fingerprint + ") and was not accepted.";
        return false;
    }
    // Remembered as OpenSSH writes it: "[host]:port" for a port other than 22.
    std::string host = endpoint_.host;
    if (host.size() > 1 && host.front() == '[') host = host.substr(1, host.size() - 2);
    const std::string pattern =
        endpoint_.port == 22 ? host : "[" + host + "]:" + std::to_string(endpoint_.port);
    const std::string knownHosts = trust_.sshFolder + "/known_hosts";
    std::error_code ignored;
    if (std::filesystem::create_directories(trust_.sshFolder, ignored))
        std::filesystem::permissions(trust_.sshFolder, std::filesystem::perms::owner_all, ignored);
    std::string before;
    {
        std::ifstream in(knownHosts, std::ios::binary | std::ios::ate);
        if (in && in.tellg() > 0) {
            in.seekg(-1, std::ios::end);
            before = std::string(1, static_cast<char>(in.get()));
        }
    }
    std::ofstream out(knownHosts, std::ios::binary | std::ios::app);
    out << (before.empty() || before == "\n" ? "" : "\n") << pattern << " " << KeyType(key) << " "
        << Base64(key) << "\n";
    if (!out.flush()) {
        hostKeyError_ = "The accepted host key could not be added to " + knownHosts + ".";
        return false;
    }
    return true;
}

std::string FtpClient::UrlOf(const std::string& name) const {
    std::string path = Sftp() ? directory_ : "/";
    if (!name.empty()) {
        if (path.back() != '/') path += '/';
        path += Escape(curl_, name);
    }
    return url_ + path;
}

void FtpClient::Prepare(const std::string& url) {
    CURL* curl = curl_;
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERNAME, username_.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits_.stallSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits_.stallSeconds);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer_);
    if (Sftp()) {
        curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES,
                         static_cast<long>(CURLSSH_AUTH_PUBLICKEY | CURLSSH_AUTH_PASSWORD |
                                           CURLSSH_AUTH_KEYBOARD | CURLSSH_AUTH_AGENT));
        // Without a known_hosts file name the library would check no host key at all.
        const std::string knownHosts = trust_.sshFolder + "/known_hosts";
        curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, knownHosts.c_str());
        curl_easy_setopt(curl, CURLOPT_SSH_KEYFUNCTION, &FtpClientCallbacks::HostKey);
        curl_easy_setopt(curl, CURLOPT_SSH_KEYDATA, this);
        for (const char* name : {"id_ed25519", "id_ecdsa", "id_rsa"}) {
            const std::string key = trust_.sshFolder + "/" + name;
            if (::access(key.c_str(), R_OK) == 0) {
                curl_easy_setopt(curl, CURLOPT_SSH_PRIVATE_KEYFILE, key.c_str());
                break;
            }
        }
        return;
    }
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &FtpClientCallbacks::Reply);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    // Passive mode and binary transfers are the library's defaults (no CURLOPT_FTPPORT, no
    // CURLOPT_TRANSFERTEXT). Paths are names in the current remote directory, never walked.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    if (endpoint_.protocol != FtpProtocol::Ftp) {
        // Explicit TLS (AUTH TLS) on the control and the data connections.
        // Without TLS the password would go out in clear: the library stops before the login
        // unless the owner has agreed to that.
        const bool plainAllowed =
            endpoint_.protocol == FtpProtocol::TlsIfOffered && trust_.plainLoginAllowed;
        curl_easy_setopt(curl, CURLOPT_USE_SSL,
                         static_cast<long>(plainAllowed ? CURLUSESSL_TRY : CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
        if (!trust_.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, trust_.caFile.c_str());
    }
}

bool FtpClient::Perform(bool onOpenConnection) {
    reply_.clear();
    greeted_ = false;
    lost_ = false;
    error_.clear();
    hostKeyError_.clear();
    errorBuffer_[0] = '\0';
    CURLcode result = RunRequest(multi_, curl_);
    result_ = result;
    if (result != CURLE_OK) {
        if (!hostKeyError_.empty())
            error_ = hostKeyError_;
        else if (ReplyCode(reply_) >= 400)
            error_ = reply_;
        else
            error_ = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result);
        lost_ = hostKeyError_.empty() && BrokenConnection(result);
        return false;
    }
    if (onOpenConnection && greeted_) {
        error_ = "The connection to the server was lost.";
        lost_ = true;
        return false;
    }
    return true;
}

bool FtpClient::Connect(const std::string& host, const std::string& username,
                        const std::string& password) {
    Disconnect();
    lost_ = false;
    encrypted_ = false;
    tlsNotOffered_ = false;
    if (HoldsLineBreak(username) || HoldsLineBreak(password)) {
        error_ = "The user name or password holds a line break.";
        return false;
    }
    if (!ParseFtpHost(host, endpoint_)) {
        error_ = endpoint_.host.find("://") != std::string::npos
                     ? "Unknown scheme in the FTP host (use ftp://, ftps:// or sftp://)."
                     : "Bad port number in the FTP host.";
        return false;
    }
    CURLU* url = curl_url();
    char* text = nullptr;
    CURLUcode parsed = curl_url_set(url, CURLUPART_SCHEME, Sftp() ? "sftp" : "ftp", 0);
    if (!parsed) parsed = curl_url_set(url, CURLUPART_HOST, endpoint_.host.c_str(), 0);
    if (!parsed)
        parsed = curl_url_set(url, CURLUPART_PORT, std::to_string(endpoint_.port).c_str(), 0);
    if (!parsed) parsed = curl_url_get(url, CURLUPART_URL, &text, 0);
    if (parsed) {
        error_ = curl_url_strerror(parsed);
    } else {
        url_ = text;
        if (!url_.empty() && url_.back() == '/') url_.pop_back();
    }
    curl_free(text);
    curl_url_cleanup(url);
    if (parsed) return false;

    curl_ = curl_easy_init();
    multi_ = curl_multi_init();
    if (!curl_ || !multi_) {
        Disconnect();
        error_ = "The FTP client could not start.";
        return false;
    }
    username_ = username;
    password_ = password;
    directory_ = "/~/";
    Prepare(UrlOf(""));
    if (Sftp())
        curl_easy_setopt(curl_, CURLOPT_DIRLISTONLY, 1L);
    else
        curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &DropBytes);
    if (Perform(false)) {
        encrypted_ = encrypted_ || Sftp();
        return true;
    }
    tlsNotOffered_ =
        endpoint_.protocol == FtpProtocol::TlsIfOffered && result_ == CURLE_USE_SSL_FAILED;
    Disconnect();
    return false;
}

bool FtpClient::Command(const std::string& command) {
    if (!curl_) {
        error_ = "Not connected.";
        return false;
    }
    if (HoldsLineBreak(command)) {
        error_ = "The directory or file name holds a line break.";
        return false;
    }
    // "*" lets the request end normally when the server refuses the command, so that the
    // connection and its remote directory stay; the reply then tells the outcome. SFTP
    // commands have no reply to read, so there a refusal fails the request.
    curl_slist* quote = curl_slist_append(nullptr, ((Sftp() ? "" : "*") + command).c_str());
    Prepare(UrlOf(""));
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_, CURLOPT_QUOTE, quote);
    bool ok = Perform(true);
    curl_slist_free_all(quote);
    if (ok && ReplyCode(reply_) >= 400) {
        error_ = reply_;
        ok = false;
    }
    return ok;
}

// SFTP has no current directory: the client keeps the path and names it in every request.
bool FtpClient::ChangeDirectory(const std::string& directory) {
    if (!Sftp()) return Command("CWD " + directory);
    if (!curl_) {
        error_ = "Not connected.";
        return false;
    }
    const std::string before = directory_;
    directory_ = directory.empty() || directory[0] != '/' ? "/~/" + directory : directory;
    if (directory_.back() != '/') directory_ += '/';
    Prepare(UrlOf(""));
    curl_easy_setopt(curl_, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &DropBytes);
    if (Perform(true)) return true;
    directory_ = before;
    return false;
}

bool FtpClient::MakeDirectory(const std::string& directory) {
    if (!Sftp()) return Command("MKD " + directory);
    const std::string path =
        directory.empty() || directory[0] != '/' ? "/~/" + directory : directory;
    return Command("mkdir " + QuotedPath(path));
}

bool FtpClient::MakeFolder(const std::string& name) {
    if (!Sftp()) return Command("MKD " + name);
    return Command("mkdir " + QuotedPath(directory_ + name));
}

bool FtpClient::Store(const std::string& localPath, const std::string& remoteName,
                      const FtpProgress& progress) {
    if (!curl_) {
        error_ = "Not connected.";
        return false;
    }
    // Non-blocking, so that a named pipe in the folder cannot stall the upload.
    int fd = ::open(localPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = "Not a file that can be sent: " + localPath;
        lost_ = false;
        if (fd >= 0) ::close(fd);
        return false;
    }
    Upload upload{fd, static_cast<uint64_t>(info.st_size), &progress};
    Prepare(UrlOf(remoteName));
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &ReadLocalFile);
    curl_easy_setopt(curl_, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &ReportProgress);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, &upload);
    bool ok = Perform(true);
    ::close(fd);
    return ok;
}

bool FtpClient::Fetch(const std::string& remoteName, std::optional<std::string>& bytes,
                      uint64_t limit) {
    bytes.reset();
    oversized_ = false;
    if (!curl_) {
        error_ = "Not connected.";
        return false;
    }
    Download download{{}, limit};
    Prepare(UrlOf(remoteName));
    // A size the server announces is checked before the transfer starts; the callback holds
    // the limit where it announces none.
    curl_easy_setopt(
        curl_, CURLOPT_MAXFILESIZE_LARGE,
        static_cast<curl_off_t>(std::min<uint64_t>(limit, std::numeric_limits<curl_off_t>::max())));
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &KeepBytes);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &download);
    if (Perform(true)) {
        bytes = std::move(download.bytes);
        return true;
    }
    if (result_ == CURLE_FILESIZE_EXCEEDED || download.oversized) {
        oversized_ = true;
        return true;
    }
    return result_ == CURLE_REMOTE_FILE_NOT_FOUND;
}

bool FtpClient::Delete(const std::string& remoteName) {
    if (!Sftp()) {
        if (HoldsLineBreak(remoteName)) {
            error_ = "The file name holds a line break.";
            return false;
        }
        return Command("DELE " + remoteName) || (!lost_ && Missing(remoteName));
    }
    return Command("rm " + QuotedPath(directory_ + remoteName)) || (!lost_ && Missing(remoteName));
}

bool FtpClient::Missing(const std::string& remoteName) {
    const std::string why = error_;
    Prepare(UrlOf(remoteName));
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    if (!Perform(true) && result_ == CURLE_REMOTE_FILE_NOT_FOUND) return true;
    if (!lost_) error_ = why;
    return false;
}

void FtpClient::Disconnect() {
    if (curl_) curl_easy_cleanup(curl_);
    if (multi_) curl_multi_cleanup(multi_);  // says QUIT on a connection that is still open
    curl_ = nullptr;
    multi_ = nullptr;
}
