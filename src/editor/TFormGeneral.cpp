/*
 * Builds the general information page and moves the open catalog's company, policy, meta and
 * language fields and its logo and background pictures between the catalog and the page.
 * LoadGeneralPage fills the fields, and ShowStored fills the two previews from the catalog's data
 * folder. Browse loads a chosen file into a preview and marks it chosen. OK copies the text back,
 * then Apply writes or deletes each picture file. Each StorePicture pairs a fixed file name with
 * its preview and remove box, and its chosen flag links Browse to Apply. Pictures are stored only
 * for a catalog that has a folder, so OK refuses new pictures for an unsaved catalog.
 */
#include "TFormGeneral.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "CatalogText.h"
#include "EditorContext.h"
#include "MemoEdit.h"
#include "PageHost.h"
#include "PicturePreview.h"
#include "Prompter.h"
#include "catalog/CatalogSettings.h"
#include "catalog/FileHelpers.h"
#include "catalog/StoreTextDefaults.h"
#include "generator/GifWriter.h"
#include "generator/PictureFile.h"

namespace {

// Caption of every error message on this page, including failed picture loads and writes.
const char kErrorCaption[] = "General Information Error";

// "Logo Image:" and its preview, Browse button and remove box in one row.
void AddPictureRow(QFormLayout* form, const QString& label, const QString& hint,
                   PicturePreview* preview, QPushButton* browse, QCheckBox* remove) {
    auto* caption = new QLabel(label);
    caption->setToolTip(hint);
    browse->setToolTip("Get Image...");
    remove->setToolTip("Check this box to remove this image from your catalog.");
    auto* row = new QHBoxLayout;
    // The preview is centred in its slot, and the stretch keeps preview, button and box together
    // at the left.
    row->addWidget(preview, 0, Qt::AlignCenter);
    row->addWidget(browse);
    row->addWidget(remove);
    row->addStretch(1);
    form->addRow(caption, row);
}

// A multi-line field with its label and hint.
void AddMemo(QFormLayout* form, QPlainTextEdit* memo, const QString& label, const QString& hint) {
    memo->setToolTip(hint);
    // The minimum height keeps each policy field several lines tall when the form is crowded.
    memo->setMinimumHeight(60);
    auto* caption = new QLabel(label);
    caption->setToolTip(hint);
    form->addRow(caption, memo);
}

}  // namespace

