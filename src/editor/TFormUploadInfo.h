#pragma once

#include "SettingsPage.h"

class MXCatalog;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Page 6: the FTP server the store is uploaded to.
class TFormUploadInfo : public SettingsPage {
    Q_OBJECT
public:
    explicit TFormUploadInfo(EditorContext& main, QWidget* parent = nullptr);

    void Load();

    QLineEdit *LMDHost, *LMDDirectory, *LMDUsername, *LMDPassword, *LMDS3Endpoint, *LMDS3Region;
    QCheckBox* LMDKeepInKeyring;
    QPushButton* LMDButtonTestConnection;

private:
    // False when a check refused the edits; the page then stays.
    bool LMDButtonOKClick();
    void LMDButtonCancelClick();
    // The catalog with the page's values, as OK would store them.
    void StoreInto(MXCatalog& c) const;
    // An s3:// or http(s):// address carries its folder: the directory is not asked for.
    void LMDHostChange();
};
