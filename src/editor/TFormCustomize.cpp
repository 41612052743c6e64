/*
 * Builds the customize settings page and copies the open catalog's colours, font, icon size, money
 * symbol and template package between the catalog and the fields. Load fills every field and the
 * template list. OK writes them all back and finishes through Accepted; Cancel goes through
 * CancelChanges. Colour fields are plain text edits with a Choose button that fills the field from
 * the colour chooser. Template Info sets the catalog's template at once and opens the package's
 * notes through the openFile callback given at construction.
 */
#include "TFormCustomize.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "CatalogText.h"
#include "EditorContext.h"
#include "NumberEdit.h"
#include "PageHost.h"
#include "catalog/FileHelpers.h"
#include "generator/TemplateLibrary.h"

namespace {

// Puts a titled group box into the page body and returns the box's form layout, so callers add
// rows straight into the box.
QFormLayout* AddGroup(QVBoxLayout* body, const QString& title) {
    auto* group = new QGroupBox(title);
    auto* form = new QFormLayout(group);
    body->addWidget(group);
    return form;
}

}  // namespace

// Adds the field through AddEdit, then moves it into a horizontal layout with a Choose button and
// puts that layout back in the same row's field slot.
QLineEdit* TFormCustomize::AddColorEdit(QFormLayout* form, const char* name, const QString& label,
                                        const QString& hint) {
    QLineEdit* edit = AddEdit(form, name, label, hint);
    // The field stays for names like "navy"; the button beside it picks a colour.
    const int row = form->rowCount() - 1;
    form->removeWidget(edit);
    auto* button = new QPushButton("Choose...");
    button->setObjectName(QString(name) + "Button");
    button->setToolTip("Choose the color from a palette");
    auto* field = new QHBoxLayout;
    field->addWidget(edit, 1);
    field->addWidget(button);
    form->setLayout(row, QFormLayout::FieldRole, field);
    // The chooser's caption is the label without its colon: "Text Color:" gives "Text Color".
    QString caption = label;
    caption.chop(1);  // the label's colon
    // The chooser starts from the field's current text. A cancelled chooser returns an empty
    // optional, which leaves the field as it was.
    connect(button, &QPushButton::clicked, this, [this, edit, caption] {
        if (std::optional<QString> color = main_.Prompts().ChooseColor(caption, edit->text()))
            edit->setText(*color);
    });
    return edit;
}

TFormCustomize::TFormCustomize(EditorContext& main, std::function<void(const QUrl&)> openFile,
                               QWidget* parent)
    : SettingsPage(main, "FormCustomize", "Customize", parent),
      ComboBoxTemplate(new QComboBox),
      LMDButtonInfo(new QPushButton("Template Info")),
      openFile_(std::move(openFile)) {
    QFormLayout* look = AddGroup(body(), "Look and Feel");
    LMDEditText =
        AddColorEdit(look, "LMDEditText", "Text Color:", "The color of text on your catalog pages");
    LMDEditLink =
        AddColorEdit(look, "LMDEditLink",
                     "Link Color:", "The color of a link that customers have not yet clicked");
    LMDEditALink =
        AddColorEdit(look, "LMDEditALink",
                     "Active Link Color:", "The color of a link while customers are clicking it");
    LMDEditVLink = AddColorEdit(look, "LMDEditVLink", "Visited Link Color:",
                                "The color of a link to a page that has recently been visited");
    LMDEditBG = AddColorEdit(look, "LMDEditBG",
                             "Background Color:", "The background color for your catalog pages");
    LMDEditFont = AddEdit(look, "LMDEditFont", "Font:", "The HTML font face for your catalog");
    LMDMaskEditIconSize =
        AddEdit(look, "LMDMaskEditIconSize",
                "Icon Size:", "Some templates allow you to set the size of icons");
    // Icon size takes only numbers, since OK converts it with toInt.
    AcceptOnlyNumbers(LMDMaskEditIconSize, NumberKind::Count);
    LMDEditMoney = AddEdit(look, "LMDEditMoney",
                           "Money Symbol:", "This is the monetary symbol for your contry");

    QFormLayout* more = AddGroup(body(), "More Colors");
    const QString extra = "Some templates use optional extra colors";
    LMDEditC1 = AddColorEdit(more, "LMDEditC1", "Color 1:", extra);
    LMDEditC2 = AddColorEdit(more, "LMDEditC2", "Color 2:", extra);
    LMDEditC3 = AddColorEdit(more, "LMDEditC3", "Color 3:", extra);

    QFormLayout* templates = AddGroup(body(), "Template Information");
    const QString pick = "Choose the template you will use to create your catalog";
    ComboBoxTemplate->setObjectName("ComboBoxTemplate");
    ComboBoxTemplate->setToolTip(pick);
    auto* caption = new QLabel("Available Templates:");
    caption->setToolTip(pick);
    templates->addRow(caption, ComboBoxTemplate);
    LMDButtonInfo->setObjectName("LMDButtonInfo");
    LMDButtonInfo->setToolTip("View information about the selected template...");
    // An empty label keeps the Info button in the field column, under the combo box.
    templates->addRow(QString(), LMDButtonInfo);

    AddButtons(
        "Use the 'OK' button to submit your additions or modifications, or press 'Cancel' to "
        "ignore them.");

    connect(LMDButtonOK, &QPushButton::clicked, this, &TFormCustomize::LMDButtonOKClick);
    SetConfirm([this] { return LMDButtonOKClick(); });
    connect(LMDButtonCancel, &QPushButton::clicked, this, &TFormCustomize::LMDButtonCancelClick);
    connect(LMDButtonInfo, &QPushButton::clicked, this, &TFormCustomize::LMDButtonInfoClick);
}

