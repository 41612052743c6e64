/*
 * Builds the upload settings page on SettingsPage's body and OK/Cancel buttons. The page has edits
 * for host, directory, username, password, S3 endpoint and region, a keyring checkbox and a
 * connection-test button. Load fills the edits from the editor's catalog, taking the password from
 * the keyring when the catalog says it is kept there. StoreInto copies the edits back into a
 * catalog. OK and Test Connection both work on a copy of the catalog filled by StoreInto; only OK,
 * after SettlePassword has run, replaces the catalog with it. Editing the host turns the directory
 * field on or off.
 */
#include "TFormUploadInfo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CatalogText.h"
#include "EditorContext.h"
#include "PageHost.h"
#include "Prompter.h"
#include "publish/Keyring.h"
#include "publish/S3Target.h"
#include "publish/WebDavTarget.h"

TFormUploadInfo::TFormUploadInfo(EditorContext& main, QWidget* parent)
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
    LMDKeepInKeyring = new QCheckBox("&Keep the password in this computer's keyring");
    LMDKeepInKeyring->setObjectName("LMDKeepInKeyring");
    LMDKeepInKeyring->setToolTip(
        "The password is then not written into the catalog's info file, which is copied, mailed "
        "and backed up with the catalog");
    // An empty label puts the checkbox in the field column, under the password.
    form->addRow(QString(), LMDKeepInKeyring);
    LMDS3Endpoint = AddEdit(form, "LMDS3Endpoint", "S3 Endpoint",
                            "For s3:// only: the storage service's address; empty for AWS");
    LMDS3Region = AddEdit(form, "LMDS3Region", "S3 Region",
                          "For s3:// only: the bucket's region, as us-east-1");
    body()->addLayout(form);
    LMDButtonTestConnection = new QPushButton("Test Connection");
    LMDButtonTestConnection->setObjectName("LMDButtonTestConnection");
    LMDButtonTestConnection->setToolTip(
        "Log in, and write and delete a small file in the folder, with the values above");
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(LMDButtonTestConnection);
    testRow->addStretch(1);
    body()->addLayout(testRow);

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
        "other files there are left alone. If the directory does not exist, it will be created."
        "\r\n\r\n"
        "To publish to S3-compatible storage, enter s3://BUCKET/FOLDER as the host, the access "
        "key ID as the username and the secret as the password; for WebDAV, enter "
        "https://HOST/FOLDER/. The folder is then part of the address.");
    note->setObjectName("LabelUploadHint");
    note->setWordWrap(true);
    body()->addWidget(note);
    AddButtons();

    // OK is reached both through the button and through SetConfirm, so the host's confirm path
    // runs the same store. The lambda passes on the method's bool.
    connect(LMDButtonOK, &QPushButton::clicked, this, &TFormUploadInfo::LMDButtonOKClick);
    SetConfirm([this] { return LMDButtonOKClick(); });
    connect(LMDButtonCancel, &QPushButton::clicked, this, &TFormUploadInfo::LMDButtonCancelClick);
    connect(LMDHost, &QLineEdit::textChanged, this, &TFormUploadInfo::LMDHostChange);
    // The test gets a copy filled with the page's current values, so values that have not been
    // confirmed never reach the catalog.
    connect(LMDButtonTestConnection, &QPushButton::clicked, this, [this] {
        MXCatalog values = main_.Catalog();
        StoreInto(values);
        main_.StartConnectionTest(values);
    });
}

void TFormUploadInfo::LMDHostChange() {
    const std::string host = ToCatalogText(LMDHost->text());
    LMDDirectory->setEnabled(!IsS3Address(host) && !IsWebDavAddress(host));
}

void TFormUploadInfo::StoreInto(MXCatalog& c) const {
    c.FTPHost = ToCatalogText(LMDHost->text());
    c.FTPDirectory = ToCatalogText(LMDDirectory->text());
    c.FTPUsername = ToCatalogText(LMDUsername->text());
    c.FTPPassword = ToCatalogText(LMDPassword->text());
    // An unticked box leaves PasswordStore empty, which Load reads as a password kept in the
    // catalog file.
    c.PasswordStore = LMDKeepInKeyring->isChecked() ? kKeyringPasswordStore : "";
    c.S3Endpoint = ToCatalogText(LMDS3Endpoint->text());
    c.S3Region = ToCatalogText(LMDS3Region->text());
    // An emptied region is stored as kDefaultS3Region, so the next Load shows that default rather
    // than an empty field.
    if (c.S3Region.empty()) c.S3Region = kDefaultS3Region;
}

void TFormUploadInfo::Load() {
    const MXCatalog& c = main_.Catalog();
    LMDHost->setText(FromCatalogText(c.FTPHost));
    LMDDirectory->setText(FromCatalogText(c.FTPDirectory));
    LMDUsername->setText(FromCatalogText(c.FTPUsername));
    LMDPassword->setText(FromCatalogText(c.FTPPassword));
    // Clears a keyring failure text that an earlier Load may have left in the placeholder.
    LMDPassword->setPlaceholderText({});
    // A new catalog keeps its password in the keyring; one with a password in `info` keeps it
    // there until the owner moves it.
    const bool inKeyring = c.PasswordStore == kKeyringPasswordStore;
    // The box is ticked when the catalog already uses the keyring, or when host and password are
    // both empty, as in a fresh catalog. A catalog with host ftp.example.com and a password in its
    // file gets an unticked box.
    LMDKeepInKeyring->setChecked(inKeyring || (c.FTPPassword.empty() && c.FTPHost.empty()));
    if (inKeyring) {
        // The password comes from the keyring. The failure text is set as the placeholder, so it
        // shows only while the field is empty.
        const StoredPassword stored = ReadStoredPassword(c);
        LMDPassword->setText(FromCatalogText(stored.password));
        LMDPassword->setPlaceholderText(FromCatalogText(stored.failure));
    }
    LMDS3Endpoint->setText(FromCatalogText(c.S3Endpoint));
    LMDS3Region->setText(FromCatalogText(c.S3Region));
    // setText emits no textChanged when the text is unchanged, so the directory's state is set
    // here explicitly.
    LMDHostChange();
}

bool TFormUploadInfo::LMDButtonOKClick() {
    MXCatalog& catalog = main_.Catalog();
    // Works on a copy, so the catalog itself changes only at the move below.
    MXCatalog values = catalog;
    StoreInto(values);
    std::string problem;
    // SettlePassword gets the current catalog and the new values, and fills problem when it fails.
    if (!SettlePassword(catalog, values, problem)) {
        // Without a keyring the password stays in the catalog file, readable by the owner alone.
        main_.Prompts().ShowMessage(
            "Keyring",
            FromCatalogText(problem) + "\r\n\r\nThe password is kept in the catalog file.",
            PromptIcon::Warning);
        // Refills values from the edits, undoing whatever SettlePassword changed in them. The
        // store marker is then cleared so the password is written to the catalog file, and the
        // checkbox is unticked to match.
        StoreInto(values);
        values.PasswordStore.clear();
        LMDKeepInKeyring->setChecked(false);
    }
    catalog = std::move(values);
    Accepted("New Upload Values Set.");
    return true;
}

void TFormUploadInfo::LMDButtonCancelClick() {
    // Drops the page's edits and reports this message.
    CancelChanges("New Upload Values Ignored.");
}
