/*
 * Records the first failure of a run and, when an output was given to start(), writes its report
 * at once: a banner with the version, the line when there is one, and the message for the code.
 * finish() turns a run still going into a normal end and drops the output.
 */
#include "kalo/KaloErrorSink.h"

#include "kalo/KaloMessages.h"
#include "kalo/KaloOutput.h"

void KaloErrorSink::start(KaloOutput* report) {
    status_ = KaloStatus::kRunning;
    line_ = kNoLine;
    argument_.clear();
    report_ = report;
}

int KaloErrorSink::finish() {
    if (status_ == KaloStatus::kRunning) status_ = KaloStatus::kEnded;
    report_ = nullptr;
    return status_;
}

void KaloErrorSink::raise(int code, int line, std::string_view argument) {
    // The first raise after start() is the only one kept; later failures, and any raise before
    // start(), change nothing.
    if (status_ != KaloStatus::kRunning) return;
    status_ = code;
    // kEnded (HALT, a cancel) stops the run quietly: line_ stays kNoLine and argument_ stays empty
    // from start(), and no report is written.
    if (code == KaloStatus::kEnded) return;
    // A file that cannot be named or read has no line to point at.
    if (code == KaloStatus::kNoFileName || code == KaloStatus::kBadFileName) line = kNoLine;
    line_ = line;
    argument_.assign(argument);
    if (!report_) return;
    std::string report = "\n_KALO_ version: ";
    report.append(kVersion).append(" ***ERROR***\n");
    if (line != kNoLine) report.append("Line ").append(std::to_string(line)).append(": ");
    report.append(KaloMessage(code, argument));
    report.append("Failure: Halting... \n");
    report_->write(report);
}
