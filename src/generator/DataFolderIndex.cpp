#include "DataFolderIndex.h"

#include <filesystem>

DataFolderIndex::DataFolderIndex(const std::string& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        // A link is no picture of the catalog: it could lead to any file of the machine.
        if (it->symlink_status(ec).type() == std::filesystem::file_type::regular)
            names_.insert(it->path().filename().string());
    }
}
