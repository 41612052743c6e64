#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "catalog/BulkEdit.h"

// Generate and UploadAnyway answer the question about uploading an outdated store.
enum class PromptButton { Ok, Cancel, Yes, No, Generate, UploadAnyway };
enum class PromptIcon { Information, Warning, Error };

// Every modal question of the editor goes through one prompter: the desktop program answers with
// dialogs, tests with a script.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A message box with one OK button.
    virtual void ShowMessage(const QString& caption, const QString& text, PromptIcon icon) = 0;
    // A question box with a question icon and the given buttons (in that order); answers one of
    // them. Closing the box answers the last one.
    virtual PromptButton Ask(const QString& caption, const QString& text,
                             const std::vector<PromptButton>& buttons) = 0;
    // A folder chooser; nothing when the user cancels. Without allowNewFolder the user cannot
    // make folders in it.
    virtual std::optional<QString> ChooseFolder(const QString& title, const QString& startFolder,
                                                bool allowNewFolder) = 0;
    // An open-picture dialog for GIF, JPEG, BMP, PNG and WebP files; nothing when the user cancels.
    virtual std::optional<QString> ChoosePicture(const QString& title,
                                                 const QString& startFolder) = 0;
    // A chooser for a spreadsheet (CSV) file to read, or with `forSaving` the name of one to
    // write; nothing when the user cancels.
    virtual std::optional<QString> ChooseSpreadsheet(const QString& title,
                                                     const QString& startFolder,
                                                     bool forSaving) = 0;
    // The items page's price change: percentage or amount, and whether variants change too;
    // nothing when the user cancels.
    virtual std::optional<PriceChange> AskPriceChange(const QString& caption) = 0;
    // A colour chooser starting at `current` (a "#RRGGBB" or a colour name); the chosen colour as
    // "#RRGGBB", nothing when the user cancels.
    virtual std::optional<QString> ChooseColor(const QString& caption, const QString& current) = 0;
    // One of `choices` (its index) under `label`; nothing when the user cancels.
    virtual std::optional<int> ChooseFromList(const QString& caption, const QString& label,
                                              const QStringList& choices) = 0;
};

// The question every editor's Cancel asks before it drops the changes; true on Yes, and true
// without asking when nothing was changed.
inline bool ConfirmCancelChanges(Prompter& prompter, bool changed) {
    return !changed ||
           prompter.Ask("Cancel Changes", "Are you sure you want to cancel your changes?",
                        {PromptButton::Yes, PromptButton::No}) == PromptButton::Yes;
}
