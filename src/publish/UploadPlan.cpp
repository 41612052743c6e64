/*
 * Turns the catalog's server settings into an upload plan and the output folder into a list of
 * files, then compares that list with what was published before. ParseFtpHost splits a host text
 * into protocol, host and port. PlanUpload picks the password source and the first reason the
 * upload cannot start. ListOutput walks the output folder without following links. PlanTransfer
 * sets the files to send against the published manifest and lists the paths to delete.
 */
#include "UploadPlan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "Keyring.h"
#include "S3Target.h"
#include "WebDavTarget.h"
#include "catalog/MXCatalog.h"

bool ParseFtpHost(const std::string& entered, FtpEndpoint& endpoint) {
    static const struct {
        const char* prefix;
        FtpProtocol protocol;
        long port;
    } kSchemes[] = {
        {"ftp://", FtpProtocol::Ftp, 21},
        {"ftps://", FtpProtocol::Ftps, 21},
        {"sftp://", FtpProtocol::Sftp, 22},
    };
    std::string text = entered;
    endpoint.protocol = FtpProtocol::TlsIfOffered;
    endpoint.port = 21;
    if (size_t end = text.find("://"); end != std::string::npos) {
        // Schemes ignore case, as in any address bar.
        std::string scheme = text.substr(0, end + 3);
        for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto known = std::find_if(std::begin(kSchemes), std::end(kSchemes),
                                  [&](const auto& s) { return scheme == s.prefix; });
        // An unknown scheme leaves the whole text in host, and the function returns false.
        if (known == std::end(kSchemes)) {
            endpoint.host = text;
            return false;
        }
        endpoint.protocol = known->protocol;
        endpoint.port = known->port;
        text.erase(0, end + 3);
        // "sftp://host/" as pasted from a browser: the slash names no folder.
        if (!text.empty() && text.back() == '/') text.pop_back();
    }
    // A colon names a port only after a bracketed address or in a host without other colons,
    // so that a bare IPv6 address stays whole.
    size_t colon = text.rfind(':');
    // "::1" has colons at indexes 0 and 1, so the last colon is not the first one and no port is
    // taken. "[::1]:2121" has a ']' just before its last colon, so the port is 2121. An empty text
    // never reaches text[0], because colon is npos.
    bool hasPort = colon != std::string::npos &&
                   (text[0] == '[' ? colon > 0 && text[colon - 1] == ']' : text.find(':') == colon);
    endpoint.host = hasPort ? text.substr(0, colon) : text;
    if (!hasPort) return true;
    const std::string digits = text.substr(colon + 1);
    // More than five digits is refused before stol, so a long number cannot overflow. "99999"
    // passes this test and fails the range check below.
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    endpoint.port = std::stol(digits);
    return endpoint.port >= 1 && endpoint.port <= 65535;
}

UploadPlan PlanUpload(const MXCatalog& catalog, const std::string& localAddress) {
    UploadPlan plan;
    // Scripts and CI give the password in the environment, so that it is in no file.
    const char* given = std::getenv("MARLIX_PUBLISH_PASSWORD");
    StoredPassword stored;
    // An empty environment variable counts as unset. The stored password is read only when the
    // host and the user name are both set.
    if (given && *given)
        stored.password = given;
    else if (!catalog.FTPHost.empty() && !catalog.FTPUsername.empty())
        stored = ReadStoredPassword(catalog);
    plan.password = stored.password;
    // Only the first failure that applies is kept: no network, then a password-store failure, then
    // missing settings, then a directory given with an S3 or WebDAV address. The plan's other
    // fields are filled in either way.
    if (localAddress == "0.0.0.0") {
        plan.failure = "Upload Failed: You must be connected to the Internet.";
    } else if (!stored.failure.empty()) {
        plan.failure = stored.failure;
    } else if (catalog.FTPHost.empty() || catalog.FTPUsername.empty() || plan.password.empty()) {
        plan.failure =
            "Upload Failed: You must enter all FTP host information to upload your catalog.";
    } else if ((IsS3Address(catalog.FTPHost) || IsWebDavAddress(catalog.FTPHost)) &&
               !catalog.FTPDirectory.empty()) {
        plan.failure =
            "Upload Failed: With an s3://, https:// or http:// server address the folder is the "
            "address's path; leave the FTP directory empty.";
    }
    plan.host = catalog.FTPHost;
    plan.username = catalog.FTPUsername;
    plan.directory = catalog.FTPDirectory;
    plan.outputFolder = catalog.CatalogFolder + "/output";
    return plan;
}

namespace {

bool ListFolder(const std::string& folder, const std::string& prefix, OutputListing& listing) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    if (::closedir(dir) != 0) return false;
    for (const std::string& name : names) {
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        struct stat info;
        // lstat does not follow a link, so a link to a folder is listed as a link and never
        // entered. An entry whose lstat fails falls through to the files.
        const bool known = ::lstat(path.c_str(), &info) == 0;
        if (known && S_ISLNK(info.st_mode)) {
            listing.links.push_back(prefix + name);
        } else if (known && S_ISDIR(info.st_mode)) {
            // One subfolder that cannot be listed fails the whole listing, and `listing` keeps
            // what was gathered up to that point.
            if (!ListFolder(path, prefix + name + "/", listing)) return false;
        } else {
            // Anything else is tried, and what is not a regular file then fails to send.
            listing.files.push_back({path, prefix + name});
        }
    }
    return true;
}

}  // namespace

bool ListOutput(const std::string& outputFolder, OutputListing& listing) {
    // Cleared so that names from an earlier call are not mixed in.
    listing = {};
    return ListFolder(outputFolder, "", listing);
}

TransferPlan PlanTransfer(const std::vector<PublishedFile>& output, const PublishedFiles& published,
                          bool everything) {
    TransferPlan plan;
    std::set<std::string> present;
    for (const PublishedFile& file : output) {
        present.insert(file.path);
        auto before = published.find(file.path);
        // Output {a unchanged, b changed} against published {a, b, c} sends b (its size counted in
        // bytes), counts a as unchanged and deletes c below.
        if (everything || file.sha256.empty() || before == published.end() ||
            before->second != file) {
            plan.send.push_back(file);
            plan.bytes += file.size;
        } else {
            ++plan.unchanged;
        }
    }
    // The map gives the deletions in path order. A published path stays unless the output lacks
    // it, and server files the manifest never listed are never deleted.
    for (const auto& [path, file] : published)
        if (!present.count(path)) plan.remove.push_back(path);
    return plan;
}