void TFormCustomize::Load() {
    const MXCatalog& c = main_.Catalog();
    LMDEditText->setText(FromCatalogText(c.TextColor));
    LMDEditLink->setText(FromCatalogText(c.LinkColor));
    LMDEditALink->setText(FromCatalogText(c.ALinkColor));
    LMDEditVLink->setText(FromCatalogText(c.VLinkColor));
    LMDEditBG->setText(FromCatalogText(c.BGColor));
    LMDEditFont->setText(FromCatalogText(c.FontNames));
    LMDMaskEditIconSize->setText(QString::number(c.IconSize));
    LMDEditMoney->setText(FromCatalogText(c.Money));
    LMDEditC1->setText(FromCatalogText(c.Color1));
    LMDEditC2->setText(FromCatalogText(c.Color2));
    LMDEditC3->setText(FromCatalogText(c.Color3));

    // Each entry carries the package name; a package the library lacks stays the catalog's
    // choice and is shown as missing rather than dropped.
    ComboBoxTemplate->clear();
    // Each entry's display text and data are both the package name; findData, OK and Template Info
    // all use the data.
    for (const std::string& name : listTemplates(main_.StartupFolder()))
        ComboBoxTemplate->addItem(FromCatalogText(name), FromCatalogText(name));
    const QString chosen = FromCatalogText(c.Template);
    // If the catalog names "shop" and the library lacks it, an entry "shop (missing)" with data
    // "shop" is added, so findData below finds it. An empty choice adds nothing, findData returns
    // -1 and no entry is selected.
    if (!chosen.isEmpty() && ComboBoxTemplate->findData(chosen) < 0)
        ComboBoxTemplate->addItem(chosen + " (missing)", chosen);
    ComboBoxTemplate->setCurrentIndex(ComboBoxTemplate->findData(chosen));
}

// Copies every field into the catalog without any check, so it always returns true.
bool TFormCustomize::LMDButtonOKClick() {
    MXCatalog& c = main_.Catalog();
    c.TextColor = ToCatalogText(LMDEditText->text());
    c.LinkColor = ToCatalogText(LMDEditLink->text());
    c.ALinkColor = ToCatalogText(LMDEditALink->text());
    c.VLinkColor = ToCatalogText(LMDEditVLink->text());
    c.BGColor = ToCatalogText(LMDEditBG->text());
    c.FontNames = ToCatalogText(LMDEditFont->text());
    // An emptied icon size keeps the size the catalog had.
    if (!LMDMaskEditIconSize->text().isEmpty()) c.IconSize = LMDMaskEditIconSize->text().toInt();
    c.Money = ToCatalogText(LMDEditMoney->text());
    c.Color1 = ToCatalogText(LMDEditC1->text());
    c.Color2 = ToCatalogText(LMDEditC2->text());
    c.Color3 = ToCatalogText(LMDEditC3->text());
    // With no package selected (an empty library) the catalog is left without a template.
    c.Template = ToCatalogText(ComboBoxTemplate->currentData().toString());
    Accepted("Catalog Customizations Updated.");
    return true;
}

void TFormCustomize::LMDButtonCancelClick() {
    CancelChanges("Catalog Customization Changes Ignored.");
}

// An index below 0 means no entry is selected, for example after an empty template library was
// listed.
void TFormCustomize::LMDButtonInfoClick() {
    if (ComboBoxTemplate->currentIndex() < 0) return;  // nothing to tell about
    const std::string name = ToCatalogText(ComboBoxTemplate->currentData().toString());
    // The choice takes effect at once, without OK and without marking the catalog changed.
    main_.Catalog().Template = name;
    // The notes are looked for in the folder templateFolder gives for the package. When that is
    // not a regular file, nothing opens and no message is shown.
    const std::string notes = templateFolder(main_.StartupFolder(), name) + "/notes.txt";
    if (IsRegularFile(notes)) openFile_(QUrl::fromLocalFile(FromCatalogText(notes)));
}
