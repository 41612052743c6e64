/*
 * Connects the upload code to the window's callbacks in window_. Status and progress updates are
 * handed to PostToUiThread with copies of the callback and its argument and return without
 * waiting; the host key and plain login questions go through CallOnUiThread and return the
 * window's answer. Static helpers turn progress into a percentage and a caption and ask the upload
 * questions through a Prompter, where only Yes counts as consent.
 */
#include "QtUploadHost.h"

#include <QLocale>
#include <QString>

#include "CatalogText.h"
#include "Prompter.h"
#include "UiThreadCall.h"
#include "publish/WebDavTarget.h"

void QtUploadHost::ShowStatus(const std::string& text) {
    // Captured by value, so the posted call holds its own callback and text rather than references
    // to this object or the caller's string.
    PostToUiThread(context_, [show = window_.showStatus, text] { show(text); });
}

void QtUploadHost::ShowProgress(bool visible) {
    PostToUiThread(context_, [show = window_.showProgress, visible] { show(visible); });
}

void QtUploadHost::SetProgress(const UploadProgress& progress) {
    PostToUiThread(context_, [set = window_.setProgress, progress] { set(progress); });
}

bool QtUploadHost::AcceptNewHostKey(const std::string& host, const std::string& fingerprint) {
    bool accepted = false;
    // The lambda stores the window's answer in accepted by reference; if it never runs, the answer
    // stays false.
    CallOnUiThread(context_, [&] { accepted = window_.acceptNewHostKey(host, fingerprint); });
    return accepted;
}

bool QtUploadHost::AllowPlainLogin(const std::string& host) {
    bool allowed = false;
    CallOnUiThread(context_, [&] { allowed = window_.allowPlainLogin(host); });
    return allowed;
}

int QtUploadHost::Percent(const UploadProgress& p) {
    // Bytes take precedence and a count past the plan is capped, so 150 of 100 bytes shows 100.
    // Without a byte plan 1 of 4 files gives 25, and with no plan at all the upload counts as
    // done, 100.
    if (p.bytesPlanned > 0)
        return static_cast<int>(std::min(p.bytesSent, p.bytesPlanned) * 100 / p.bytesPlanned);
    return p.filesPlanned > 0 ? static_cast<int>(p.filesDone * 100 / p.filesPlanned) : 100;
}

QString QtUploadHost::Caption(const UploadProgress& p) {
    // Sizes use the system locale's data size format.
    const QLocale locale = QLocale::system();
    return QString("%1 of %2 files, %3 sent")
        .arg(p.filesDone)
        .arg(p.filesPlanned)
        .arg(locale.formattedDataSize(static_cast<qint64>(p.bytesSent)));
}

bool QtUploadHost::AskHostKey(Prompter& prompter, const std::string& host,
                              const std::string& fingerprint) {
    const QString text =
        QString(
            "The server %1 shows a host key that this computer has never seen:\n\n%2\n\n"
            "Compare it with the fingerprint your hosting provider publishes. Trust this key "
            "and upload?")
            .arg(FromCatalogText(host), QString::fromStdString(fingerprint));
    // No, and closing the box with the Qt prompter, both refuse the key.
    return prompter.Ask("Unknown Host Key", text, {PromptButton::Yes, PromptButton::No}) ==
           PromptButton::Yes;
}

bool QtUploadHost::AskPlainLogin(Prompter& prompter, const std::string& host) {
    // An http:// address is unencrypted by its own choice, where an FTP server merely lacks TLS.
    const QString text =
        IsWebDavAddress(host)
            ? QString(
                  "The address %1 is a plain http:// address, without encryption. Uploading "
                  "to it sends your password and your store unencrypted: anyone on the "
                  "network between this computer and the server can read the password and "
                  "use it to change your web site.\n\n"
                  "Use the https:// address if your server offers one. Upload without "
                  "encryption to this address from now on?")
                  .arg(FromCatalogText(host))
            : QString(
                  "The server %1 does not offer encryption. Uploading to it sends your FTP "
                  "password and your store unencrypted: anyone on the network between this "
                  "computer and the server can read the password and use it to change your "
                  "web site.\n\n"
                  "Use ftps:// or sftp:// if your host offers them. Upload without encryption "
                  "to this server from now on?")
                  .arg(FromCatalogText(host));
    return prompter.Ask("Unencrypted Upload", text, {PromptButton::Yes, PromptButton::No}) ==
           PromptButton::Yes;
}

PromptButton QtUploadHost::AskStaleOutput(Prompter& prompter) {
    // Cancel is last, so closing the box with the Qt prompter answers Cancel.
    return prompter.Ask("Upload",
                        "The store was generated before the last change to the catalog. Generate "
                        "it again before uploading?",
                        {PromptButton::Generate, PromptButton::UploadAnyway, PromptButton::Cancel});
}
