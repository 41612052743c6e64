#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kalo/KaloGlobals.h"
#include "kalo/KaloInput.h"
#include "kalo/KaloOutput.h"
#include "kalo/KaloProgram.h"
#include "kalo/KaloRunState.h"
#include "kalo/KaloStatus.h"
#include "kalo/KaloVariableDefiner.h"

// Where a run's program text comes from. The first source given wins: a file name, an open
// stream read up to "ENDKALO", a text in memory; with none, the run prompts for a file name.
struct KaloProgramSource {
    std::string fileName;
    std::FILE* stream = nullptr;
    std::optional<std::string_view> text;

    static KaloProgramSource file(std::string name) { return {std::move(name), nullptr, {}}; }
    static KaloProgramSource fromStream(std::FILE* stream) { return {{}, stream, {}}; }
    static KaloProgramSource fromText(std::string_view text) { return {{}, nullptr, text}; }
};

// The streams of one run. Output and error may be the same sink: the report then follows the
// program's text in order. A missing sink discards what would go there; missing input reads as
// an exhausted stream.
struct KaloStreams {
    KaloInput* input = nullptr;
    KaloOutput* output = nullptr;
    KaloOutput* error = nullptr;
};

// The KALO interpreter: one object per thread that runs scripts. Runs never overlap on one
// object; two objects share nothing (the random-number state is the object's own), so two
// threads may each run their own, over the same prepared globals.
//
// Typical host, per script block:
//   interpreter.setGlobals(catalogGlobals);          // once: shared, not copied
//   interpreter.defineText("$THISPAGE", pageName);   // a few variables of this run only
//   std::string page;  KaloStringOutput out(page);
//   int status = interpreter.runText(script, out);   // 1: ended normally; < 0: error code
class KaloInterpreter : public KaloVariableDefiner {
public:
    static constexpr const char* kVersion = KaloErrorSink::kVersion;
    // Nesting of evaluation (calls inside calls, expressions inside expressions) beyond this
    // stops the run with KaloStatus::kTooDeep instead of exhausting the machine stack.
    static constexpr int kDefaultDepthLimit = KaloRunState::kDefaultDepthLimit;

    KaloInterpreter();
    ~KaloInterpreter() override;
    KaloInterpreter(const KaloInterpreter&) = delete;
    KaloInterpreter& operator=(const KaloInterpreter&) = delete;

    // The prepared globals every following run sees (null: none). They stay attached until
    // replaced; a run's changes to them are discarded when it ends.
    void setGlobals(std::shared_ptr<const KaloGlobals> globals);
    // A global variable of the next run only (the run destroys it when it ends).
    bool defineVariable(std::string_view name, char type, float number, std::string_view text,
                        bool truth) override;
    // Asked at every loop pass and every call; when it answers true the run stops quietly, as
    // with HALT (status 1).
    void setCancelCheck(std::function<bool()> cancelled) {
        state_.cancelled = std::move(cancelled);
    }
    void setDepthLimit(int levels) { state_.depthLimit = levels; }
    // Texts a run makes may hold at most this many bytes at once beyond those held when it
    // started (the prepared globals); past it the run stops with KaloStatus::kTextBudget.
    // 0: no budget.
    void setTextBudget(size_t bytes) { state_.textBudget = bytes; }
    void setTranslation(KaloTranslation translation) { state_.translation = translation; }
    KaloTranslation translation() const { return state_.translation; }

    // Runs one program: KaloStatus::kEnded when it ended normally (HALT, its end, the end of
    // \START, or a cancel), otherwise the negative error code (KaloStatus) whose report went to
    // the error sink. Sinks are flushed
    // when the run ends.
    int runProgram(const KaloProgramSource& source, const KaloStreams& streams);
    // Runs a prepared program (KaloProgram::prepare) as the text it was prepared from would run.
    int runProgram(const KaloProgram& program, const KaloStreams& streams);
    // Reads and lays out a program without running any of it: 1 when the lexer and the layout
    // pass find nothing wrong, otherwise the negative code of their error, reported as a run
    // would report it.
    int checkProgram(const KaloProgramSource& source, const KaloStreams& streams);
    // Runs a program text with output and error both into `out` and no input.
    int runText(std::string_view program, KaloOutput& out);

    // The last run's status: kNotRun before the first run, kRunning while running.
    int status() const { return state_.errors.status(); }

private:
    class DiscardOutput : public KaloOutput {
    public:
        void write(std::string_view) override {}
    };

    void begin(const KaloStreams& streams);
    bool loadText(const KaloProgramSource& source, std::string& text);
    void walk(const KaloProgram& program);
    int end();

    DiscardOutput discard_;
    KaloOutput* error_ = nullptr;

    bool layoutOnly_ = false;  // checkProgram: the evaluator does not run
    KaloRunState state_;
};
