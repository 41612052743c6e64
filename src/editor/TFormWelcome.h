#pragma once

#include <functional>

#include "EditorPage.h"

class QListWidget;
class QPushButton;
class QUrl;

// Page 0: the greeting, with links to the vendor's site and its online help. The links open
// without testing the network.
class TFormWelcome : public EditorPage {
    Q_OBJECT
public:
    TFormWelcome(const QString& vendorServerUrl, std::function<void(const QUrl&)> openUrl,
                 QWidget* parent = nullptr);

    QPushButton* LMDButtonLaunch;
    QPushButton* LMDButtonHelp;
    // The recent catalogs: a missing folder is greyed and can only be removed from the list.
    QListWidget* ListBoxRecent;
    QPushButton *LMDButtonOpenRecent, *LMDButtonRemoveRecent;

    void ShowRecent(const QStringList& folders);

signals:
    void OpenRecent(const QString& folder);
    void RemoveRecent(const QString& folder);

private:
    void LMDButtonLaunchClick();
    void LMDButtonHelpClick();
    QString SelectedRecent() const;

    QString vendorServerUrl_;
    std::function<void(const QUrl&)> openUrl_;
};
