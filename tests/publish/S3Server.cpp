/*
 * Runs s3_front.py under python3 in front of the installed s3rver script, keeping the data folder
 * and the request log inside a temporary folder. Tests then read or empty that log, and steer the
 * front script by dropping answer and skew files into the data folder. A start problem is kept as
 * a message rather than thrown, so Running and StartFailure report it.
 */
#include "S3Server.h"

#include <filesystem>
#include <fstream>

#include "SourcePath.h"

S3Server::S3Server() {
    const std::string s3rver = SourcePath("build-tools/node_modules/s3rver/bin/s3rver.js");
    if (!std::filesystem::exists(s3rver)) {
        failure_ = "s3rver is not installed in build-tools/ (run scripts/setup.sh)";
        return;
    }
    // The data folder must exist before its path is handed to the front script.
    std::filesystem::create_directories(folder_ / "data");
    if (!process_.StartPrintingPort(
            {"/usr/bin/python3", SourcePath("tests/publish/s3_front.py"), s3rver, folder_ / "data",
             folder_ / "requests.log", "shop", "S3RVER", "S3RVER"},
            30000))
        failure_ = "the S3 service did not start (are python3-botocore and node installed?)";
}

std::vector<std::string> S3Server::Requests() const {
    std::vector<std::string> lines;
    std::ifstream in(folder_ / "requests.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void S3Server::ForgetRequests() {
    // Opening with trunc and closing at once leaves the log empty.
    std::ofstream(folder_ / "requests.log", std::ios::trunc);
}

void S3Server::SetAnswer(const std::string& answer) {
    if (answer.empty())
        std::filesystem::remove(folder_ / "data/answer");
    else
        std::ofstream(folder_ / "data/answer", std::ios::trunc) << answer;
}

void S3Server::SetClockSkew(int seconds) {
    std::ofstream(folder_ / "data/skew", std::ios::trunc) << seconds;
}
