/*
 * Makes the per-user data folder under XDG_DATA_HOME or HOME and creates its Templates and
 * Catalogs subfolders. On the first start it also copies the shipped sample catalog in. It returns
 * the folder path, or empty with a message in `error`.
 */
#include "UserFolder.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

fs::path UserDataFolder() {
    // A relative or empty XDG_DATA_HOME is ignored and HOME is used instead.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data) / "marlix";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "") / ".local/share/marlix";
}

}  // namespace

std::string PrepareUserFolder(const std::string& shippedFolder, std::string* error) {
    const fs::path folder = UserDataFolder();
    std::error_code ec;
    // Checked before the subfolders are made, since after that the folder always exists.
    const bool firstStart = !fs::exists(folder, ec);
    for (const char* sub : {"Templates", "Catalogs"}) {
        // create_directories returns false for folders that already exist without setting ec, so
        // only a false with an error fails.
        if (!fs::create_directories(folder / sub, ec) && ec) {
            *error = (folder / sub).string() + ": " + ec.message();
            return {};
        }
    }
    const fs::path sample = fs::path(shippedFolder) / "Catalogs/Sample";
    if (firstStart && fs::is_directory(sample, ec)) {
        // The copy is the user's to change; a failed copy leaves the program usable without it.
        fs::copy(sample, folder / "Catalogs/Sample", fs::copy_options::recursive, ec);
    }
    return folder.string();
}
