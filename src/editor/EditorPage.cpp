/*
 * Builds the frame every page shares, a bold heading over a body layout with a stretch below that
 * pushes both to the top, and keeps a snapshot of the page's input values that InputsChanged
 * compares against.
 */
#include "EditorPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "InputValues.h"

EditorPage::EditorPage(const QString& objectName, const QString& title, QWidget* parent)
    : QWidget(parent), heading_(new QLabel(title)), body_(new QVBoxLayout) {
    setObjectName(objectName);
    heading_->setObjectName("LabelTitle");
    QFont font = heading_->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.5);
    heading_->setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(body_);
    layout->addStretch(1);
}

QString EditorPage::title() const {
    return heading_->text();
}

void EditorPage::RememberInputs() {
    remembered_ = InputValues(this);
    noted_ = false;
}

bool EditorPage::InputsChanged() const {
    return noted_ || InputValues(this) != remembered_;
}

void EditorPage::LetBodyGrow() {
    auto* page = static_cast<QVBoxLayout*>(layout());
    page->setStretchFactor(body_, 1);
    // The last item of the page layout is the stretch added in the constructor; giving it 0 and
    // the body 1 hands all spare height to the body.
    page->setStretch(page->count() - 1, 0);
}
