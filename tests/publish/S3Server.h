#pragma once

#include <string>
#include <vector>

#include "ServerProcess.h"
#include "TempFolder.h"

// An S3 service on 127.0.0.1 and a free port: npm's s3rver behind s3_front.py, which refuses
// any request whose AWS Signature Version 4 (by botocore), x-amz-content-sha256 or clock is
// wrong. Holds the bucket "shop"; the access key is "S3RVER", the secret "S3RVER".
class S3Server {
public:
    S3Server();
    S3Server(const S3Server&) = delete;
    S3Server& operator=(const S3Server&) = delete;

    bool Running() const { return process_.Port() > 0; }
    const std::string& StartFailure() const { return failure_; }
    // "http://127.0.0.1:PORT", as `S3Endpoint` names it.
    std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(process_.Port()); }
    // Every request passed on since the last ForgetRequests: "METHOD PATH[?QUERY]", and for a
    // PUT " CONTENT-TYPE|CACHE-CONTROL".
    std::vector<std::string> Requests() const;
    void ForgetRequests();
    // Moves the service's clock by `seconds`.
    void SetClockSkew(int seconds);
    // Answers as a server that is no S3 service: "html" a web page to every request,
    // "redirect URL" a move to URL; empty: as the service.
    void SetAnswer(const std::string& answer);

private:
    TempFolder folder_;
    ServerProcess process_;
    std::string failure_;
};
