#pragma once

#include <string>

// The one way tests find their data: paths below the source tree, fixed when the tests are
// built, so a test binary runs the same from ctest, from a shell or from any folder.
inline std::string SourceRoot() {
    return MARLIX_SOURCE_ROOT;
}

inline std::string SourcePath(const std::string& relative) {
    return SourceRoot() + "/" + relative;
}
