#pragma once

#include <string>
#include <utility>
#include <vector>

#include "UploadTarget.h"

// True when an `FTPHost` names an S3 bucket: "s3://BUCKET/PREFIX".
bool IsS3Address(const std::string& host);

// The objects below PREFIX in an S3-compatible bucket as an upload's target; requests are signed
// with AWS Signature Version 4 for `S3Region`, sent to `S3Endpoint` in path style (or to the AWS
// endpoint of the region, in virtual-host style).
std::unique_ptr<UploadTarget> MakeS3Target(const UploadPlan& plan, const MXCatalog& catalog,
                                           const UploadOptions& options);

// The Cache-Control an object of the store is written with: pages, data scripts and the
// manifest change with every price and are kept briefly; pictures and style sheets for a day.
std::string CacheControlOf(const std::string& path);

// One request's AWS Signature Version 4 over the canonical request: "METHOD", the URI-encoded
// path, the canonical query (pairs already encoded, in any order), the headers to sign (name in
// lower case, value) and the body's SHA-256 in hex. Returns the Authorization header's value.
struct S3Signing {
    std::string accessKey, secret, region;
    std::string amzDate;  // "YYYYMMDDTHHMMSSZ"
};
std::string S3Authorization(const S3Signing& signing, const std::string& method,
                            const std::string& path,
                            std::vector<std::pair<std::string, std::string>> query,
                            std::vector<std::pair<std::string, std::string>> headers,
                            const std::string& payloadHash);
