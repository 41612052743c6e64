/*
 * Declares the desktop Prompter, which holds the widget its dialogs are shown in front of.
 */
#pragma once

#include "Prompter.h"

// A declaration is enough, since only a pointer to a widget is kept.
class QWidget;

// The prompter of the desktop program: standard message boxes and file dialogs in front of
// `parent`.
class QtPrompter : public Prompter {
public:
    // explicit, so a widget pointer never converts to a prompter by itself.
    explicit QtPrompter(QWidget* parent) : parent_(parent) {}

    void ShowMessage(const QString& caption, const QString& text, PromptIcon icon) override;
    PromptButton Ask(const QString& caption, const QString& text,
                     const std::vector<PromptButton>& buttons) override;
    std::optional<QString> ChooseFolder(const QString& title, const QString& startFolder,
                                        bool allowNewFolder) override;
    std::optional<QString> ChoosePicture(const QString& title, const QString& startFolder) override;
    std::optional<QString> ChooseSpreadsheet(const QString& title, const QString& startFolder,
                                             bool forSaving) override;
    std::optional<PriceChange> AskPriceChange(const QString& caption) override;
    std::optional<QString> ChooseColor(const QString& caption, const QString& current) override;
    std::optional<int> ChooseFromList(const QString& caption, const QString& label,
                                      const QStringList& choices) override;

private:
    // The dialogs' parent, passed to each of them; the prompter never deletes it.
    QWidget* parent_;
};
