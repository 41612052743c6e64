// The host's side: defining variables, prepared globals, sinks, sources, cancelling, threads.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "KaloRun.h"
#include "TempFolder.h"
#include "kalo/KaloGlobals.h"

namespace {

// Expected: "$" and "%" names take only their own type, "@" refuses text, an array accepts a
// number, "?" takes "@", the type letter 'x' is refused, and a name without a sigil is stored.
TEST(KaloHost, DefineVariableFollowsTheTypeRules) {
    struct Case {
        const char* name;
        char type;
        bool stored;
    } cases[] = {
        {"$TITLE", '%', false}, {"$TITLE", '$', true}, {"%N", '%', true},  {"@B", '$', false},
        {"&A::1", '%', true},   {"?U", '@', true},     {"$X", 'x', false}, {"NOSIGIL", '$', true},
    };
    for (const Case& c : cases) {
        KaloInterpreter interpreter;
        EXPECT_EQ(interpreter.defineVariable(c.name, c.type, 1, "t", true), c.stored) << c.name;
    }
    KaloInterpreter interpreter;
    // Defined names match whatever their case, so the second text replaces the first, and a number
    // under that name is refused; in the program the key "AB" finds the value while "ab" does not.
    EXPECT_TRUE(interpreter.defineText("&itemname::ab", "first"));
    EXPECT_TRUE(interpreter.defineText("&ITEMNAME::AB", "second"));  // same name, same type
    EXPECT_FALSE(interpreter.defineNumber("&itemname::ab", 2));      // same name, other type
    EXPECT_TRUE(interpreter.defineNumber("&A::1", 9.5f));
    EXPECT_EQ(RunKalo(interpreter, "PRINT [ &ITEMNAME(\"AB\") DEFINED(&ITEMNAME(\"ab\")) &A(1) ]")
                  .written,
              "secondFALSE9.5");
}

TEST(KaloHost, EachRunDestroysItsVariables) {
    KaloInterpreter interpreter;
    interpreter.defineText("$X", "a");
    // The second run finds $X gone and prints "[]": a definition lasts for one run only.
    EXPECT_EQ(RunKalo(interpreter, "PRINT [ $X ]").written, "a");
    EXPECT_EQ(RunKalo(interpreter, "PRINT [ \"[\" $X \"]\" ]").written, "[]");
    // status() gives the last run's result, 1 for a normal end.
    EXPECT_EQ(interpreter.status(), 1);
}

// The same variables, once defined before the run and once as prepared globals.
void DefineCatalog(KaloVariableDefiner& definer) {
    // Written once against KaloVariableDefiner, so the same names and values reach both an
    // interpreter and a KaloGlobals.
    definer.defineText("$T", "title");
    definer.defineText("&A::K1", "one");
    definer.defineText("&A::K3", "three");
    definer.defineText("&AB::X", "prefix");
    definer.defineText("?N", "12abc");
    definer.defineText("?S", "text");
}

TEST(KaloHost, PreparedGlobalsBehaveAsDefinedOnesAndStayUnchanged) {
    // The programs read, change, delete, sort, retype and declare the prepared names, including
    // from inside a function and through GLOBAL.
    const char* programs[] = {
        "PRINT [ $T ]",
        "SET $T := $T + \"!\" SET $T := $T + \"?\" PRINT [ $T ]",
        "ZAP $T PRINT [ DEFINED($T) \"[\" $T \"]\" ]",
        "ZAP &A(\"K1\") PRINT [ DEFINED(&A(\"K1\")) ]",
        "SET &A(\"K2\") := \"two\" SORT VALUES OF &A TO &V PRINT [ &V(1) &V(2) &V(3) &V(4) &V(5) ]",
        "ZAP &A(\"K3\") SORT KEYS OF &A TO &K PRINT [ &K(1) \" \" &K(2) \" \" DEFINED(&K(3)) ]",
        "PRINT [ RETYPE(%, ?N) + 1 \" \" TYPE ?N ]",
        "SET ?S := 1",
        "\\F [ SET $T := \"in f\" ] F() PRINT [ $T ]",
        "GLOBAL [ $T ] PRINT [ $T ]",
    };
    auto globals = std::make_shared<KaloGlobals>();
    DefineCatalog(*globals);
    KaloInterpreter shared, defined;
    shared.setGlobals(globals);
    for (const char* program : programs) {
        // defined is refilled before each program because each run destroys what was defined for
        // it.
        DefineCatalog(defined);
        KaloRun expected = RunKalo(defined, program);
        KaloRun actual = RunKalo(shared, program);
        // Written text and status must match, exactly, a run over ordinary definitions.
        EXPECT_EQ(actual.written, expected.written) << program;
        EXPECT_EQ(actual.status, expected.status) << program;
        // Every run starts from the prepared values again.
        EXPECT_EQ(RunKalo(shared, "PRINT [ $T &A(\"K1\") ?N DEFINED(&A(\"K2\")) ]").written,
                  "titleone12abcFALSE")
            << program;
    }
    // After all the programs the table still holds "title", and ?N is still a string, even though
    // the programs changed, deleted and retyped them.
    EXPECT_EQ(globals->table().find("$T")->text(), "title");
    EXPECT_EQ(globals->table().find("?N")->type(), KaloValue::kString);
}

TEST(KaloHost, RunVariablesLayOverPreparedGlobals) {
    auto globals = std::make_shared<KaloGlobals>();
    globals->defineText("$T", "prepared");
    KaloInterpreter interpreter;
    interpreter.setGlobals(globals);
    // A run's own definition must keep the prepared type: a number under $T is refused, and ?X
    // cannot be defined first as a number and then as text.
    EXPECT_FALSE(interpreter.defineNumber("$T", 1));
    EXPECT_FALSE(interpreter.defineNumber("?X", 1) && interpreter.defineText("?X", "x"));
    // A definition of the same type is accepted and hides the prepared value for the next run
    // only; the run after that sees "prepared" again.
    EXPECT_TRUE(interpreter.defineText("$T", "this page"));
    EXPECT_EQ(RunKalo(interpreter, "PRINT [ $T ]").written, "this page");
    EXPECT_EQ(RunKalo(interpreter, "PRINT [ $T ]").written, "prepared");
}

// Runs remember what they found in the prepared globals; a host that adds or replaces prepared
// variables between runs is still seen.
TEST(KaloHost, PreparedGlobalsChangedBetweenRunsAreSeen) {
    auto globals = std::make_shared<KaloGlobals>();
    globals->defineText("&NAME::1", "one");
    KaloInterpreter interpreter;
    interpreter.setGlobals(globals);
    // The program prints entry 1, tests whether entry 2 exists, then deletes entry 1 within the
    // run.
    const std::string program = "PRINT [ &NAME(1) DEFINED(&NAME(2)) ] ZAP &NAME(1)";
    EXPECT_EQ(RunKalo(interpreter, program).written, "oneFALSE");
    // Added and replaced between runs: the second run prints "firstTRUE", so it saw both changes,
    // and the first run's ZAP did not remove &NAME::1 from the globals.
    globals->defineText("&NAME::2", "two");
    globals->defineText("&NAME::1", "first");
    EXPECT_EQ(RunKalo(interpreter, program).written, "firstTRUE");
}

TEST(KaloHost, TwoThreadsRunTheirOwnInterpretersOverOneBase) {
    auto globals = std::make_shared<KaloGlobals>();
    // Keys 0 to 999, with values 0 to 36 from i % 37.
    for (int i = 0; i < 1000; ++i) globals->defineNumber("&P::" + std::to_string(i), i % 37);
    globals->defineText("$S", "base");
    // RANDOMSEED(7) fixes the RND results, so both threads must print the same text; 200 additions
    // of one character each after "base" give a length of 4+200=204.
    const std::string program =
        "RANDOMSEED(7) FOR %I := 1 TO 200 [ SET $S := $S + RND(10) ] "
        "SORT VALUES OF &P TO &Q PRINT [ LENGTH $S \" \" SUBSTR($S, 0, 12) \" \" &Q(1000) ]";
    std::string results[2];
    // Each thread has its own interpreter; only the globals object is shared.
    auto work = [&](int slot) {
        KaloInterpreter interpreter;
        interpreter.setGlobals(globals);
        for (int run = 0; run < 20; ++run) results[slot] = RunKalo(interpreter, program).written;
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    // Both threads agree, and the globals still hold "base" after 40 runs that each grew $S.
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0].substr(0, 4), "204 ");
    EXPECT_EQ(globals->table().find("$S")->text(), "base");
}

