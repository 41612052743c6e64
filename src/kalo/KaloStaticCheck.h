#pragma once

#include <string>
#include <string_view>
#include <vector>

// A fault of a program that the walk raises only when it reaches it: the line (1 for the first
// line of the text) and the report's message, without its line end.
struct KaloStaticFault {
    int line = 0;
    std::string message;
};

// Looks at a program's tokens without running anything: every WHILE needs DO after its
// condition, every IF needs THEN, every FOR needs := and TO, and every "[" its "]". Runs are not
// affected; a program the lexer refuses gives no faults here (the lexer's report covers it).
std::vector<KaloStaticFault> kaloStaticFaults(std::string_view program);
