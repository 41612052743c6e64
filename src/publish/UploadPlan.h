#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class MXCatalog;

// How the connection is protected. A host without a scheme asks for TLS and falls back to plain
// FTP when the server does not offer it.
enum class FtpProtocol { TlsIfOffered, Ftp, Ftps, Sftp };

// The server to connect to: `FTPHost` is "[SCHEME://]HOST[:PORT]", HOST a name, an IPv4 address
// or a bracketed IPv6 address ("[v6]"); a bare IPv6 address has no port.
struct FtpEndpoint {
    FtpProtocol protocol = FtpProtocol::TlsIfOffered;
    std::string host;
    long port = 21;  // 22 for sftp://
};

// Splits `FTPHost` into protocol, host and port; false for an unknown scheme or a port that is
// not a number from 1 to 65535.
bool ParseFtpHost(const std::string& text, FtpEndpoint& endpoint);

// What an upload will do, decided from the catalog and the network state before any connection.
struct UploadPlan {
    // When not empty: the status line that ends the upload before it connects.
    std::string failure;
    std::string host;  // `FTPHost` as entered
    std::string username, password;
    std::string directory;     // entered, or made and then entered, as one unchanged text
    std::string outputFolder;  // the local source
};

// "0.0.0.0" as the local address means that there is no network connection. The password is
// the environment's MARLIX_PUBLISH_PASSWORD when set, else the keyring's when `PasswordStore`
// names it, else `FTPPassword`.
UploadPlan PlanUpload(const MXCatalog& catalog, const std::string& localAddress);

// One file to send: the local path and the name it takes in the remote directory.
struct UploadFile {
    std::string localPath, remoteName;
};

// What the output folder holds to send, in the order the system lists each folder: a folder's
// files in its place, named "FOLDER/NAME". Links are never followed (one could publish any file
// of the machine): they are listed apart, by the same names.
struct OutputListing {
    std::vector<UploadFile> files;
    std::vector<std::string> links;
};

// False when a folder cannot be listed.
bool ListOutput(const std::string& outputFolder, OutputListing& listing);

// A published file as the manifest records it. An empty `sha256` marks a local entry that could
// not be read: it never matches, so it is always sent (and its sending fails).
struct PublishedFile {
    std::string path;
    uint64_t size = 0;
    std::string sha256;  // lower-case hex
    bool operator==(const PublishedFile&) const = default;
};

// What the server holds, by path, as far as this program published it.
using PublishedFiles = std::map<std::string, PublishedFile>;

// The steps of one upload: the files to send, in the output's order, then the files to delete.
struct TransferPlan {
    std::vector<PublishedFile> send;
    std::vector<std::string> remove;  // in byte order
    size_t unchanged = 0;
    uint64_t bytes = 0;  // of the files to send
};

// Sends what is new or changed since `published` (everything with `everything`) and deletes
// what `published` lists and the output no longer holds; files never published stay.
TransferPlan PlanTransfer(const std::vector<PublishedFile>& output, const PublishedFiles& published,
                          bool everything);