// logo_ and background_ take pointers to previews and check boxes created earlier in this list,
// which relies on those members being initialised before them.
TFormGeneral::TFormGeneral(EditorContext& main, QWidget* parent)
    : SettingsPage(main, "FormGeneral", "General Information", parent),
      LMDMemoWelcomeMsg(new MemoEdit("LMDMemoWelcomeMsg")),
      LMDMemoAddress(new MemoEdit("LMDMemoAddress")),
      LMDMemoShippingPolicy(new MemoEdit("LMDMemoShippingPolicy")),
      LMDMemoReturnsPolicy(new MemoEdit("LMDMemoReturnsPolicy")),
      LMDMemoPrivacyPolicy(new MemoEdit("LMDMemoPrivacyPolicy")),
      LMDMemoTermsText(new MemoEdit("LMDMemoTermsText")),
      ComboBoxLanguage(new QComboBox),
      ImageLogo(new PicturePreview("ImageLogo")),
      ImageBG(new PicturePreview("ImageBG")),
      LMDButtonLogo(new QPushButton("Browse...")),
      LMDButtonBG(new QPushButton("Browse...")),
      LMDCheckBoxRemLogo(new QCheckBox("Remove Image?")),
      LMDCheckBoxRemBG(new QCheckBox("Remove Image?")),
      logo_{"logo.gif", ImageLogo, LMDCheckBoxRemLogo},
      background_{"bg.gif", ImageBG, LMDCheckBoxRemBG} {
    auto* company = new QGroupBox("Company Background");
    auto* form = new QFormLayout(company);
    LMDEditCoName =
        AddEdit(form, "LMDEditCoName", "Company Name:", "Your corporate name for copyrights, etc.");
    LMDEditStName = AddEdit(form, "LMDEditStName",
                            "Store Name:", "The name that your customers will see online");
    LMDEditURL = AddEdit(form, "LMDEditURL", "Web Site URL:", "Your web site address");
    LMDEditPath = AddEdit(form, "LMDEditPath", "Catalog Path:",
                          "If the catalog is not in the root (base) directory of your web site, "
                          "enter the path to the catalog here. This is not necessarily the same "
                          "as the FTP path.");
    LMDEditEmail =
        AddEdit(form, "LMDEditEmail", "Email Address:", "Address for customer service, etc.");
    LMDEditPhone = AddEdit(form, "LMDEditPhone",
                           "Phone Number:", "The number where customers can reach your company");
    AddMemo(form, LMDMemoAddress, "Postal Address:",
            "Your address, one line per line; shown with your company name on the policy pages");
    body()->addWidget(company);

    auto* policies = new QGroupBox("Store Policies");
    // The form pointer is reused for each group's layout; each earlier layout stays with its own
    // group box.
    form = new QFormLayout(policies);
    // Starts with a space because it is appended to each policy's own sentence, as in "...what it
    // costs." followed by " Each one you fill in...".
    const char* const policyHint =
        " Each one you fill in becomes a page of your store, linked from every page; HTML is "
        "allowed.";
    AddMemo(form, LMDMemoShippingPolicy, "Shipping Policy:",
            QString("How and where you ship, how long it takes and what it costs.") + policyHint);
    AddMemo(form, LMDMemoReturnsPolicy, "Returns Policy:",
            QString("How customers return goods and get their money back.") + policyHint);
    AddMemo(form, LMDMemoPrivacyPolicy,
            "Privacy Policy:", QString("What you do with your customers' data.") + policyHint);
    AddMemo(form, LMDMemoTermsText,
            "Terms and Conditions:", QString("The terms of every sale.") + policyHint);
    body()->addWidget(policies);

    auto* data = new QGroupBox("Catalog Data");
    form = new QFormLayout(data);
    LMDEditKeywords = AddEdit(form, "LMDEditKeywords",
                              "Catalog Keywords for Meta Tags:", "Used for search engines");
    LMDEditDesc = AddEdit(form, "LMDEditDesc",
                          "Catalog Description for Meta Tags:", "Used for search engines");
    const QString welcomeHint = "Shown on the greeting page of your catalog";
    LMDMemoWelcomeMsg->setToolTip(welcomeHint);
    LMDMemoWelcomeMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LMDMemoWelcomeMsg->setMinimumHeight(80);
    auto* welcome = new QLabel("Catalog Welcome Message:");
    welcome->setToolTip(welcomeHint);
    form->addRow(welcome, LMDMemoWelcomeMsg);
    ComboBoxLanguage->setObjectName("ComboBoxLanguage");
    // Editable, so a language code missing from the shipped list can still be typed; OK stores the
    // typed text trimmed.
    ComboBoxLanguage->setEditable(true);
    for (const char* language : StoreTextDefaults::ShippedLanguages)
        ComboBoxLanguage->addItem(language);
    const QString languageHint =
        "The store's language as a code such as en, de or de-AT: its texts and how it writes "
        "prices";
    ComboBoxLanguage->setToolTip(languageHint);
    auto* language = new QLabel("Store Language:");
    language->setToolTip(languageHint);
    form->addRow(language, ComboBoxLanguage);
    LMDButtonLogo->setObjectName("LMDButtonLogo");
    LMDCheckBoxRemLogo->setObjectName("LMDCheckBoxRemLogo");
    AddPictureRow(form, "Logo Image:", "Your catalog logo", ImageLogo, LMDButtonLogo,
                  LMDCheckBoxRemLogo);
    LMDButtonBG->setObjectName("LMDButtonBG");
    LMDCheckBoxRemBG->setObjectName("LMDCheckBoxRemBG");
    AddPictureRow(form, "Background Image:", "Your catalog background graphic (optional)", ImageBG,
                  LMDButtonBG, LMDCheckBoxRemBG);
    // Stretch 1 gives this group the extra height, which the welcome memo inside it can take.
    body()->addWidget(data, 1);
    LetBodyGrow();

    AddButtons(
        "Use the 'OK' button to submit your additions or modifications, or press 'Cancel' to "
        "ignore them.");
    LMDButtonOK->setToolTip("Submit Info");
    LMDButtonCancel->setToolTip("Ignore Information");

    connect(LMDButtonLogo, &QPushButton::clicked, this, &TFormGeneral::LMDButtonLogoClick);
    connect(LMDButtonBG, &QPushButton::clicked, this, &TFormGeneral::LMDButtonBGClick);
    connect(LMDButtonOK, &QPushButton::clicked, this, &TFormGeneral::LMDButtonOKClick);
    // OK's check-and-store also serves as the page's confirm action, so both paths refuse a
    // picture for an unsaved catalog.
    SetConfirm([this] { return LMDButtonOKClick(); });
    connect(LMDButtonCancel, &QPushButton::clicked, this, &TFormGeneral::LMDButtonCancelClick);
}

