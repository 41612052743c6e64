#pragma once

#include "CliCommand.h"

class MXCatalog;
struct ActivityFlags;

// One generation run of a loaded catalog with the terminal as its window: the template's
// warnings first, the status lines as they come (the final one on standard error after a
// failure), then on standard error what went wrong and where. `flags.Running` cancels the run.
// True when the run succeeded.
bool GenerateOnTerminal(const CliContext& context, MXCatalog& catalog, ActivityFlags& flags);
