#pragma once

#include <string>

#include "ServerProcess.h"
#include "TempFolder.h"

// A real OpenSSH server (Debian's sshd) on 127.0.0.1 and a free port, with a private
// configuration, host key and user key, offering only SFTP, with Root() as the home folder.
// The user is the one running the tests, who logs in with the key in SshFolder(). Stopped and
// removed with the object.
class SshServer {
public:
    SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    bool Running() const { return port_ > 0; }
    const std::string& StartFailure() const { return failure_; }
    // "sftp://127.0.0.1:PORT", as an `FTPHost` names it.
    std::string Host() const { return "sftp://127.0.0.1:" + std::to_string(port_); }
    int Port() const { return port_; }
    std::string Root() const { return folder_ / "root"; }
    // The client's ~/.ssh: its key (id_ed25519) and, once a key is accepted, known_hosts.
    std::string SshFolder() const { return folder_ / "client/.ssh"; }
    std::string User() const { return user_; }
    // The host key's fingerprint, "SHA256:…".
    std::string Fingerprint() const { return fingerprint_; }
    // The known_hosts line for another host key under this server's name.
    std::string ForeignKnownHostsLine() const { return foreignLine_; }

private:
    TempFolder folder_;
    ServerProcess process_;
    int port_ = 0;
    std::string user_, fingerprint_, foreignLine_, failure_;
};
