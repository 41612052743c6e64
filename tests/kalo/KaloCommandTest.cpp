// marlix kalo FILE, run as a user runs it.

#include <gtest/gtest.h>

#include "RunProgram.h"
#include "TempFolder.h"

namespace {

// Each -D defines NAME=VALUE, typed by its sigil, with "::" before an array key, given either as a
// separate argument or attached to -D. So %COUNT of 3.5 doubled prints 7, &PRICE(12)+1 prints
// 10.5, and KYBD reads 41 from standard input, giving 42.
TEST(KaloCommand, RunsAFileWithDefinitionsAndInput) {
    TempFolder folder;
    WriteFileBytes(
        folder / "p.kalo",
        "PRINTLN [ $TITLE \" \" %COUNT * 2 \" \" @SALE \" \" &PRICE(12) + 1 \" \" &NAME(\"X\") ]\n"
        "SET %N := KYBD %N PRINTLN [ %N + 1 ]\n");
    ProgramResult r =
        RunProgram({MARLIX_BIN, "kalo", "-D", "$TITLE=Shoes", "-D", "%COUNT=3.5", "-D",
                    "@SALE=true", "-D", "&PRICE::12=9.5", "-D&NAME::X=abc", folder / "p.kalo"},
                   "41\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Shoes 7 TRUE 10.5 abc\n42\n");
    EXPECT_EQ(r.err, "");
}

TEST(KaloCommand, AFailureGoesToStandardErrorAndSetsTheExitStatus) {
    TempFolder folder;
    WriteFileBytes(folder / "bad.kalo", "PRINT [ \"before\" ]\nIF 1 [ ]\n");
    ProgramResult r = RunProgram({MARLIX_BIN, "kalo", folder / "bad.kalo"});
    // A script error gives status 16; output written before it stays on standard output, and the
    // report goes only to standard error.
    EXPECT_EQ(r.exitCode, 16);
    EXPECT_EQ(r.out, "before");
    EXPECT_EQ(r.err,
              "\n_KALO_ version: 1.3.3 ***ERROR***\nLine 2: THEN required after IF.\n"
              "Failure: Halting... \n");

    // A program that cannot be read, a folder among them, is a file not found.
    for (const std::string& unreadable : {folder / "missing.kalo", folder.path()}) {
        // Status 11, with an error report, for a missing file and for a folder alike.
        ProgramResult missing = RunProgram({MARLIX_BIN, "kalo", unreadable});
        EXPECT_EQ(missing.exitCode, 11) << unreadable;
        EXPECT_NE(missing.err.find("***ERROR***"), std::string::npos) << unreadable;
    }
    // Usage errors exit with 64: no file, -D without a file, a number variable given text, a
    // definition without "=", and two files.
    for (std::vector<std::string> args : {std::vector<std::string>{"kalo"},
                                          {"kalo", "-D", "$X=1"},
                                          {"kalo", "-D", "%X=abc", "f"},
                                          {"kalo", "-D", "$X", "f"},
                                          {"kalo", "a", "b"}}) {
        args.insert(args.begin(), MARLIX_BIN);
        EXPECT_EQ(RunProgram(args).exitCode, 64) << args.back();
    }
}

}  // namespace
