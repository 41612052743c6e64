// Runs every program in scripts/ and compares its run with the expectation beside it:
// NAME.kalo is the program, NAME.expected holds "status N" on its first line and then the exact
// bytes written (output and error report into one stream, as a page receives them), and an
// optional NAME.input is what KYBD reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "KaloRun.h"
#include "SourcePath.h"
#include "TempFolder.h"
#include "kalo/KaloInterpreter.h"

namespace fs = std::filesystem;

namespace {

const std::string kScripts = SourcePath("tests/kalo/scripts");

std::vector<std::string> ScriptNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kScripts))
        if (entry.path().extension() == ".kalo") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class KaloScript : public testing::TestWithParam<std::string> {};

TEST_P(KaloScript, RunsAsExpected) {
    const std::string base = kScripts + "/" + GetParam();
    const std::string program = ReadFileBytes(base + ".kalo");
    const std::string input = fs::exists(base + ".input") ? ReadFileBytes(base + ".input") : "";

    const KaloRun run = RunKalo(program, input);  // every way of running it agrees
    const std::string actual = "status " + std::to_string(run.status) + "\n" + run.written;
    if (std::getenv("KALO_WRITE_EXPECTED")) WriteFileBytes(base + ".expected", actual);
    EXPECT_EQ(actual, ReadFileBytes(base + ".expected"));
}

INSTANTIATE_TEST_SUITE_P(Scripts, KaloScript, testing::ValuesIn(ScriptNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace
