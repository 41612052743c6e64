// kalo_bench FILE: runs one KALO program with its output on standard output. It is a process of
// its own so that bench/kalo/run.sh times it exactly as it times Lua, start-up included.

#include <cstdio>

#include "kalo/KaloInterpreter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kalo_bench FILE\n");
        return 64;
    }
    KaloInterpreter interpreter;
    KaloFileOutput out(stdout);
    int status = interpreter.runProgram(KaloProgramSource::file(argv[1]), {nullptr, &out, &out});
    return status == KaloStatus::kEnded ? 0 : 1;
}
