#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kalo/KaloErrorSink.h"
#include "kalo/KaloGlobalScope.h"
#include "kalo/KaloInput.h"
#include "kalo/KaloOutput.h"
#include "kalo/KaloValue.h"

// When the evaluator translates a piece of program into nodes instead of walking its tokens
// again. The three do exactly the same; the tests run every program all three ways.
enum class KaloTranslation {
    kWhenRepeated,  // loops, and whatever runs a second time (the default)
    kNever,         // the plain walk
    kAlways,        // everything, from its first step
};

// Everything a run works with besides its program, in one place and handed to the evaluator
// explicitly: the error sink, the streams, the limits, the random-number state and the globals.
// The interpreter keeps one and fills it for each run.
struct KaloRunState {
    static constexpr int kDefaultDepthLimit = 4000;  // about 1 MB of machine stack

    KaloErrorSink errors;
    KaloOutput* output = nullptr;  // never null while a run goes on
    KaloInput* input = nullptr;    // null: reads as an exhausted stream
    std::function<bool()> cancelled;
    int depthLimit = kDefaultDepthLimit;
    size_t textBudget = 0;  // 0: none
    int64_t textBase = 0;   // the text bytes held when the run started
    KaloTranslation translation = KaloTranslation::kWhenRepeated;
    // Bumped whenever a variable's place can change (an erase, an insert into the globals), so
    // the places a run remembers are looked up again.
    uint64_t generation = 0;
    uint32_t random = 0;
    KaloGlobalScope globals{generation};

    bool running() const { return errors.running(); }
    bool cancelRequested() const { return cancelled && cancelled(); }
    bool textBudgeted() const { return textBudget != 0; }
    // True when `more` bytes of text would take the run past its text budget.
    bool overTextBudget(size_t more) const {
        return textBudget != 0 && KaloTextBytesHeld() - textBase + static_cast<int64_t>(more) >
                                      static_cast<int64_t>(textBudget);
    }
    // The budget as the report gives it.
    std::string textBudgetText() const {
        if (textBudget >= (size_t(1) << 20)) return std::to_string(textBudget >> 20) + " MB";
        return std::to_string(textBudget) + " bytes";
    }
    void seedRandom(uint32_t seed) { random = seed; }
    int nextRandom() {
        random = random * 22695477u + 1u;
        return static_cast<int>((random >> 16) & 32767u);
    }
};
