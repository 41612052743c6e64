/*
 * Installs a template package from the vendor's web server into the template library under the
 * startup folder. Download checks the name and asks before replacing an existing package. It then
 * reads the template's index page for its file list, and FetchFiles fetches each listed file
 * through FetchFile into a hidden download folder beside the package. Install moves the files into
 * the package folder only after every one has arrived, so a failed fetch leaves the package as it
 * was. Time and size caps come from limits_, and questions, progress and result lines go through
 * host_.
 */
#include "TemplateDownload.h"

#include <filesystem>
#include <vector>

#include "HttpClient.h"
#include "TemplateIndex.h"
#include "VendorServer.h"
#include "catalog/StartupFolder.h"

namespace fs = std::filesystem;

namespace {

// Template names are used unchanged in the library; on the server a blank is written "%20".
std::string ServerName(const std::string& templateName) {
    std::string name;
    // Each blank becomes "%20" and every other byte is copied, so "Blue Sky" is requested as
    // "Blue%20Sky"; no other character is encoded.
    for (char c : templateName) name += c == ' ' ? std::string("%20") : std::string(1, c);
    return name;
}

// A file name fit for one status line.
std::string Printable(const std::string& name) {
    std::string shown = name;
    // Only bytes below 0x20 and DEL turn into '?', so a name holding a line feed still fits one
    // line; bytes from 0x80 up, as in UTF-8 letters, are kept.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return shown;
}

// The downloaded files take the place of the package's files (its sub-folders stay); a package
// that did not exist is the download folder itself, renamed.
bool Install(const std::string& downloaded, const std::string& folder, bool exists,
             std::string& reason) {
    std::error_code ec;
    // A new package needs no merge: one rename moves the whole download folder into place.
    if (!exists) {
        fs::rename(downloaded, folder, ec);
        if (ec) reason = "cannot install the package: " + ec.message();
        return !ec;
    }
    // Only the package's files are gathered for removal and its sub-folders stay, while every
    // entry of the download folder is moved in.
    std::vector<fs::path> old, arrived;
    // Both listings stop at the first error, and the check below turns it into a failure before
    // anything in the package has changed.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_directory(ec)) old.push_back(it->path());
    for (fs::directory_iterator it(downloaded, ec), end; !ec && it != end; it.increment(ec))
        arrived.push_back(it->path());
    if (ec) {
        reason = "cannot install the package: " + ec.message();
        return false;
    }
    // A sub-folder in a new file's place is found before anything of the package changes.
    for (const fs::path& file : arrived) {
        if (fs::is_directory(fs::path(folder) / file.filename(), ec)) {
            reason = "cannot install " + file.filename().string() + ": a folder has its name";
            return false;
        }
    }
    for (const fs::path& file : old) fs::remove(file, ec);  // a file left over is harmless
    // Errors of the removals stay in ec, but each rename overwrites ec, so only a failed rename
    // stops the install.
    for (const fs::path& file : arrived) {
        fs::rename(file, fs::path(folder) / file.filename(), ec);
        if (ec) {
            reason = "cannot install " + file.filename().string() + ": " + ec.message();
            return false;
        }
    }
    // By now every downloaded entry has been moved out, so this removes the emptied download
    // folder.
    fs::remove(downloaded, ec);
    return true;
}

}  // namespace

// host_ is held by reference, so the host must outlive this object.
TemplateDownload::TemplateDownload(TemplateDownloadHost& host, std::string startupFolder,
                                   std::string vendorServerUrl, const VendorLimits& limits)
    : host_(host),
      startupFolder_(std::move(startupFolder)),
      serverUrl_(std::move(vendorServerUrl)),
      limits_(limits) {}

