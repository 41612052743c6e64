/*
 * Runs the Python vendor server over a temporary copy of the fixtures and steers it through files.
 * requests.log collects the requested paths, and .modes under the served root lists paths and how
 * they misbehave.
 */
#include "VendorTestServer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "SourcePath.h"

// Copying the fixtures first lets tests overwrite served files without touching the source tree,
// and the log exists, empty, before the server starts.
VendorTestServer::VendorTestServer() {
    std::filesystem::copy(SourcePath("tests/vendorlink/www"), root(),
                          std::filesystem::copy_options::recursive);
    const std::string log = folder_ / "requests.log";
    WriteFileBytes(log, "");
    // The first line is the port; a server that does not start within 10 s fails the tests.
    if (!process_.StartPrintingPort(
            {"/usr/bin/python3", SourcePath("tests/vendorlink/vendor_server.py"), root(), log},
            10000))
        ADD_FAILURE() << "the vendor test server did not start";
}

std::vector<std::string> VendorTestServer::TakeRequests() {
    const std::string log = folder_ / "requests.log";
    std::istringstream lines(ReadFileBytes(log));
    // Truncating after reading means the next call returns only later requests.
    WriteFileBytes(log, "");
    std::vector<std::string> requests;
    for (std::string line; std::getline(lines, line);) requests.push_back(line);
    return requests;
}

void VendorTestServer::SetMode(const std::string& path, const std::string& mode) {
    const std::string modes = root() + "/.modes";
    // Appends, so several paths can misbehave at once.
    std::string lines = std::filesystem::exists(modes) ? ReadFileBytes(modes) : "";
    WriteFileBytes(modes, lines + path + " " + mode + "\n");
}

void VendorTestServer::ClearModes() {
    std::filesystem::remove(root() + "/.modes");
}

SilentServer::SilentServer() {
    socket_ = BindLoopback(port_);
    // A failed bind or listen only adds a failure; the destructor then skips close while socket_
    // is negative.
    if (socket_ < 0 || listen(socket_, 8) != 0) ADD_FAILURE() << "cannot listen on 127.0.0.1";
}

SilentServer::~SilentServer() {
    if (socket_ >= 0) close(socket_);
}
