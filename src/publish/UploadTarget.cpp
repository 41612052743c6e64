#include "UploadTarget.h"

#include "FtpTarget.h"
#include "S3Target.h"
#include "UploadPlan.h"
#include "WebDavTarget.h"

std::unique_ptr<UploadTarget> MakeUploadTarget(const UploadPlan& plan, const MXCatalog& catalog,
                                               const UploadOptions& options, UploadHost& host) {
    if (IsS3Address(plan.host)) return MakeS3Target(plan, catalog, options);
    if (IsWebDavAddress(plan.host)) return MakeWebDavTarget(plan, catalog, options, host);
    return MakeFtpTarget(plan, catalog, options, host);
}
