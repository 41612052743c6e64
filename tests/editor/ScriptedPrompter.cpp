/*
 * A test double for the editor's prompter. Each prompt call first adds its kind, caption and text
 * to the shown list. It then takes the answer at the front of the scripted queue, but only if that
 * answer holds the type the call expects. Questions take a button; choosers take an optional value
 * through Next, where an empty optional stands for a cancelled chooser. A missing or mismatched
 * answer is logged as a problem, a fallback is returned and the queued answer stays in place, so
 * tests must queue answers in the order the prompts appear.
 */
#include "ScriptedPrompter.h"

#include <algorithm>

void ScriptedPrompter::ShowMessage(const QString& caption, const QString& text, PromptIcon) {
    shown_.push_back({"message", caption, text});
}

PromptButton ScriptedPrompter::Ask(const QString& caption, const QString& text,
                                   const std::vector<PromptButton>& buttons) {
    shown_.push_back({"question", caption, text});
    if (!answers_.empty()) {
        // get_if yields null when the front answer belongs to a chooser, so the question falls
        // through to the unexpected case without consuming it.
        if (const auto* button = std::get_if<PromptButton>(&answers_.front())) {
            const PromptButton answer = *button;
            answers_.pop_front();
            // The scripted button is consumed even when the box does not offer it; the last
            // offered button is then returned.
            if (std::find(buttons.begin(), buttons.end(), answer) != buttons.end()) return answer;
            problems_ << "the box \"" + text + "\" has no such button";
            return buttons.back();
        }
    }
    problems_ << "unexpected question \"" + text + "\"";
    return buttons.back();
}

std::optional<QString> ScriptedPrompter::ChooseFolder(const QString& title, const QString&, bool) {
    shown_.push_back({"folder", title, QString()});
    return NextPath(title);
}

std::optional<QString> ScriptedPrompter::ChoosePicture(const QString& title, const QString&) {
    shown_.push_back({"picture", title, QString()});
    return NextPath(title);
}

std::optional<QString> ScriptedPrompter::ChooseSpreadsheet(const QString& title, const QString&,
                                                           bool) {
    shown_.push_back({"spreadsheet", title, QString()});
    return NextPath(title);
}

std::optional<QString> ScriptedPrompter::NextPath(const QString& title) {
    return Next<QString>(title);
}

template <class Answer>
std::optional<Answer> ScriptedPrompter::Next(const QString& title) {
    if (!answers_.empty()) {
        // Only the exact variant alternative matches: the path choosers and ChooseColor all read
        // std::optional<QString>, so a path answer satisfies a colour chooser as well, while
        // ChooseFromList needs std::optional<int>.
        if (auto* scripted = std::get_if<std::optional<Answer>>(&answers_.front())) {
            std::optional<Answer> answer;
            // Swapping moves the scripted value out before pop_front destroys its slot; an empty
            // result here is a scripted cancel, not a problem.
            answer.swap(*scripted);
            answers_.pop_front();
            return answer;
        }
    }
    problems_ << "unexpected chooser \"" + title + "\"";
    return std::nullopt;
}

std::optional<PriceChange> ScriptedPrompter::AskPriceChange(const QString& caption) {
    shown_.push_back({"price", caption, QString()});
    return Next<PriceChange>(caption);
}

std::optional<QString> ScriptedPrompter::ChooseColor(const QString& caption,
                                                     const QString& current) {
    shown_.push_back({"color", caption, current});
    return Next<QString>(caption);
}

std::optional<int> ScriptedPrompter::ChooseFromList(const QString& caption, const QString& label,
                                                    const QStringList& choices) {
    shown_.push_back({"choice", caption, label + " " + choices.join("|")});
    return Next<int>(caption);
}

QStringList ScriptedPrompter::texts() const {
    QStringList list;
    // Choosers record empty text and so report their caption; ChooseColor records the current
    // colour as text and reports that unless it is empty.
    for (const Shown& s : shown_) list << (s.text.isEmpty() ? s.caption : s.text);
    return list;
}

QStringList ScriptedPrompter::problems() const {
    QStringList list = problems_;
    // For example, three answers queued and two consumed adds "1 answers never asked for".
    if (!answers_.empty()) list << QString::number(answers_.size()) + " answers never asked for";
    return list;
}
