#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerProcess.h"
#include "TempFolder.h"

// How the server behaves beyond plain FTP.
struct FtpServerOptions {
    bool tls = false;          // offers AUTH TLS, with a certificate signed by CaFile()
    bool expired = false;      // the certificate has expired
    bool tlsRequired = false;  // refuses to work without TLS
    std::string dropOn;        // the name whose STOR closes the connection instead, `drops` times
    int drops = 1;
    int diskFullAfter = -1;  // when not negative: answers 452 to every STOR after so many
    std::string readOnly;    // a folder of the root the user may list and read, not write
};

// A real FTP server (ftp_server.py on Debian's pyftpdlib) on 127.0.0.1 and a free port, serving a
// fresh folder to the user "shop" with the password "secret". Stopped and removed with the object.
class FtpServer {
public:
    explicit FtpServer(const FtpServerOptions& options = {});
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    bool Running() const { return process_.Port() > 0; }
    const std::string& StartFailure() const { return failure_; }
    // "127.0.0.1:PORT", as an `FTPHost` names it.
    std::string Host() const { return "127.0.0.1:" + std::to_string(process_.Port()); }
    // The folder the user "shop" logs in to.
    std::string Root() const { return folder_ / "root"; }
    // The certificate of the authority that signed the TLS server's certificate.
    std::string CaFile() const { return folder_ / "ca.pem"; }
    // Every command line received since the last ForgetCommands, in order.
    std::vector<std::string> Commands() const;
    void ForgetCommands();

private:
    TempFolder folder_;
    ServerProcess process_;
    std::string failure_;
};

// Test suites derived from this share one server, started before their first test.
class FtpServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new FtpServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server_->Running()) << server_->StartFailure();
        server_->ForgetCommands();
    }

    static FtpServer* server_;
};
