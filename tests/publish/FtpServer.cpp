/*
 * Starts the test FTP server as a python3 child process serving a folder inside its own temporary
 * folder, and reads back the command transcript the script is given. The constructor turns each
 * FtpServerOptions field into a command-line flag and records a start failure instead of throwing,
 * so callers check Running() and StartFailure(). Commands() and ForgetCommands() share
 * commands.log in that same folder.
 */
#include "FtpServer.h"

#include <filesystem>
#include <fstream>

#include "SourcePath.h"

namespace {
// Limit passed to StartPrintingPort for the script to print its port.
constexpr int kStartMilliseconds = 20000;
}

FtpServer::FtpServer(const FtpServerOptions& options) {
    // The served root must exist before the script is started on it.
    std::filesystem::create_directories(Root());
    const std::string transcript = folder_ / "commands.log";
    std::vector<std::string> args = {"/usr/bin/python3", SourcePath("tests/publish/ftp_server.py"),
                                     Root(), transcript};
    // --tls takes the temporary folder, where CaFile() looks for ca.pem.
    if (options.tls) args.insert(args.end(), {"--tls", folder_.path()});
    if (options.expired) args.push_back("--expired");
    if (options.tlsRequired) args.push_back("--tls-required");
    if (!options.dropOn.empty())
        args.insert(args.end(),
                    {"--drop-on", options.dropOn, "--drops", std::to_string(options.drops)});
    // -1 is the off value, so only 0 or more adds the flag.
    if (options.diskFullAfter >= 0)
        args.insert(args.end(), {"--disk-full-after", std::to_string(options.diskFullAfter)});
    if (!options.readOnly.empty()) args.insert(args.end(), {"--read-only", options.readOnly});
    // The server prints its port once it listens.
    if (!process_.StartPrintingPort(args, kStartMilliseconds))
        failure_ = "the FTP server did not start (is python3-pyftpdlib installed?)";
}

// A missing transcript gives an empty list, because getline fails at once on a stream that did not
// open.
std::vector<std::string> FtpServer::Commands() const {
    std::vector<std::string> lines;
    std::ifstream in(folder_ / "commands.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void FtpServer::ForgetCommands() {
    // Opening with trunc empties the transcript; the unnamed stream closes at the end of the
    // statement.
    std::ofstream(folder_ / "commands.log", std::ios::trunc);
}

FtpServer* FtpServerSuite::server_ = nullptr;
