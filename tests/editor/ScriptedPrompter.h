#pragma once

#include <QStringList>
#include <deque>
#include <variant>

#include "editor/Prompter.h"

// Answers the editor's questions from a script, in order, and records every box and chooser
// that was shown. A question without a fitting answer is a problem; so is an answer left over.
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        // "message", "question", "folder", "picture", "spreadsheet", "price", "color" or "choice"
        QString kind;
        QString caption, text;
    };

    void Answer(PromptButton button) { answers_.push_back(button); }
    // A chooser's answer; nothing means the user cancelled it.
    void AnswerPath(std::optional<QString> path) { answers_.push_back(std::move(path)); }
    void AnswerPriceChange(std::optional<PriceChange> change) { answers_.push_back(change); }
    // "#RRGGBB"; nothing means the user cancelled the colour chooser.
    void AnswerColor(std::optional<QString> color) { answers_.push_back(std::move(color)); }
    void AnswerChoice(std::optional<int> index) { answers_.push_back(index); }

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

    const std::vector<Shown>& shown() const { return shown_; }
    QStringList texts() const;  // the caption of each chooser, the text of each box
    // Unexpected questions and answers never asked for; empty when the script fitted.
    QStringList problems() const;

private:
    std::optional<QString> NextPath(const QString& title);

    template <class Answer>
    std::optional<Answer> Next(const QString& title);

    using ScriptedAnswer = std::variant<PromptButton, std::optional<QString>,
                                        std::optional<PriceChange>, std::optional<int>>;
    std::deque<ScriptedAnswer> answers_;
    std::vector<Shown> shown_;
    QStringList problems_;
};
