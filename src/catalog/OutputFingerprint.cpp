/*
 * Fingerprints what a generated store is built from: its settings and content, the top-level files
 * in its data folder, and the template package's files. RecordOutputFingerprint writes a
 * three-line record (format, absolute package path, fingerprint) into the output folder.
 * OutputCurrent reads that record back and recomputes the fingerprint with the package path it
 * names. OutputNeedsGeneration also treats an unfinished build as out of date.
 */
#include "OutputFingerprint.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "ContentHash.h"
#include "FileHelpers.h"
#include "InfoFile.h"
#include "MXCatalog.h"
#include "UnfinishedBuild.h"

namespace fs = std::filesystem;

namespace {

// The first line of the record: a record with any other first line never counts as current.
const char kFormat[] = "marlix-generated 1";

// The regular files below `folder` (links left out, as generation leaves them), as paths relative
// to it in byte order; only the top level with `flat`.
std::vector<std::string> PlainFiles(const std::string& folder, bool flat) {
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code overloads do not throw. A missing or unreadable folder gives no files, and
    // the listing stops at the first error.
    fs::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // With `flat` no subfolder is entered, so only the top level is listed.
        if (flat) it.disable_recursion_pending();
        // symlink_status does not follow links, so a link is never taken for a regular file.
        const fs::file_status status = it->symlink_status(ec);
        if (!ec && fs::is_regular_file(status))
            files.push_back(it->path().lexically_relative(folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void AddFiles(Sha256& sum, const char* part, const std::string& folder, bool flat) {
    for (const std::string& name : PlainFiles(folder, flat)) {
        uint64_t size = 0;
        // The line records size 0 and "unreadable" unless HashPlainFile sets these values.
        std::string digest = "unreadable";
        HashPlainFile(folder + "/" + name, size, digest);
        // The NUL separators keep the fields apart, so name "a" with size 12 and name "a1" with
        // size 2 give different lines.
        sum.Add(std::string(part) + '\0' + name + '\0' + std::to_string(size) + '\0' + digest +
                '\n');
    }
}

}  // namespace

std::string OutputFingerprint(const MXCatalog& catalog, const std::string& packageFolder) {
    // The server, login and S3 settings are cleared in this copy, so changing them leaves the
    // fingerprint as it was.
    MXCatalog content = catalog;
    content.FTPHost.clear();
    content.FTPDirectory.clear();
    content.FTPUsername.clear();
    content.FTPPassword.clear();
    content.AllowPlain.clear();
    content.S3Endpoint.clear();
    content.S3Region.clear();
    content.PasswordStore.clear();
    Sha256 sum;
    sum.Add("catalog " + Sha256Hex(WriteInfo(content)) + "\n");
    AddFiles(sum, "data", catalog.CatalogFolder + "/data", true);
    // An empty package path adds no template lines.
    if (!packageFolder.empty()) AddFiles(sum, "template", packageFolder, false);
    return sum.HexDigest();
}

bool RecordOutputFingerprint(const std::string& outputFolder, const std::string& fingerprint,
                             const std::string& packageFolder) {
    // The package is found again by this path whatever folder an upload starts in.
    std::error_code ec;
    const std::string package =
        packageFolder.empty() ? "" : fs::absolute(packageFolder, ec).string();
    return ReplaceFileAtomically(
        outputFolder + "/" + kFingerprintName,
        std::string(kFormat) + "\npackage " + package + "\nfingerprint " + fingerprint + "\n");
}

bool OutputCurrent(const MXCatalog& catalog) {
    const std::string path = catalog.CatalogFolder + "/output/" + kFingerprintName;
    std::string text;
    // A missing or unreadable record means the output is not current.
    if (!IsPlainFile(path) || !ReadWholeFile(path, text)) return false;
    std::istringstream in(text);
    std::string format, package, fingerprint;
    if (!std::getline(in, format) || format != kFormat || !std::getline(in, package) ||
        package.rfind("package ", 0) != 0 || !std::getline(in, fingerprint) ||
        fingerprint.rfind("fingerprint ", 0) != 0)
        return false;
    // 12 and 8 are the lengths of "fingerprint " and "package ". A change to the recorded template
    // package on disk therefore also shows.
    return fingerprint.substr(12) == OutputFingerprint(catalog, package.substr(8));
}

bool OutputNeedsGeneration(const MXCatalog& catalog) {
    // An unfinished build needs generation even when its fingerprint matches.
    return OutputUnfinished(catalog.CatalogFolder + "/output") || !OutputCurrent(catalog);
}
