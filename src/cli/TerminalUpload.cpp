/*
 * Runs one upload or connection test of a loaded catalog from the command line. UploadOnTerminal
 * installs a SIGINT handler that clears the ActivityFlags Uploading flag through a file-level
 * pointer. It then hands a ConsoleUploadHost to TestConnection or UploadCatalog. The host turns
 * status and progress callbacks into console lines and answers the host-key and plain-login
 * questions from the command-line switches. After the host is destroyed, an allowed plain login is
 * stored in the catalog and saved, and the default SIGINT action is restored before the pointer is
 * cleared.
 */
#include "TerminalUpload.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "catalog/ActivityFlags.h"
#include "catalog/MXCatalog.h"
#include "publish/UploadHost.h"
#include "publish/WebDavTarget.h"

namespace {

// Ctrl+C acts as Cancel Upload: the handler only clears the upload flag.
static_assert(std::atomic<bool>::is_always_lock_free);
// Set before the handler is installed and cleared only after the default action is back, so the
// handler writes only while `flags` in UploadOnTerminal is alive.
std::atomic<bool>* uploadFlag = nullptr;
extern "C" void CancelUpload(int) {
    // Clearing the flag is the whole cancel; the upload code reads it, and the handler does
    // nothing else.
    if (uploadFlag) *uploadFlag = false;
}

// Prints the status lines. On a terminal a line stays open so that the progress can be written
// behind it.
class ConsoleUploadHost : public UploadHost {
public:
    ConsoleUploadHost(bool terminal, bool acceptNewHostKey, bool allowPlain)
        : terminal_(terminal), acceptNewHostKey_(acceptNewHostKey), allowPlain_(allowPlain) {}
    ~ConsoleUploadHost() override { EndLine(); }

    void ShowStatus(const std::string& text) override {
        // Closes a line left open by an earlier status before this one begins.
        EndLine();
        line_ = text;
        if (IsFailure(text)) {
            std::fprintf(stderr, "%s\n", text.c_str());
            return;
        }
        // On a terminal the text is printed without a newline and the line left open, so
        // SetProgress can rewrite it after a carriage return; otherwise each status is a full line
        // and progress is never printed.
        std::printf(terminal_ ? "%s" : "%s\n", text.c_str());
        open_ = terminal_;
        std::fflush(stdout);
    }
    void SetProgress(const UploadProgress& p) override {
        if (!open_) return;
        // The carriage return reprints the open status before the numbers; sizes round up to whole
        // KB, e.g. 1025 bytes show as 2 KB and 0 bytes as 0.
        std::printf("\r%s %3d%%  (%zu of %zu files, %llu of %llu KB)", line_.c_str(), p.filePercent,
                    p.filesDone, p.filesPlanned,
                    static_cast<unsigned long long>((p.bytesSent + 1023) / 1024),
                    static_cast<unsigned long long>((p.bytesPlanned + 1023) / 1024));
        std::fflush(stdout);
    }
    bool AcceptNewHostKey(const std::string& host, const std::string& fingerprint) override {
        ShowStatus((acceptNewHostKey_ ? "Accepting the new host key of " : "Unknown host key of ") +
                   host + ": " + fingerprint +
                   (acceptNewHostKey_ ? ""
                                      : ". If it is your server's key, run again with "
                                        "--accept-new-host-key."));
        // Only the switch decides; the key and fingerprint are shown either way.
        return acceptNewHostKey_;
    }
    bool AllowPlainLogin(const std::string& host) override {
        // An http:// address is unencrypted by its own choice, where an FTP server lacks TLS.
        if (!allowPlain_)
            ShowStatus((IsWebDavAddress(host)
                            ? "The address " + host + " is a plain http:// address, without"
                            : "The server " + host + " does not offer") +
                       " encryption. To send the password unencrypted anyway, run again with "
                       "--allow-plain.");
        // Recorded only when the server asked, so PlainAllowed is true just when the switch was
        // given and a plain login was needed.
        plainAllowed_ = allowPlain_;
        return allowPlain_;
    }
    // The owner allowed an unencrypted login and the server needed it.
    bool PlainAllowed() const { return plainAllowed_; }

private:
    // The lines that end an upload without sending everything go to standard error.
    static bool IsFailure(const std::string& text) {
        for (const char* prefix :
             {"FTP ERROR", "Upload Failed", "Upload Refused", "Connection Test Failed"})
            if (text.rfind(prefix, 0) == 0) return true;
        return false;
    }
    void EndLine() {
        if (open_) std::printf("\n");
        open_ = false;
    }
    bool terminal_;
    bool acceptNewHostKey_;
    bool allowPlain_;
    bool plainAllowed_ = false;
    bool open_ = false;
    std::string line_;
};

}  // namespace

UploadOutcome UploadOnTerminal(MXCatalog& catalog, const CliArguments& arguments,
                               const UploadOptions& options) {
    ActivityFlags flags;
    uploadFlag = &flags.Uploading;
    struct sigaction cancel = {};
    cancel.sa_handler = CancelUpload;
    sigemptyset(&cancel.sa_mask);
    cancel.sa_flags = SA_RESTART;
    sigaction(SIGINT, &cancel, nullptr);

    UploadOutcome outcome;
    // Read after the block below, so the host's destructor has ended any open progress line before
    // a save failure is printed.
    bool remember = false;
    {
        // isatty decides whether status lines stay open for progress.
        ConsoleUploadHost host(isatty(STDOUT_FILENO), arguments.has("--accept-new-host-key"),
                               arguments.has("--allow-plain"));
        outcome = arguments.has("--test") ? TestConnection(catalog, flags, host, options)
                                          : UploadCatalog(catalog, flags, host, options);
        // An already remembered server does not cause a save.
        remember = host.PlainAllowed() && catalog.AllowPlain != catalog.FTPHost;
    }
    if (remember) {
        catalog.AllowPlain = catalog.FTPHost;
        if (!catalog.Save()) std::fprintf(stderr, "Catalog Save Failed.\n");
    }
    // Ctrl+C ends the process again once the upload is over.
    signal(SIGINT, SIG_DFL);
    uploadFlag = nullptr;
    return outcome;
}
