#pragma once

#include <functional>

#include "Prompter.h"
#include "publish/UploadHost.h"

class QObject;
class QString;

// Carries an upload's reports from its worker thread to the window, in order, without making
// the worker wait, except for the host key question, whose answer the worker needs.
class QtUploadHost : public UploadHost {
public:
    struct Window {
        std::function<void(const std::string&)> showStatus;
        std::function<void(bool)> showProgress;
        std::function<void(const UploadProgress&)> setProgress;
        std::function<bool(const std::string& host, const std::string& fingerprint)>
            acceptNewHostKey;
        std::function<bool(const std::string& host)> allowPlainLogin;
    };
    QtUploadHost(QObject* context, Window window) : context_(context), window_(std::move(window)) {}

    void ShowStatus(const std::string& text) override;
    void ShowProgress(bool visible) override;
    void SetProgress(const UploadProgress& progress) override;
    bool AcceptNewHostKey(const std::string& host, const std::string& fingerprint) override;
    bool AllowPlainLogin(const std::string& host) override;

    // The progress bar's value and text: the part of the planned bytes sent (of the files
    // when there are no bytes), and the files and bytes done.
    static int Percent(const UploadProgress& progress);
    static QString Caption(const UploadProgress& progress);
    // Shows a new SFTP host key's fingerprint and asks whether to trust it.
    static bool AskHostKey(Prompter& prompter, const std::string& host,
                           const std::string& fingerprint);
    // Names the risk of a server without encryption and asks whether to log in all the same.
    static bool AskPlainLogin(Prompter& prompter, const std::string& host);
    // Asks what to do with a store generated before the last change to the catalog: Generate,
    // UploadAnyway or Cancel.
    static PromptButton AskStaleOutput(Prompter& prompter);

private:
    QObject* context_;
    Window window_;
};
