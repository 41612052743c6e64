#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "UploadPlan.h"

// How long the client waits before it gives up: for the connection to be made, and for a reply
// or a transfer that makes no progress.
struct FtpLimits {
    long connectSeconds = 30;
    long stallSeconds = 60;
};

// Whom the client trusts.
struct FtpTrust {
    // Certificates trusted besides the system's store (a PEM file); empty for the store alone.
    std::string caFile;
    // The folder of `known_hosts` and the user's SSH keys (id_ed25519, id_ecdsa, id_rsa).
    std::string sshFolder;
    // Asked with the fingerprint of a host key seen for the first time; true trusts it, and
    // the key is then added to `known_hosts`. A changed key is refused without asking.
    std::function<bool(const std::string& fingerprint)> acceptNewHostKey;
    // A host without a scheme may log in without encryption when the server offers none;
    // otherwise the connection ends before the password is sent.
    bool plainLoginAllowed = false;
};

// Receives the bytes of the current file sent so far and the file's size.
using FtpProgress = std::function<void(uint64_t sent, uint64_t size)>;

// A small file-transfer client on libcurl that holds one connection at a time, by FTP (plain or
// with TLS) or SFTP: connect and log in, change into or make a remote directory, store, fetch
// and delete files in it, disconnect. Every operation answers false on failure and leaves the
// reason in ErrorText(): the server's reply when the server refused, otherwise the library's
// description; ConnectionLost() then tells whether the connection broke, so that opening a new
// one may help.
class FtpClient {
public:
    explicit FtpClient(FtpLimits limits = {}, FtpTrust trust = {});
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // `host` is an `FTPHost` text: "[SCHEME://]HOST[:PORT]".
    bool Connect(const std::string& host, const std::string& username, const std::string& password);
    // True when the connection is protected: by TLS (FTP) or SSH.
    bool Encrypted() const { return encrypted_; }
    // After a failed Connect: a host without a scheme offered no TLS, and plain logins were not
    // allowed, so nothing was sent after the greeting but the request for TLS.
    bool TlsNotOffered() const { return tlsNotOffered_; }
    void AllowPlainLogin() { trust_.plainLoginAllowed = true; }
    const FtpEndpoint& Endpoint() const { return endpoint_; }
    // Each sends the directory text unchanged in one request.
    bool ChangeDirectory(const std::string& directory);
    bool MakeDirectory(const std::string& directory);
    // Makes a folder inside the current remote directory; `name` may hold "/" for a folder
    // below one already there.
    bool MakeFolder(const std::string& name);
    // Sends a local regular file (not a link) under `remoteName` into the current remote
    // directory, replacing a remote file of that name; the name may hold "/" for a folder below.
    bool Store(const std::string& localPath, const std::string& remoteName,
               const FtpProgress& progress);
    // Reads a remote file of the current directory; nothing in `bytes` when there is none, or
    // when it is larger than `limit` bytes: Oversized() then tells.
    bool Fetch(const std::string& remoteName, std::optional<std::string>& bytes, uint64_t limit);
    bool Oversized() const { return oversized_; }
    // Deletes a remote file of the current directory; one that is already gone counts as deleted.
    bool Delete(const std::string& remoteName);
    void Disconnect();

    const std::string& ErrorText() const { return error_; }
    bool ConnectionLost() const { return lost_; }

private:
    bool Sftp() const { return endpoint_.protocol == FtpProtocol::Sftp; }
    // The URL of a name in the current remote directory ("" for the directory itself).
    std::string UrlOf(const std::string& name) const;
    void Prepare(const std::string& url);
    // Runs the prepared request. With `onOpenConnection` it fails when the library had to open a
    // new FTP connection (the old one was lost), which would not be in the remote directory
    // entered before.
    bool Perform(bool onOpenConnection);
    bool Command(const std::string& command);
    // Whether a remote file exists; false also when the question fails (see ErrorText()).
    bool Missing(const std::string& remoteName);
    void OnReply(const std::string& line);
    // Judges the server's host key (the key blob); true lets the connection go on.
    bool JudgeHostKey(const std::string& key, bool known, bool changed);
    friend struct FtpClientCallbacks;

    FtpLimits limits_;
    FtpTrust trust_;
    FtpEndpoint endpoint_;
    void* curl_ = nullptr;   // the CURL handle of each request
    void* multi_ = nullptr;  // the CURLM handle; holds the connection between requests
    std::string url_;        // "ftp://host:port" or "sftp://host:port", without a path
    std::string directory_;  // SFTP: the remote directory's path ("/~/" for the home folder)
    std::string username_, password_;
    std::string reply_;     // the last complete reply line of the server
    bool greeted_ = false;  // the server greeted: the request opened a new connection
    bool encrypted_ = false;
    bool lost_ = false;
    bool oversized_ = false;
    bool tlsNotOffered_ = false;
    int result_ = 0;            // the library's code for the last request
    std::string hostKeyError_;  // why the server's host key was refused
    std::string error_;
    char errorBuffer_[256];  // CURL_ERROR_SIZE
};
