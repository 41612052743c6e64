#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VendorServer.h"

// What a template download needs from the window that runs it: the overwrite question, the
// progress bar and the status line. The desktop program answers with its notes window, the
// command line with the terminal, tests with scripts.
class TemplateDownloadHost {
public:
    virtual ~TemplateDownloadHost() = default;
    // A question box with OK and Cancel; true on OK.
    virtual bool AskOkCancel(const std::string& caption, const std::string& text) = 0;
    // Shows the progress bar at `percent` (0 to 100) of the file being fetched.
    virtual void ShowProgress(int percent) = 0;
    virtual void HideProgress() = 0;
    virtual void ShowStatus(const std::string& text) = 0;
};

enum class DownloadOutcome {
    Retrieved,          // "Retrieved new template: " was shown
    Failed,             // "Template Download Failed: " was shown, with the reason
    Declined,           // the user kept the existing package
    FolderUnavailable,  // the download folder could not be created; nothing was shown
};

// Installs templates from the vendor's web server into the template library. A template is the
// folder "/marlix/Templates/" + name on the server; its index page lists the files to fetch.
// They are fetched into a download folder beside the package, and only when every one has
// arrived do they take the place of the package's files, so a failed download leaves the
// installed package as it was. One download at a time, within the VendorLimits.
class TemplateDownload {
public:
    TemplateDownload(TemplateDownloadHost& host, std::string startupFolder,
                     std::string vendorServerUrl, const VendorLimits& limits = {});

    // The Download command for the selected template name. Asks before replacing an existing
    // package, whose files (not sub-folders) give way to the new ones.
    DownloadOutcome Download(const std::string& templateName);

private:
    // Fetches every listed file into `into`; false with the reason when one does not arrive.
    bool FetchFiles(const std::string& templateName, const std::string& base,
                    const std::vector<std::string>& fileNames, const std::string& into,
                    std::string& reason);
    bool FetchFile(const std::string& url, const std::string& path, int64_t maxBytes,
                   std::string& reason, bool& tooLarge);

    TemplateDownloadHost& host_;
    std::string startupFolder_;
    std::string serverUrl_;
    VendorLimits limits_;
};