void TFormGeneral::Reload() {
    LoadGeneralPage();
}

void TFormGeneral::LoadGeneralPage() {
    const MXCatalog& c = main_.Catalog();
    LMDEditCoName->setText(FromCatalogText(c.CompanyName));
    LMDEditStName->setText(FromCatalogText(c.StoreName));
    LMDEditURL->setText(FromCatalogText(c.URL));
    LMDEditPath->setText(FromCatalogText(c.Path));
    LMDEditEmail->setText(FromCatalogText(c.Email));
    LMDEditPhone->setText(FromCatalogText(c.Phone));
    LMDEditKeywords->setText(FromCatalogText(c.Keywords));
    LMDEditDesc->setText(FromCatalogText(c.Desc));
    LMDMemoWelcomeMsg->setPlainText(FromCatalogLines(c.WelcomeMsg));
    // On an editable combo box, setCurrentText sets the edit text even when the code is not one of
    // the shipped entries.
    ComboBoxLanguage->setCurrentText(FromCatalogText(c.Language));
    LMDMemoAddress->setPlainText(FromCatalogLines(c.Address));
    LMDMemoShippingPolicy->setPlainText(FromCatalogLines(c.ShippingPolicy));
    LMDMemoReturnsPolicy->setPlainText(FromCatalogLines(c.ReturnsPolicy));
    LMDMemoPrivacyPolicy->setPlainText(FromCatalogLines(c.PrivacyPolicy));
    LMDMemoTermsText->setPlainText(FromCatalogLines(c.TermsText));
    // Both previews get the catalog's page background before any stored picture is loaded into
    // them.
    for (StorePicture* picture : {&logo_, &background_})
        picture->preview->SetBackground(pageBackground(c));
    ShowStored(logo_);
    ShowStored(background_);
}

// For CatalogFolder "/shop" the logo gives "/shop/data/logo.gif". An unsaved catalog has an empty
// folder and gives an empty path, which callers treat as nowhere to read or write.
std::string TFormGeneral::DataPath(const StorePicture& picture) const {
    const std::string& folder = main_.Catalog().CatalogFolder;
    return folder.empty() ? std::string() : folder + "/data" + "/" + picture.fileName;
}

// Clears the remove box and the chosen flag, so a reload drops any Browse choice or removal that
// was not applied.
void TFormGeneral::ShowStored(StorePicture& picture) {
    picture.remove->setChecked(false);
    picture.chosen = false;
    picture.preview->Reset();
    const std::string path = DataPath(picture);
    // A stored picture that cannot be read just stays unseen.
    if (!path.empty() && IsRegularFile(path))
        picture.preview->LoadFile(FromCatalogText(path), nullptr);
}

