#pragma once

#include <string>

// A generation run leaves this file in the output folder until it has succeeded, so that a
// half-made store (after a script error, a cancel or a crash) is never published.
inline constexpr char kUnfinishedMarker[] = ".marlix-unfinished";

// Writes the marker into the output folder; false when it cannot be written.
bool MarkOutputUnfinished(const std::string& outputFolder);
// Removes the marker; false when it is still there afterwards.
bool MarkOutputFinished(const std::string& outputFolder);
// True when the output folder holds the marker.
bool OutputUnfinished(const std::string& outputFolder);

// The status line that refuses to publish an unfinished output folder; empty when it may be
// published.
std::string UnfinishedOutputRefusal(const std::string& outputFolder);
