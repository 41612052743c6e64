#include "SshServer.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "RunProgram.h"

namespace {

bool MakeKey(const std::string& file) {
    return RunProgram(
               {"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "", "-f", file})
               .exitCode == 0;
}

}  // namespace

SshServer::SshServer() {
    namespace fs = std::filesystem;
    fs::create_directories(Root());
    fs::create_directories(SshFolder());
    const passwd* me = getpwuid(geteuid());
    user_ = me ? me->pw_name : "";
    const std::string hostKey = folder_ / "host_key";
    const std::string otherKey = folder_ / "other_key";
    const std::string userKey = SshFolder() + "/id_ed25519";
    if (!MakeKey(hostKey) || !MakeKey(otherKey) || !MakeKey(userKey)) {
        failure_ = "ssh-keygen failed (is openssh-client installed?)";
        return;
    }
    // "256 SHA256:… (ED25519)"
    const std::string listed =
        RunProgram({"/usr/bin/ssh-keygen", "-l", "-f", hostKey + ".pub"}).out;
    size_t from = listed.find("SHA256:");
    fingerprint_ = listed.substr(from, listed.find(' ', from) - from);
    port_ = UnusedPort();
    std::string other = ReadFileBytes(otherKey + ".pub");  // "ssh-ed25519 BASE64"
    while (!other.empty() && (other.back() == '\n' || other.back() == ' ')) other.pop_back();
    foreignLine_ = "[127.0.0.1]:" + std::to_string(port_) + " " + other + "\n";

    // As root, sshd insists on its privilege separation folder, which the system's service
    // would have made.
    if (geteuid() == 0) ::mkdir("/run/sshd", 0755);
    const std::string config = folder_ / "sshd_config";
    WriteFileBytes(
        config, "Port " + std::to_string(port_) + "\nListenAddress 127.0.0.1\nHostKey " + hostKey +
                    "\nPidFile none\nAuthorizedKeysFile " + userKey +
                    ".pub\nStrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                    "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
                    "Subsystem sftp internal-sftp -d " +
                    Root() + "\nForceCommand internal-sftp -d " + Root() + "\n");
    // sshd re-executes itself, so it must be named by its full path.
    const std::string log = folder_ / "sshd.log";
    if (!process_.StartListeningOn({"/usr/sbin/sshd", "-D", "-e", "-E", log, "-f", config}, port_,
                                   20000)) {
        failure_ = "sshd did not start: " + ReadFileBytes(log);
        port_ = 0;
    }
}
