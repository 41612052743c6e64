/*
 * Builds the welcome page: greeting paragraphs, two link buttons and a list of recent catalogs
 * with Open and Remove buttons. The link buttons open the vendor server URL and its help path
 * through the injected openUrl callback. The recent-catalog buttons only emit OpenRecent or
 * RemoveRecent with the selected folder; acting on them and calling ShowRecent again with the new
 * list is left to the owner. ShowRecent greys the folders that RecentCatalogs reports as missing.
 * The list and its buttons stay hidden while the list is empty.
 */
#include "TFormWelcome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "RecentCatalogs.h"

namespace {

QLabel* Paragraph(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

}  // namespace

TFormWelcome::TFormWelcome(const QString& vendorServerUrl, std::function<void(const QUrl&)> openUrl,
                           QWidget* parent)
    : EditorPage("FormWelcome", "Welcome!", parent),
      LMDButtonLaunch(new QPushButton(vendorServerUrl)),
      LMDButtonHelp(new QPushButton("Online Help!")),
      ListBoxRecent(new QListWidget),
      LMDButtonOpenRecent(new QPushButton("&Open Catalog")),
      LMDButtonRemoveRecent(new QPushButton("&Remove from list")),
      vendorServerUrl_(vendorServerUrl),
      openUrl_(std::move(openUrl)) {
    body()->addWidget(Paragraph("Thank you for choosing Zelmo Marlix by Zelmo Krant!"));
    body()->addWidget(Paragraph(
        "Marlix has the power to help you create the highest quality online catalogs, for use "
        "with our exclusive Zelmo Commerce service, with minimal effort."));
    body()->addWidget(Paragraph(
        "To make your design job quicker and easier, each field in each form has context "
        "sensitive pop-up hints that describes its function. This should be all you need, but if "
        "you need more, visit us online at:"));

    LMDButtonLaunch->setObjectName("LMDButtonLaunch");
    LMDButtonHelp->setObjectName("LMDButtonHelp");
    auto* links = new QHBoxLayout;
    links->addWidget(LMDButtonLaunch);
    links->addWidget(LMDButtonHelp);
    links->addStretch(1);
    body()->addLayout(links);

    auto* remember = new QLabel("Remember to save your work!");
    QFont italic = remember->font();
    italic.setItalic(true);
    remember->setFont(italic);
    body()->addWidget(remember);

    ListBoxRecent->setObjectName("ListBoxRecent");
    LMDButtonOpenRecent->setObjectName("LMDButtonOpenRecent");
    LMDButtonRemoveRecent->setObjectName("LMDButtonRemoveRecent");
    auto* recent = new QLabel("Recent catalogs:");
    recent->setBuddy(ListBoxRecent);
    body()->addWidget(recent);
    body()->addWidget(ListBoxRecent);
    auto* recentButtons = new QHBoxLayout;
    recentButtons->addWidget(LMDButtonOpenRecent);
    recentButtons->addWidget(LMDButtonRemoveRecent);
    recentButtons->addStretch(1);
    body()->addLayout(recentButtons);
    // A double-click on a missing folder does nothing, matching the Open button's disabled state.
    connect(ListBoxRecent, &QListWidget::itemDoubleClicked, this, [this] {
        if (!SelectedRecent().isEmpty() && !RecentCatalogs::Missing(SelectedRecent()))
            emit OpenRecent(SelectedRecent());
    });
    // After a clear the current row is -1, so SelectedRecent is empty and both buttons are
    // disabled.
    connect(ListBoxRecent, &QListWidget::currentRowChanged, this, [this] {
        const QString folder = SelectedRecent();
        LMDButtonOpenRecent->setEnabled(!folder.isEmpty() && !RecentCatalogs::Missing(folder));
        LMDButtonRemoveRecent->setEnabled(!folder.isEmpty());
    });
    // Only emptiness is checked here, because a missing folder has already disabled this button.
    connect(LMDButtonOpenRecent, &QPushButton::clicked, this, [this] {
        if (!SelectedRecent().isEmpty()) emit OpenRecent(SelectedRecent());
    });
    connect(LMDButtonRemoveRecent, &QPushButton::clicked, this, [this] {
        if (!SelectedRecent().isEmpty()) emit RemoveRecent(SelectedRecent());
    });
    // The page starts with an empty list, which hides the list and its buttons until the owner
    // supplies folders.
    ShowRecent({});

    connect(LMDButtonLaunch, &QPushButton::clicked, this, &TFormWelcome::LMDButtonLaunchClick);
    connect(LMDButtonHelp, &QPushButton::clicked, this, &TFormWelcome::LMDButtonHelpClick);
}

void TFormWelcome::LMDButtonLaunchClick() {
    // Appends "/" to the stored URL; the help link appends "/marlix/".
    openUrl_(QUrl(vendorServerUrl_ + "/"));
}

void TFormWelcome::LMDButtonHelpClick() {
    openUrl_(QUrl(vendorServerUrl_ + "/marlix/"));
}

void TFormWelcome::ShowRecent(const QStringList& folders) {
    ListBoxRecent->clear();
    for (const QString& folder : folders) {
        auto* row = new QListWidgetItem(folder, ListBoxRecent);
        if (RecentCatalogs::Missing(folder)) {
            row->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            row->setToolTip("This folder holds no catalog any more.");
        }
    }
    // Caps the height at kMaximum rows of the first row's height, plus both frame edges and 4
    // pixels. For example, with 18-pixel rows, a maximum of 5 and a 1-pixel frame, the cap is
    // 18*5+2+4 = 96.
    if (!folders.isEmpty())
        ListBoxRecent->setMaximumHeight(ListBoxRecent->sizeHintForRow(0) *
                                            RecentCatalogs::kMaximum +
                                        2 * ListBoxRecent->frameWidth() + 4);
    ListBoxRecent->setVisible(!folders.isEmpty());
    for (QPushButton* b : {LMDButtonOpenRecent, LMDButtonRemoveRecent}) {
        b->setVisible(!folders.isEmpty());
        // After a refill no row is current, so both buttons wait until the user picks a row.
        b->setEnabled(false);
    }
}

QString TFormWelcome::SelectedRecent() const {
    const QListWidgetItem* row = ListBoxRecent->currentItem();
    // Returns an empty string when no row is current, and every caller treats that as no
    // selection.
    return row ? row->text() : QString();
}
