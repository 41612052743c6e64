/*
 * Formats a worker's run counts as one progress line.
 */
#include "GenerationHost.h"

std::string progressCounts(const WorkerChannel& c) {
    // Both totals at zero mean nothing is planned yet; pictures from the cache count as done.
    if (c.pagesTotal + c.picturesTotal == 0) return "";
    std::string counts = "pages " + std::to_string(c.pagesStarted) + "/" +
                         std::to_string(c.pagesTotal) + ", pictures " +
                         std::to_string(c.picturesMade + c.picturesCached) + "/" +
                         std::to_string(c.picturesTotal);
    if (c.picturesCached > 0)
        counts += " (" + std::to_string(c.picturesCached) + " from the cache)";
    return counts;
}
