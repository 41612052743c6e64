/*
 * Works out where template packages and the help live: first the start-up folder, then the shipped
 * folder of an installed program. ShippedFolder finds that folder from the running executable's
 * path once and keeps the answer for the whole process. TemplateLibraries, FindTemplateFolder and
 * HelpPage each ask it and fall back to the start-up folder when it is empty.
 */
#include "StartupFolder.h"

#include <filesystem>

namespace fs = std::filesystem;

const std::string& ShippedFolder() {
    // Worked out on the first call only. The result is empty when /proc/self/exe cannot be read,
    // when the program's folder is not named "bin", or when share/marlix has no Templates folder.
    static const std::string folder = [] {
        std::error_code ec;
        const fs::path program = fs::read_symlink("/proc/self/exe", ec);
        if (ec || program.parent_path().filename() != "bin") return std::string();
        const fs::path shipped = program.parent_path().parent_path() / "share" / "marlix";
        return fs::is_directory(shipped / "Templates", ec) ? shipped.string() : std::string();
    }();
    return folder;
}

std::vector<std::string> TemplateLibraries(const std::string& startupFolder) {
    std::vector<std::string> libraries{TemplateLibraryPath(startupFolder)};
    if (ShippedFolder().empty()) return libraries;
    const std::string shipped = TemplateLibraryPath(ShippedFolder());
    std::error_code ec;
    // When either library is missing, equivalent reports an error and returns false, so the
    // shipped library is still listed. When both paths name one folder, it is listed once.
    if (!fs::equivalent(libraries.front(), shipped, ec)) libraries.push_back(shipped);
    return libraries;
}

std::string FindTemplateFolder(const std::string& startupFolder, const std::string& name) {
    std::error_code ec;
    for (const std::string& library : TemplateLibraries(startupFolder))
        if (fs::is_directory(library + "/" + name, ec)) return library + "/" + name;
    // No library holds the package, so the path in the start-up library is returned even though it
    // does not exist yet.
    return TemplateLibraryPath(startupFolder) + "/" + name;
}

std::string HelpPage(const std::string& startupFolder) {
    const std::string own = startupFolder + "/Help/index.html";
    std::error_code ec;
    if (ShippedFolder().empty() || fs::is_regular_file(own, ec)) return own;
    return ShippedFolder() + "/Help/index.html";
}

bool IsPlainFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}
