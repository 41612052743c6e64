#pragma once

// A run's status: before its first run, while it runs, or how it ended. Every error is negative
// and keeps its number for good: reports, the command line's exit status and template authors
// know them. KaloMessage(code) gives each error's text.
namespace KaloStatus {
enum Code : int {
    kNotRun = 0,
    kEnded = 1,  // a normal end: the program's end, HALT, the end of \START or a cancel
    kRunning = 2,

    kAssignWithoutSet = -1,
    kAssignTypeMismatch = -2,
    kCompareTypeMismatch = -3,
    kBlockRequired = -4,
    kBoolOrder = -5,
    kDoMissing = -6,
    kBlockEndWithoutBegin = -7,
    kLogicNotBool = -8,  // kept for its number: nothing raises it any more
    kMathTypeMismatch = -9,
    kNoFileName = -10,
    kBadFileName = -11,
    kForAssignMissing = -12,
    kUnknownFunction = -13,
    kForToMissing = -14,
    kPrematureEnd = -15,
    kThenMissing = -16,
    kUnknownVariable = -17,
    kForArgumentsNotNumbers = -18,
    kZapMissing = -19,
    kSyntax = -20,
    kDoubleMinus = -21,
    kDivisionByZero = -22,
    kLengthNotText = -23,
    kSubstrArguments = -24,
    kBadMask = -25,
    kSortOfMissing = -26,
    kSortNotArray = -27,
    kSortToMissing = -28,
    kSortInsideSort = -29,
    kKybdType = -30,
    kCaseNotText = -31,
    kUnterminatedText = -32,
    kArgumentsNotEnclosed = -33,
    kPrintInsidePrint = -34,
    kRetypeNotUnknown = -35,
    kForVariableType = -36,
    kTooDeep = -37,
    kTextBudget = -38,
    kLowestCode = kTextBudget,
};
}  // namespace KaloStatus
