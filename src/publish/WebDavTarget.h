#pragma once

#include "UploadTarget.h"

// True when an `FTPHost` names a WebDAV folder: "https://HOST/PATH/" (or "http://").
bool IsWebDavAddress(const std::string& host);

// A WebDAV folder as an upload's target: MKCOL, PUT, GET and DELETE below it, with the user
// name and password. Over http:// the password is sent only where the owner allowed it.
std::unique_ptr<UploadTarget> MakeWebDavTarget(const UploadPlan& plan, const MXCatalog& catalog,
                                               const UploadOptions& options, UploadHost& host);
