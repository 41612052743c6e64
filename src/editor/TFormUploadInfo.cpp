#include "TFormUploadInfo.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CatalogText.h"
#include "TFormMain.h"

TFormUploadInfo::TFormUploadInfo(TFormMain& main, QWidget* parent)
    : SettingsPage(main, "FormUploadInfo", "Upload Information", parent) {
    auto* form = new QFormLayout;
    LMDHost =
        AddEdit(form, "LMDHost", "FTP Host", "The name of the computer which has your web site");
    LMDDirectory = AddEdit(form, "LMDDirectory", "FTP Directory",
                           "The subdirectory where you want your catalog to be placed");
    LMDUsername =
        AddEdit(form, "LMDUsername", "Username", "The account username on your FTP server");
    LMDPassword =
        AddEdit(form, "LMDPassword", "Password", "The password used to access your account");
    LMDPassword->setEchoMode(QLineEdit::Password);
    body()->addLayout(form);

    auto* note = new QLabel(
        "Zelmo Marlix uploads your catalog from your local computer to your online server. The "
        "above information is required to place the created pages in the correct location.\r\n\r\n"
        "The FTP Host may begin with sftp:// (SSH file transfer, where your host offers it), "
        "ftps:// (FTP with TLS encryption) or ftp:// (plain FTP: the password crosses the "
        "network unencrypted). A host without one is asked for TLS first, and plain FTP is used "
        "only when it offers nothing else. Add :PORT for another port, as in "
        "ftps://ftp.example.com:2121.\r\n\r\n"
        "NOTE: Only the files that changed since the last upload are sent. Files that an earlier "
        "upload placed in the FTP Directory are deleted once your store no longer holds them; "
        "other files there are left alone. If the directory does not exist, it will be created.");
    note->setObjectName("LabelUploadHint");
    note->setWordWrap(true);
    body()->addWidget(note);
    AddButtons();

    connect(LMDButtonOK, &QPushButton::clicked, this, &TFormUploadInfo::LMDButtonOKClick);
    SetConfirm([this] { return LMDButtonOKClick(); });
    connect(LMDButtonCancel, &QPushButton::clicked, this, &TFormUploadInfo::LMDButtonCancelClick);
}

void TFormUploadInfo::Load() {
    const MXCatalog& c = main_.Catalog();
    LMDHost->setText(FromCatalogText(c.FTPHost));
    LMDDirectory->setText(FromCatalogText(c.FTPDirectory));
    LMDUsername->setText(FromCatalogText(c.FTPUsername));
    LMDPassword->setText(FromCatalogText(c.FTPPassword));
}

bool TFormUploadInfo::LMDButtonOKClick() {
    MXCatalog& c = main_.Catalog();
    c.FTPHost = ToCatalogText(LMDHost->text());
    c.FTPDirectory = ToCatalogText(LMDDirectory->text());
    c.FTPUsername = ToCatalogText(LMDUsername->text());
    c.FTPPassword = ToCatalogText(LMDPassword->text());
    Accepted("New Upload Values Set.");
    return true;
}

void TFormUploadInfo::LMDButtonCancelClick() {
    CancelChanges("New Upload Values Ignored.");
}
