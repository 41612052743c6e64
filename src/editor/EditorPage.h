#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

// One page of the main window's page host: a heading and the page's own controls below it.
// Every page derives from it; it remembers the inputs so that Cancel can ask only after a change.
class EditorPage : public QWidget {
    Q_OBJECT
public:
    EditorPage(const QString& objectName, const QString& title, QWidget* parent = nullptr);

    QString title() const;
    // Brings the page up to date with the open catalog; the main window's page buttons call it
    // before they show the page.
    virtual void Reload() {}

    // The page host remembers the inputs' values whenever it shows the page, after its load.
    void RememberInputs();
    // True when an input differs from its remembered value or the page noted a change of its own.
    bool InputsChanged() const;

    // Pages edited with OK and Cancel hand over their OK, which stores the edits after its checks
    // and answers false when a check refused them.
    void SetConfirm(std::function<bool()> ok) { confirm_ = std::move(ok); }
    // Edits that the page's OK has not stored yet: leaving the page would drop them.
    bool UnconfirmedEdits() const { return confirm_ && InputsChanged(); }
    // Runs the page's OK; false when its checks refused the edits and the page stays.
    bool ConfirmEdits() { return !confirm_ || confirm_(); }

protected:
    QVBoxLayout* body() const { return body_; }
    // A change the inputs do not show (a variant's price, say); forgotten by RememberInputs.
    void NoteChange() { noted_ = true; }
    // The body takes the page's spare height, for pages whose fields grow with the window.
    void LetBodyGrow();

private:
    QLabel* heading_;
    QVBoxLayout* body_;
    QStringList remembered_;
    bool noted_ = false;
    std::function<bool()> confirm_;
};
