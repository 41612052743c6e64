#pragma once

#include "CliCommand.h"

class MXCatalog;
struct ActivityFlags;

// How `generate` runs: the pictures' threads (0: one per core), the picture cache, and whether
// the lines that say what is being worked on are printed.
struct TerminalGenerationOptions {
    int jobs = 0;
    bool useCache = true;
    bool verbose = false;
};

// One generation run of a loaded catalog with the terminal as its window: the template's
// warnings first, the status lines as they come (the final one on standard error after a
// failure), then on standard error what went wrong and where. `flags.Running` cancels the run.
// True when the run succeeded.
bool GenerateOnTerminal(const CliContext& context, MXCatalog& catalog, ActivityFlags& flags,
                        const TerminalGenerationOptions& options = {});

// Prints what a run would write, one line each, writing nothing; false (after the final line of
// a failed run on standard error) when the run would fail.
bool ListGenerationPlan(const CliContext& context, MXCatalog& catalog);
