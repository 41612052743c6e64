// The catalog folder on disk: `info`, `data/` (pictures) and `output/` (the generated store).

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "FileHelpers.h"
#include "InfoFile.h"
#include "MXCatalog.h"

namespace fs = std::filesystem;

namespace {

// Each entry of `folder` other than "." and ".." is handed to `action`; false when the folder
// cannot be listed.
template <class Action>
bool ForEachEntry(const std::string& folder, Action action) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") action(name);
    }
    return ::closedir(dir) == 0;
}

// Empties and removes one folder; a file that cannot be removed is skipped, and then the folder
// cannot be removed either.
bool RemoveFolderWithFiles(const std::string& folder) {
    if (!ForEachEntry(folder,
                      [&](const std::string& name) { ::unlink((folder + "/" + name).c_str()); }))
        return false;
    return ::rmdir(folder.c_str()) == 0;
}

bool MakeFolderIfMissing(const std::string& folder) {
    if (IsDirectory(folder)) return true;
    std::error_code ec;
    return fs::create_directory(folder, ec);
}

MXCatalog::InfoStamp StampOf(const std::string& folder, const std::string& bytes) {
    return {folder, bytes.size(), std::hash<std::string>()(bytes)};
}

}  // namespace

bool MXCatalog::Save(const StatusSink& status) {
    const std::string data = CatalogFolder + "/data";
    // Save As may name a folder the chooser has not made yet.
    if (!MakeFolderIfMissing(CatalogFolder) || !MakeFolderIfMissing(data)) return false;

    if (!PreviousFolder.empty() && !SameFolder(PreviousFolder, CatalogFolder) &&
        IsDirectory(PreviousFolder + "/data")) {
        // The pictures would land wherever a linked data/ leads, outside the new folder.
        struct stat info;
        if (::lstat(data.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return false;
        const std::string from = PreviousFolder + "/data";
        bool copied = true;
        bool listed = ForEachEntry(from, [&](const std::string& name) {
            const CopyResult result = CopyPlainFile(from + "/" + name, data + "/" + name, nullptr);
            if (result == CopyResult::Failed)
                copied = false;
            else if (status)
                status(result == CopyResult::Copied ? "Copied File: " + name
                                                    : SkippedFileLine(name, result));
        });
        if (!listed || !copied) return false;
    }

    if (!MakeFolderIfMissing(CatalogFolder + "/output")) return false;
    const std::string info = CatalogFolder + "/info", bytes = WriteInfo(*this);
    std::string previous;
    if (ReadWholeFile(info, previous) && previous != bytes &&
        !ReplaceFileAtomically(info + ".previous", previous, kOwnerOnlyFileMode))
        return false;
    if (!ReplaceFileAtomically(info, bytes, kOwnerOnlyFileMode)) return false;
    InfoOnDisk = StampOf(CatalogFolder, bytes);

    Saved = true;
    PreviousFolder = CatalogFolder;
    return true;
}

bool IsCatalogFolder(const std::string& folder) {
    return IsRegularFile(folder + "/info");
}

bool MXCatalog::Load(const std::string& /*startupFolder*/, std::string* error) {
    const std::string folder = CatalogFolder;
    InfoOnDisk = {};
    ResetDefaults();
    CatalogFolder = folder;

    auto fail = [&](const std::string& path, const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    if (!IsDirectory(folder)) return fail(folder, "no such catalog folder");
    for (const char* sub : {"/data", "/output"})
        if (!IsDirectory(folder + sub)) return fail(folder + sub, "the folder is missing");
    if (!IsCatalogFolder(folder)) return fail(folder + "/info", "the file is missing");
    std::string text;
    if (!ReadWholeFile(folder + "/info", text))
        return fail(folder + "/info", "the file cannot be read");

    std::string why;
    if (!ReadInfo(text, *this, &why)) {
        fail(folder + "/info", why);
        Categories.clear();
        Items.clear();
        ResetDefaults();
        return false;
    }
    RebuildLinks();
    Saved = true;
    InfoOnDisk = StampOf(folder, text);
    return true;
}

bool MXCatalog::ClearFolderContents() {
    for (const char* sub : {"/data", "/output"}) {
        const std::string folder = CatalogFolder + sub;
        struct stat info;
        if (::lstat(folder.c_str(), &info) != 0) continue;
        // A linked folder loses only its link: what it leads to is outside the catalog.
        if (S_ISLNK(info.st_mode) && ::unlink(folder.c_str()) != 0) return false;
        if (S_ISDIR(info.st_mode) && !RemoveFolderWithFiles(folder)) return false;
    }
    return true;
}

bool MXCatalog::InfoChangedOnDisk() const {
    if (InfoOnDisk.folder.empty() || !SameFolder(InfoOnDisk.folder, CatalogFolder)) return false;
    std::string bytes;
    // A removed `info` holds nothing that Save could overwrite.
    if (!ReadWholeFile(CatalogFolder + "/info", bytes)) return false;
    const InfoStamp now = StampOf(CatalogFolder, bytes);
    return now.size != InfoOnDisk.size || now.hash != InfoOnDisk.hash;
}
