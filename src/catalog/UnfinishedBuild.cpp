#include "UnfinishedBuild.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
std::string MarkerPath(const std::string& outputFolder) {
    return outputFolder + "/" + kUnfinishedMarker;
}
}  // namespace

bool MarkOutputUnfinished(const std::string& outputFolder) {
    // O_NOFOLLOW: a link planted under the marker's name is not followed.
    const int fd =
        ::open(MarkerPath(outputFolder).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    return ::close(fd) == 0;
}

bool MarkOutputFinished(const std::string& outputFolder) {
    return ::unlink(MarkerPath(outputFolder).c_str()) == 0 || errno == ENOENT;
}

bool OutputUnfinished(const std::string& outputFolder) {
    // A marker that cannot be looked at counts as present: publishing waits for a clean run.
    struct stat info {};
    return ::lstat(MarkerPath(outputFolder).c_str(), &info) == 0 || errno != ENOENT;
}

std::string UnfinishedOutputRefusal(const std::string& outputFolder) {
    if (!OutputUnfinished(outputFolder)) return {};
    return "Upload Refused: The last generation did not finish. Generate the store again, then "
           "upload it.";
}
