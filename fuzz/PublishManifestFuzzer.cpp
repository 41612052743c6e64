// Feeds arbitrary bytes to the reader of publish manifests (the server's copy and the local
// record). Whatever it accepts names only paths inside the remote folder: no ".." segment, no
// leading "/" and no "\", so a tampered manifest can never make an upload delete elsewhere.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "publish/PublishRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PublishedFiles files;
    if (!ReadManifestFiles(std::string(reinterpret_cast<const char*>(data), size), files)) return 0;
    for (const auto& [path, file] : files) {
        if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos)
            std::abort();
        const std::string segments = "/" + path + "/";
        if (segments.find("/../") != std::string::npos) std::abort();
    }
    return 0;
}
