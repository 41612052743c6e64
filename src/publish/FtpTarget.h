#pragma once

#include "UploadTarget.h"

// An FTP, FTPS or SFTP server's directory as an upload's target.
std::unique_ptr<UploadTarget> MakeFtpTarget(const UploadPlan& plan, const MXCatalog& catalog,
                                            const UploadOptions& options, UploadHost& host);
