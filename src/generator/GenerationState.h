#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <string>

#include "PictureScaling.h"

// The sizes a record's pictures are written at; 0 by 0 for one that is not written or cannot
// be read.
struct PreparedPictureSizes {
    PictureSize regular, icon;
};

// What a generation run shares across its stages. The script error record keeps the first
// failing script's code and template file name; the logo size is measured before the worker
// starts.
struct GenerationState {
    int scriptErrorCode = 0;  // a negative code stays for the rest of the run
    std::string scriptErrorLocation;
    std::time_t startTime = 0;
    int logoHeight = 0;
    int logoWidth = 0;
    // Measured before the first page, so scripts can print every picture's width and height.
    std::map<std::string, PreparedPictureSizes> categoryPictures, itemPictures;
    std::string lastChange;  // the day the catalog last changed, as YYYY-MM-DD

    // Records one script's result; only the first failure of a run is kept.
    void recordScriptResult(int code, const std::string& templatePath);
};
