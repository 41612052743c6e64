#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "ScriptVariables.h"
#include "kalo/KaloInterpreter.h"

class DataFolderIndex;
class MXCatalog;
struct GenerationState;

// The prepared programs of a run's script blocks, by their text: a template's block is lexed and
// laid out once per run, however many pages (on however many threads) run it.
class PreparedScripts {
public:
    std::shared_ptr<const KaloProgram> program(const std::string& script);

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const KaloProgram>> programs_;
};

// Runs the KALO blocks of a run's pages. The catalog's variables are prepared once per run, at
// the first block, and shared read-only by every block; each block adds only the page's current
// category and item. Clearing the running flag stops a script that is running, and so does a
// page growing past the run's page size limit. KYBD reads nothing: no one types during a run.
class PageScripts {
public:
    // The catalog's picture addresses must be prepared before.
    // Several of them (one per thread) may share the run's prepared programs.
    PageScripts(const MXCatalog& catalog, const GenerationState& state, const DataFolderIndex& data,
                const std::atomic<bool>& running,
                std::shared_ptr<PreparedScripts> prepared = std::make_shared<PreparedScripts>());

    // Runs one block for the page of the given category and item; what it prints, and its
    // failure report, are appended to `page`. Returns 1 for a normal end (also when the run
    // was cancelled), or the negative error code. The page grows at most one byte past the
    // limit, which tells the caller it is too large.
    int run(const std::string& script, const std::string& categoryId, const std::string& itemId,
            std::string& page, const PagePosition& position = {});
    // The failure report of the last block (empty after a normal end).
    const std::string& lastReport() const { return report_; }
    const std::shared_ptr<PreparedScripts>& prepared() const { return prepared_; }

private:
    const MXCatalog& catalog_;
    const GenerationState& state_;
    const DataFolderIndex& data_;
    KaloInterpreter interpreter_;
    std::shared_ptr<PreparedScripts> prepared_;
    const std::string* page_ = nullptr;  // the page of the script that runs
    std::string report_;
    bool globalsReady_ = false;
};

// Reads a failure report ("Line N: message" between its banner and "Failure: Halting...") of a
// block that begins on `blockLine` of its template: the line in the template (the block's first
// line when the report names none) and the message without its line end.
void readScriptReport(const std::string& report, int blockLine, int& line, std::string& message);
