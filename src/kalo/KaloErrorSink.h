#pragma once

#include <string>
#include <string_view>

#include "kalo/KaloStatus.h"

class KaloOutput;

// Where every phase of a run (lexer, layout, evaluator, the loading of the text) reports its
// failure: the code, the report's argument and the line. The first report of a run wins; it is
// written to the run's error output at once, so that with one sink for output and error the
// report follows what the program printed. HALT and a cancel end the run through it too.
class KaloErrorSink {
public:
    // The version the report's banner names.
    static constexpr const char* kVersion = "1.3.3";

    // A new run whose reports go to `report` (null: recorded, written nowhere).
    void start(KaloOutput* report);
    // Ends the run normally unless a failure ended it; returns its status.
    int finish();

    static constexpr int kNoLine = -1;
    // Stops the run with `code` (KaloStatus) on `line` (kNoLine: the report names none). Does
    // nothing once the run has stopped.
    void raise(int code, int line, std::string_view argument = {});

    int status() const { return status_; }
    bool running() const { return status_ == KaloStatus::kRunning; }
    // The failure that stopped the run, as reported.
    int line() const { return line_; }
    const std::string& argument() const { return argument_; }

private:
    int status_ = KaloStatus::kNotRun;
    int line_ = kNoLine;
    std::string argument_;
    KaloOutput* report_ = nullptr;
};