// A prepared program is only read by its runs: threads share one, each over its own globals, and
// each run gives what a run of the text gives.
TEST(KaloHost, OnePreparedProgramServesThreadsWithTheirOwnGlobals) {
    // DOWN returns B − A and is passed to SORT ... BY; "many " is printed only where &P(99)
    // exists, which is only with the 100 entries of slot 1.
    const std::string program =
        "\\DOWN(%A, %B) [ RETURN %B - %A ]\n"
        "SORT VALUES OF &P BY DOWN TO &Q\n"
        "FOR %I := 1 TO 50 [ SET $S := $S + &Q(%I) + \",\" ]\n"
        "IF DEFINED(&P(99)) THEN [ PRINT [ \"many \" ] ] PRINT [ $S ]";
    std::shared_ptr<KaloGlobals> globals[2];
    std::string expected[2];
    for (int slot = 0; slot < 2; ++slot) {
        globals[slot] = std::make_shared<KaloGlobals>();
        // Slot 0 gets keys 0 to 49 with values i·7 mod 101, and slot 1 gets keys 0 to 99 with
        // values i·8 mod 101, so the two outputs differ.
        for (int i = 0; i < 50 + 50 * slot; ++i)
            globals[slot]->defineNumber("&P::" + std::to_string(i), (i * (7 + slot)) % 101);
        globals[slot]->defineText("$S", slot ? "b:" : "a:");
        KaloInterpreter interpreter;
        interpreter.setGlobals(globals[slot]);
        // Expected output comes from running the program's text directly, before any thread
        // starts.
        expected[slot] = RunKalo(interpreter, program).written;
    }
    ASSERT_NE(expected[0], expected[1]);
    // Prepared once from the text and shared as const by both threads.
    const std::shared_ptr<const KaloProgram> prepared = KaloProgram::prepare(program);
    std::string results[2];
    auto work = [&](int slot) {
        KaloInterpreter interpreter;
        interpreter.setGlobals(globals[slot]);
        for (int run = 0; run < 20; ++run) {
            std::string written = RunKalo(interpreter, *prepared).written;
            // The first result is kept, then replaced only by a run that differs from the expected
            // output, so one bad run out of 20 still fails the comparison.
            if (run == 0 || written != expected[slot]) results[slot] = written;
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_EQ(results[0], expected[0]);
    EXPECT_EQ(results[1], expected[1]);
}

TEST(KaloHost, ACancelledRunStopsQuietly) {
    // Four endless forms: WHILE, DO ... WHILE, a FOR whose step of 0 never reaches its end, and a
    // loop that calls a function that prints.
    for (const char* endless :
         {"WHILE 1 DO [ PRINT [ \"x\" ] ]", "DO [ PRINT [ \"x\" ] ] WHILE 1 DO",
          "FOR %I := 2 TO 1 STEP 0 [ PRINT [ \"x\" ] ]",
          "\\F [ PRINT [ \"x\" ] ] WHILE 1 DO [ F() ]"}) {
        KaloInterpreter interpreter;
        int checks = 0;
        // The check answers true, meaning cancel, from its 101st call on.
        interpreter.setCancelCheck([&] { return ++checks > 100; });
        KaloRun run = RunKalo(interpreter, endless);
        // A cancelled run ends with status 1, as a normal end does, and writes no report: only x's
        // are written.
        EXPECT_EQ(run.status, 1) << endless;
        EXPECT_EQ(run.written.find_first_not_of('x'), std::string::npos) << endless;
        // At least 40 x's before the 101st check means the check is consulted no more than about
        // 2.5 times per printed x.
        EXPECT_GE(run.written.size(), 40u) << endless;
    }
}

// Each row: a program that keeps making text, and the line its report names. Under a budget of
// 4 MB each stops with -38, walked and translated alike; a program within the budget ends.
TEST(KaloHost, TextsStopAtTheRunsBudget) {
    std::string unrolled = "SET $S := \"0123456789\"\n";
    for (int i = 0; i < 40; ++i) unrolled += "SET $S := $S + $S\n";
    const struct {
        const char* name;
        std::string program;
        int line;
    } cases[] = {
        {"doubling in a loop", "SET $S := \"0123456789\"\nWHILE 1 DO [ SET $S := $S + $S ]", 2},
        {"doubling without a loop", unrolled, 20},
        {"copies kept in an array",
         "SET $S := \"x\" FOR %I := 1 TO 20 [ SET $S := $S + $S ]\n"
         "FOR %I := 1 TO 100000 [ SET &A(%I) := $S + \"y\" ]",
         2},
        {"upper-case copies kept in an array",
         "SET $S := \"x\" FOR %I := 1 TO 20 [ SET $S := $S + $S ]\n"
         "FOR %I := 1 TO 100000 [ SET &A(%I) := UPPER($S) ]",
         2},
        {"pieces kept in an array",
         "SET $S := \"x\" FOR %I := 1 TO 20 [ SET $S := $S + $S ]\n"
         "FOR %I := 1 TO 100000 [ SET &A(%I) := SUBSTR($S, 1, 1000000) ]",
         2},
    };
    for (const auto& c : cases) {
        // Both modes, walked and translated, must stop with the same status and the same report.
        for (KaloTranslation translation : {KaloTranslation::kNever, KaloTranslation::kAlways}) {
            KaloInterpreter interpreter;
            interpreter.setTranslation(translation);
            // 4u << 20 is 4,194,304 bytes.
            interpreter.setTextBudget(4u << 20);
            KaloRun run = RunKalo(interpreter, c.program);
            EXPECT_EQ(run.status, -38) << c.name;
            // The report is part of written, with the offending line and the message built by
            // KaloReport.
            EXPECT_EQ(run.written, KaloReport(c.line, "Texts need more than 4 MB of memory.\n"))
                << c.name;
        }
    }
    KaloInterpreter interpreter;
    interpreter.setTextBudget(4u << 20);
    // 2^20 = 1,048,576 characters stays within 4 MB, and LENGTH prints it as 1.04858e+06, with six
    // significant digits.
    KaloRun within =
        RunKalo(interpreter,
                "SET $S := \"x\" FOR %I := 1 TO 20 [ SET $S := $S + $S ] PRINT [ LENGTH($S) ]");
    EXPECT_EQ(within.status, 1);
    EXPECT_EQ(within.written, "1.04858e+06");
}

TEST(KaloHost, OutputAndErrorSinks) {
    KaloInterpreter interpreter;
    std::string output, error;
    KaloStringOutput out(output), err(error);
    // The sinks are given as {input, output, error}; division by zero ends the run with status
    // −22, the text before it stays in the output, and the report goes only to the error sink.
    int status = interpreter.runProgram(
        KaloProgramSource::fromText("PRINT [ \"page\" ] PRINT [ 1 / 0 ]"), {nullptr, &out, &err});
    EXPECT_EQ(status, -22);
    EXPECT_EQ(output, "page");
    EXPECT_EQ(error, KaloReport(1, "Division by zero error.\n"));

    // One buffered file sink keeps text and report in order and reaches the file by the run's end.
    TempFolder folder;
    std::FILE* file = std::fopen((folder / "page.html").c_str(), "wb");
    {
        // The same sink takes both the output and the errors.
        KaloFileOutput page(file);
        interpreter.runProgram(KaloProgramSource::fromText("PRINTLN [ \"a\" ] PRINT [ 1 / 0 ]"),
                               {nullptr, &page, &page});
        // Read while page is still alive, so the text cannot have reached the file only through
        // the sink's destruction.
        EXPECT_EQ(ReadFileBytes(folder / "page.html"),
                  "a\n" + KaloReport(1, "Division by zero error.\n"));
    }
    // The file is closed only after the sink's scope has ended.
    std::fclose(file);
}

TEST(KaloHost, ProgramsComeFromFilesStreamsOrAPrompt) {
    TempFolder folder;
    WriteFileBytes(folder / "p.kalo", "PRINT [ \"from file\" ]\n");
    // An empty program text runs and ends with status 1.
    EXPECT_EQ(RunKalo(std::string()).status, 1);

    KaloInterpreter interpreter;
    std::string written;
    KaloStringOutput out(written);
    EXPECT_EQ(
        interpreter.runProgram(KaloProgramSource::file(folder / "p.kalo"), {nullptr, &out, &out}),
        1);
    EXPECT_EQ(written, "from file");

    // A template stream: the program ends at ENDKALO, and the comment's closing "-->" is consumed.
    WriteFileBytes(folder / "page.html", "PRINT [ \"from stream\" ]\nENDKALO -->after");
    // After the run the stream stands just past "-->", so fgets reads "after".
    std::FILE* stream = std::fopen((folder / "page.html").c_str(), "rb");
    written.clear();
    EXPECT_EQ(interpreter.runProgram(KaloProgramSource::fromStream(stream), {nullptr, &out, &out}),
              1);
    char rest[16] = {};
    EXPECT_NE(std::fgets(rest, sizeof rest, stream), nullptr);
    std::fclose(stream);
    EXPECT_EQ(written, "from stream");
    EXPECT_STREQ(rest, "after");

    written.clear();
    // The input supplies the answer to the prompt; a default KaloProgramSource asks for a file
    // name on input and writes the prompt to the output before the program's own text.
    KaloTextInput name(folder / "p.kalo" + "\n");
    EXPECT_EQ(interpreter.runProgram(KaloProgramSource(), {&name, &out, &out}), 1);
    EXPECT_EQ(written, "Program file name: \n\nfrom file");
}

}  // namespace