// The dialog opens in the process's current directory. A cancelled dialog or a file that fails to
// load leaves chosen as it was; a load failure shows the loader's error text.
void TFormGeneral::Browse(StorePicture& picture) {
    const std::optional<QString> file = main_.Prompts().ChoosePicture("Open", QDir::currentPath());
    if (!file) return;
    QString error;
    if (!picture.preview->LoadFile(*file, &error)) {
        main_.Prompts().ShowMessage(kErrorCaption, error, PromptIcon::Error);
        return;
    }
    // Only a successful load marks the picture chosen, which Apply needs before it writes the
    // file.
    picture.chosen = true;
}

void TFormGeneral::LMDButtonLogoClick() {
    Browse(logo_);
}

void TFormGeneral::LMDButtonBGClick() {
    Browse(background_);
}

// Does nothing without a catalog folder. A checked remove box takes precedence over a new choice;
// with neither set, the stored file stays as it is.
void TFormGeneral::Apply(StorePicture& picture) {
    const std::string path = DataPath(picture);
    if (path.empty()) return;
    if (picture.remove->isChecked()) {
        std::remove(path.c_str());  // a picture that cannot be deleted is not reported
    } else if (picture.chosen) {
        // The new file replaces the old one only once it is complete, so a failed write keeps
        // the stored picture.
        std::string error;
        // A failed write is reported but does not stop OK, which still accepts the text fields.
        if (!writeGif(path, picture.preview->picture(), &error))
            main_.Prompts().ShowMessage(kErrorCaption,
                                        QString("%1 could not be written: %2")
                                            .arg(picture.fileName, FromCatalogText(error)),
                                        PromptIcon::Error);
    }
}

// Refuses before changing anything when a picture was chosen for a catalog with no folder. A
// checked remove box alone passes, and Apply then does nothing, since DataPath is empty.
bool TFormGeneral::LMDButtonOKClick() {
    MXCatalog& c = main_.Catalog();
    if (c.CatalogFolder.empty() && (logo_.chosen || background_.chosen)) {
        main_.Prompts().ShowMessage(kErrorCaption,
                                    "You must save your catalog before you can add images.",
                                    PromptIcon::Error);
        return false;
    }
    c.CompanyName = ToCatalogText(LMDEditCoName->text());
    c.StoreName = ToCatalogText(LMDEditStName->text());
    c.URL = TrimUrl(ToCatalogText(LMDEditURL->text()));
    c.Path = TrimPath(ToCatalogText(LMDEditPath->text()));
    c.Email = ToCatalogText(LMDEditEmail->text());
    c.Phone = ToCatalogText(LMDEditPhone->text());
    c.Keywords = ToCatalogText(LMDEditKeywords->text());
    c.Desc = ToCatalogText(LMDEditDesc->text());
    c.WelcomeMsg = ToCatalogLines(LMDMemoWelcomeMsg->toPlainText());
    c.Language = ToCatalogText(ComboBoxLanguage->currentText().trimmed());
    c.Address = ToCatalogLines(LMDMemoAddress->toPlainText());
    c.ShippingPolicy = ToCatalogLines(LMDMemoShippingPolicy->toPlainText());
    c.ReturnsPolicy = ToCatalogLines(LMDMemoReturnsPolicy->toPlainText());
    c.PrivacyPolicy = ToCatalogLines(LMDMemoPrivacyPolicy->toPlainText());
    c.TermsText = ToCatalogLines(LMDMemoTermsText->toPlainText());
    // Pictures are applied after every text field is stored, so a picture write error leaves the
    // text changes in place.
    Apply(logo_);
    Apply(background_);
    Accepted("General Information Updated");
    return true;
}

// The catalog is written only by OK, so Cancel leaves it as it was and hands over to
// CancelChanges.
void TFormGeneral::LMDButtonCancelClick() {
    CancelChanges("General Information Changes Ignored");
}
