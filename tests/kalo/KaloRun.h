#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kalo/KaloInterpreter.h"

// One run of a program text with output and error into one stream, as a page receives them.
struct KaloRun {
    int status;
    std::string written;
};

inline KaloRun RunKalo(KaloInterpreter& interpreter, const std::string& program,
                       const std::string& input = "") {
    KaloRun run;
    KaloStringOutput out(run.written);
    KaloTextInput in(input);
    run.status = interpreter.runProgram(KaloProgramSource::fromText(program), {&in, &out, &out});
    return run;
}

// One run of a prepared program, likewise.
inline KaloRun RunKalo(KaloInterpreter& interpreter, const KaloProgram& program,
                       const std::string& input = "") {
    KaloRun run;
    KaloStringOutput out(run.written);
    KaloTextInput in(input);
    run.status = interpreter.runProgram(program, {&in, &out, &out});
    return run;
}

// Runs the program walked, translated where it repeats (as hosts run it), translated whole, and
// prepared once and then run twice by one interpreter (as the generator runs a page's blocks):
// all must agree to the byte. Gives the walk's run.
inline KaloRun RunKalo(const std::string& program, const std::string& input = "") {
    KaloRun walked;
    for (KaloTranslation translation :
         {KaloTranslation::kNever, KaloTranslation::kWhenRepeated, KaloTranslation::kAlways}) {
        KaloInterpreter interpreter;
        interpreter.setTranslation(translation);
        KaloRun run = RunKalo(interpreter, program, input);
        if (translation == KaloTranslation::kNever) {
            walked = run;
            continue;
        }
        const char* how = translation == KaloTranslation::kAlways ? "translated whole" : "default";
        EXPECT_EQ(run.written, walked.written) << how << ": " << program;
        EXPECT_EQ(run.status, walked.status) << how << ": " << program;
    }
    const std::shared_ptr<const KaloProgram> prepared = KaloProgram::prepare(program);
    KaloInterpreter interpreter;
    for (const char* how : {"prepared", "prepared, run again"}) {
        KaloRun run = RunKalo(interpreter, *prepared, input);
        EXPECT_EQ(run.written, walked.written) << how << ": " << program;
        EXPECT_EQ(run.status, walked.status) << how << ": " << program;
    }
    return walked;
}

// The report a failure writes after the program's output.
inline std::string KaloReport(int line, const std::string& message) {
    return "\n_KALO_ version: 1.3.3 ***ERROR***\nLine " + std::to_string(line) + ": " + message +
           "Failure: Halting... \n";
}