DownloadOutcome TemplateDownload::Download(const std::string& templateName) {
    const std::string failed = "Template Download Failed: " + templateName;
    // The name comes from the vendor's list; one like ".." would empty a folder outside the
    // library.
    if (!IsPlainFolderName(templateName)) {
        host_.ShowStatus(failed);
        return DownloadOutcome::Failed;
    }
    const std::string library = TemplateLibraryPath(startupFolder_);
    const std::string folder = library + "/" + templateName;
    std::error_code ec;
    // Whether the package exists both decides the question below and selects Install's rename or
    // merge.
    const bool exists = fs::exists(folder, ec);
    // Cancel returns Declined without a status line and before any request reaches the server.
    if (exists &&
        !host_.AskOkCancel("Template Exists",
                           templateName + "\nYou already have a version of this template.\n" +
                               "Do you want to PERMANANTLY overwrite it?\n" +
                               "(This operation is irreversible)"))
        return DownloadOutcome::Declined;
    // Shows the failure with its reason in parentheses, such as "Template Download Failed: Modern
    // (index page: ...)", and yields Failed for the caller to return.
    auto fail = [&](const std::string& reason) {
        host_.ShowStatus(failed + " (" + reason + ")");
        return DownloadOutcome::Failed;
    };

    // The folder URL with its trailing slash serves as the index page and as the base to which
    // each file name is appended.
    const std::string base = serverUrl_ + kTemplatesPath + ServerName(templateName) + "/";
    const HttpLimits pageLimits{limits_.templateSilenceMs, limits_.pageDeadlineMs,
                                limits_.pageBytes};
    std::string page, reason;
    std::vector<std::string> fileNames;
    if (!HttpClient(pageLimits).GetText(base, page, &reason)) return fail("index page: " + reason);
    if (!ReadTemplateIndex(page, fileNames)) return fail("index page without a file list");

    // Hidden beside the package; a leftover of a download that was cut off goes first.
    const std::string downloading = library + "/." + templateName + ".download";
    // For "Modern" this is library/.Modern.download each time; create_directories returns false
    // when the folder already exists, so without this removal a leftover would block the download
    // as FolderUnavailable.
    fs::remove_all(downloading, ec);
    if (!fs::create_directories(downloading, ec)) return DownloadOutcome::FolderUnavailable;
    // Install runs only when every file has arrived; if either step fails, the download folder is
    // removed and the reason shown.
    if (!FetchFiles(templateName, base, fileNames, downloading, reason) ||
        !Install(downloading, folder, exists, reason)) {
        fs::remove_all(downloading, ec);
        return fail(reason);
    }
    host_.ShowStatus("Retrieved new template: " + templateName);
    return DownloadOutcome::Retrieved;
}

bool TemplateDownload::FetchFiles(const std::string& templateName, const std::string& base,
                                  const std::vector<std::string>& fileNames,
                                  const std::string& into, std::string& reason) {
    // Bytes fetched so far for the package, which shrink the allowance of later files.
    int64_t total = 0;
    for (const std::string& name : fileNames) {
        // A link may only name a file inside the package folder.
        if (!IsSafeTemplateFileName(name)) {
            host_.ShowStatus("Skipped unsafe file name in " + templateName + ": " +
                             Printable(name));
            // An unsafe name only skips that file; the rest of the package is still fetched.
            continue;
        }
        // With 100 MiB per package and 20 MiB per file, after 85 MiB have arrived left is 15 MiB,
        // so this file is capped at 15 MiB and an oversized one is reported against the package
        // size.
        const int64_t left = limits_.packageBytes - total;
        const bool packageBound = left < limits_.fileBytes;
        const std::string path = into + "/" + name;
        bool tooLarge = false;
        if (!FetchFile(base + name, path, packageBound ? left : limits_.fileBytes, reason,
                       tooLarge)) {
            // Any other failure, including a file over its own cap, is reported with the file's
            // name, as "logo.gif: " followed by the client's reason.
            reason = tooLarge && packageBound
                         ? "the template is larger than " + SizeText(limits_.packageBytes)
                         : name + ": " + reason;
            return false;
        }
        std::error_code ec;
        // The size on disk, not an advertised length, counts against the package cap.
        total += static_cast<int64_t>(fs::file_size(path, ec));
    }
    return true;
}

bool TemplateDownload::FetchFile(const std::string& url, const std::string& path, int64_t maxBytes,
                                 std::string& reason, bool& tooLarge) {
    // The last percent shown; the bar starts at 0 before any byte arrives.
    int shown = 0;
    HttpFailure failure = HttpFailure::None;
    host_.ShowProgress(shown);
    const bool ok = HttpClient({limits_.templateSilenceMs, limits_.fileDeadlineMs, maxBytes})
                        .GetFile(
                            url, path,
                            [&](std::int64_t received, std::int64_t total) {
                                // Without a known length there is no percentage, so the bar stays
                                // where it was.
                                if (total <= 0) return true;
                                // 5,000 of 20,000 bytes gives 25; the bar is redrawn only when the
                                // whole percent changes.
                                int percent = static_cast<int>(received * 100 / total);
                                if (percent != shown) host_.ShowProgress(shown = percent);
                                return true;
                            },
                            &reason, {}, &failure);
    tooLarge = failure == HttpFailure::TooLarge;
    // The bar is hidden whether the fetch succeeded or failed.
    host_.HideProgress();
    return ok;
}
