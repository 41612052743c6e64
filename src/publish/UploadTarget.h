#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "FtpClient.h"
#include "PublishRecord.h"

class UploadHost;

// Where an upload sends the store: one remote folder on one server, reached by one protocol.
// The upload decides what to send, delete and record (the plan, the manifest last, resuming,
// the paths inside the folder); a target only carries out single steps. Names are paths
// relative to the folder ("FOLDER/NAME"), already checked to stay inside it. Every step answers
// false on failure and leaves the reason in ErrorText(); ConnectionLost() then tells whether a
// new connection may help.
class UploadTarget {
public:
    virtual ~UploadTarget() = default;

    // Logs in. On failure, FailureLine() is the status line that ends the upload.
    virtual bool Connect() = 0;
    virtual std::string FailureLine() const {
        return ErrorText().empty() ? "FTP ERROR: Upload Failed"
                                   : "FTP ERROR: Upload Failed- " + ErrorText();
    }
    // Enters the folder; with `make`, makes it first when it is missing. On failure,
    // FolderFailureLine() is the status line that ends the upload.
    virtual bool EnterFolder(bool make) = 0;
    virtual std::string FolderFailureLine() const { return FailureLine(); }
    // Makes a folder below the target folder before its first file, where the protocol has
    // folders; one that is already there counts as made.
    virtual bool MakeFolder(const std::string& name) = 0;
    // Replaces `name` with the local regular file as a whole.
    virtual bool Store(const std::string& localPath, const std::string& name,
                       const FtpProgress& progress) = 0;
    // Reads `name`; nothing when there is none or it is larger than `limit` (Oversized()).
    virtual bool Fetch(const std::string& name, std::optional<std::string>& bytes,
                       uint64_t limit) = 0;
    virtual bool Oversized() const = 0;
    // Deletes `name`; one already gone counts as deleted.
    virtual bool Delete(const std::string& name) = 0;
    virtual void Disconnect() = 0;

    virtual const std::string& ErrorText() const = 0;
    virtual bool ConnectionLost() const = 0;
    // Whom the publish record of this target is kept for.
    virtual PublishDestination Destination() const = 0;
    // After Connect: the server and how it is reached ("HOST over FTPS"), and the folder as the
    // owner knows it.
    virtual std::string ConnectionName() const = 0;
    virtual std::string FolderName() const = 0;
};

struct UploadPlan;
struct UploadOptions;

// The target `plan.host` names by its scheme: s3://, https:// or http:// (WebDAV), or an FTP
// server (ftp://, ftps://, sftp:// or none). `host` answers the target's questions.
std::unique_ptr<UploadTarget> MakeUploadTarget(const UploadPlan& plan, const MXCatalog& catalog,
                                               const UploadOptions& options, UploadHost& host);
