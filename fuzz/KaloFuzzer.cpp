// Runs arbitrary bytes as a KALO program. Every run must end with a status and without a fault;
// the cancel check bounds the work of each run (loop passes and calls) and its memory. The
// program runs twice, walked and translated whole, and the two runs must write the same bytes
// and end with the same status.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kalo/KaloInterpreter.h"

// The sanitizers' count of allocated bytes; absent when the corpus is replayed by a normal build,
// where the replayed programs are known and the cancel check alone bounds them.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {
size_t AllocatedBytes() {
    return __sanitizer_get_current_allocated_bytes ? __sanitizer_get_current_allocated_bytes() : 0;
}

// A program that doubles a text in a loop is stopped long before the machine runs out of memory.
constexpr size_t kMemoryLimit = size_t(256) << 20;
constexpr int kCheckLimit = 5000;

struct Run {
    int status;
    std::string written;
    bool outOfMemory = false;
};

Run RunOnce(std::string_view program, KaloTranslation translation) {
    KaloInterpreter interpreter;
    interpreter.setTranslation(translation);
    Run run;
    int checks = 0;
    interpreter.setCancelCheck([&] {
        run.outOfMemory = run.outOfMemory || AllocatedBytes() > kMemoryLimit;
        return ++checks > kCheckLimit || run.outOfMemory;
    });
    KaloStringOutput out(run.written);
    KaloTextInput input("12 word TRUE");
    run.status = interpreter.runProgram(KaloProgramSource::fromText(program), {&input, &out, &out});
    if (run.status != KaloStatus::kEnded && run.status >= 0) std::abort();
    return run;
}

// Random numbers are seeded from the clock, so two runs may draw differently.
bool DrawsRandomNumbers(std::string_view program) {
    std::string upper(program);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("RND") != std::string::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view program(reinterpret_cast<const char*>(data), size);
    const Run walked = RunOnce(program, KaloTranslation::kNever);
    const Run translated = RunOnce(program, KaloTranslation::kAlways);
    if (walked.outOfMemory || translated.outOfMemory || DrawsRandomNumbers(program)) return 0;
    if (walked.status != translated.status || walked.written != translated.written) std::abort();
    return 0;
}
