#pragma once

#include <cstdint>
#include <string>

// How far an upload has come.
struct UploadProgress {
    size_t filesDone = 0, filesPlanned = 0;
    uint64_t bytesSent = 0, bytesPlanned = 0;  // the current file's bytes included
    int filePercent = 0;  // of the current file: bytes sent × 100 ÷ its size; 100 when empty
};

// What an upload reports to the window or terminal that started it.
class UploadHost {
public:
    virtual ~UploadHost() = default;
    virtual void ShowStatus(const std::string& text) = 0;
    // The progress bar and the Cancel Upload button: shown while files are sent.
    virtual void ShowProgress(bool visible) {}
    virtual void SetProgress(const UploadProgress& progress) {}
    // Asked when an SFTP server shows a host key never seen before; true trusts and remembers it.
    virtual bool AcceptNewHostKey(const std::string& host, const std::string& fingerprint) {
        return false;
    }
    // Asked, before the password is sent, when `host` (written without a scheme) offers no
    // encryption; true logs in unencrypted this time. Remembering the answer is the caller's.
    virtual bool AllowPlainLogin(const std::string& host) { return false; }
};
