#pragma once

#include <optional>
#include <string>

#include "UploadPlan.h"

// The server a manifest describes: one per protocol family (FTP with or without TLS, or SFTP),
// host, port, directory and user.
struct PublishDestination {
    bool sftp = false;
    std::string host;
    long port = 21;
    std::string directory, user;
};

// The name of the manifest's copy in the remote directory, sent last by every upload.
extern const char* const kServerManifestName;

// The server's copy of a manifest: a format line and one line per file, in path order.
std::string ServerManifestText(const PublishedFiles& files);
// Reads the file lines of a manifest (local or server copy); false when it is not one.
bool ReadManifestFiles(const std::string& text, PublishedFiles& files);

// Size and SHA-256 of a local regular file; an entry without a digest when it cannot be read.
PublishedFile DescribeFile(const std::string& localPath, const std::string& path);

// What this catalog has published to one destination, kept in the catalog folder under
// "published/": the manifest of the last complete upload and a journal of the steps of the
// upload in progress (or of one that was interrupted), so that the next upload resumes.
class PublishRecord {
public:
    PublishRecord(const std::string& catalogFolder, const PublishDestination& destination);
    ~PublishRecord();
    PublishRecord(const PublishRecord&) = delete;
    PublishRecord& operator=(const PublishRecord&) = delete;

    // Reads the manifest and the journal; a missing one is empty. False when one exists but
    // cannot be read. A record that is not one, or names a path outside the remote directory,
    // is Damaged() and taken as empty.
    bool Load();
    bool Damaged() const { return damaged_; }
    // How many bytes of the server's copy are worth reading: twice the copy this record expects,
    // and 1 MB; a larger one cannot be it.
    size_t ServerCopyLimit() const;
    // True when the server's copy (nothing when it has none) is the one this record expects, so
    // that an upload can send only what changed.
    bool MatchesServer(const std::optional<std::string>& serverCopy) const;
    // The files on the server as far as this program knows: the manifest with the journal's
    // steps applied.
    const PublishedFiles& Files() const { return files_; }

    // Opens the journal for an upload that starts against `serverCopy`.
    bool Begin(const std::optional<std::string>& serverCopy);
    bool RecordSent(const PublishedFile& file);
    bool RecordDeleted(const std::string& path);
    // Makes Files() the manifest: written beside the old one, flushed, renamed over it; the
    // journal is then removed.
    bool Commit();

    const std::string& ManifestPath() const { return manifest_; }
    const std::string& Error() const { return error_; }

private:
    bool Append(const std::string& line);

    PublishDestination destination_;
    std::string folder_, manifest_, journal_;
    PublishedFiles recorded_;  // the manifest alone
    PublishedFiles files_;     // the manifest and the journal
    std::string base_;         // the server copy the journal's steps were made against
    int journalFd_ = -1;
    bool damaged_ = false;
    std::string error_;
};
