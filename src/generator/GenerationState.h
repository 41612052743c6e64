#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>

#include "PictureScaling.h"

// Where the first failing script of a run stood, so that the author can be pointed at it.
struct ScriptErrorPlace {
    std::string templatePath;  // the template file as it was opened
    int line = 0;              // the line in that file; 0 when the report names none
    std::string message;       // the report's message, without its line end
    std::string record;  // what was being made: `item 3 "Tea"`, `category 10 "Mugs"`, or empty
};

// The sizes a record's pictures are written at; 0 by 0 for one that is not written or cannot
// be read.
struct PreparedPictureSizes {
    PictureSize regular, icon;
};

// How a generation run ended; the message is its final status line.
struct GenerationOutcome {
    enum class Result { Succeeded, Failed, Cancelled };
    Result result = Result::Failed;
    bool templateUnreadable =
        false;  // failed because the template's mxinfo.dat could not be opened
    std::string message;

    bool succeeded() const { return result == Result::Succeeded; }
};

// What a generation run shares across its stages. The script error record keeps the first
// failing script's code and template file name; the logo size is measured before the worker
// starts.
struct GenerationState {
    int scriptErrorCode = 0;  // a negative code stays for the rest of the run
    std::string scriptErrorLocation;
    ScriptErrorPlace scriptErrorPlace;
    std::time_t startTime = 0;
    int logoHeight = 0;
    int logoWidth = 0;
    // A page (template text and script output together) may not grow beyond this; a script
    // printing without end would otherwise exhaust memory.
    size_t pageSizeLimit = 256u << 20;
    // The texts of one script block may hold at most this much beyond the catalog's variables.
    size_t scriptTextBudget = size_t(1) << 30;
    // All pages together may not grow beyond 20 times the catalog's size (its `info` as written)
    // plus this allowance; the run works out outputLimit when it starts and counts outputWritten.
    size_t outputAllowance = size_t(1) << 30;
    size_t outputLimit = SIZE_MAX;
    size_t outputWritten = 0;
    // Measured before the first page, so scripts can print every picture's width and height.
    std::map<std::string, PreparedPictureSizes> categoryPictures, itemPictures;
    std::string lastChange;  // the day the catalog last changed, as YYYY-MM-DD
    // Items on one category page, from the package's first category line; 0: one page each.
    int32_t categoryPageSize = 0;
    // The package's fixed texts in the store's language (English -> translation), for PHRASE.
    std::map<std::string, std::string> phrases;
    // Threads that make pictures (0: one per core), and whether pictures of earlier runs are
    // taken from the catalog's cache.
    int jobs = 0;
    bool useCache = true;
    // Set when the run ends, before its final status line is shown.
    GenerationOutcome outcome;

    // Records one script's result; only the first failure of a run is kept.
    void recordScriptResult(int code, const std::string& templatePath,
                            const ScriptErrorPlace& place = {});
};

// A count of problems as the owner reads it: "1 problem", "2 problems".
std::string problemCount(size_t count);
