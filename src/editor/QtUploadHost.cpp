#include "QtUploadHost.h"

#include <QLocale>
#include <QString>

#include "CatalogText.h"
#include "Prompter.h"
#include "UiThreadCall.h"

void QtUploadHost::ShowStatus(const std::string& text) {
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
    CallOnUiThread(context_, [&] { accepted = window_.acceptNewHostKey(host, fingerprint); });
    return accepted;
}

int QtUploadHost::Percent(const UploadProgress& p) {
    if (p.bytesPlanned > 0)
        return static_cast<int>(std::min(p.bytesSent, p.bytesPlanned) * 100 / p.bytesPlanned);
    return p.filesPlanned > 0 ? static_cast<int>(p.filesDone * 100 / p.filesPlanned) : 100;
}

QString QtUploadHost::Caption(const UploadProgress& p) {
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
    return prompter.Ask("Unknown Host Key", text, {PromptButton::Yes, PromptButton::No}) ==
           PromptButton::Yes;
}
