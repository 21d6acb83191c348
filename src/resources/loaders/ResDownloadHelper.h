#pragma once

#include "platform/web/WebRequest.h"

namespace Vesk {

/// The download of one resource, with the tries and the time-out of a DownloadTries.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResDownloadHelper final : public Object {
public:
    /// Makes the request of one try, without sending it.
    using CreateDownloadUWRDelegate = Delegate<Ref<WebRequest>()>;

    explicit ResDownloadHelper(CreateDownloadUWRDelegate cdw) : _createDownloadUWR(std::move(cdw)) {}

    /// Afterwards `uwr` is the request that succeeded, or none.
    PATCHABLE Routine StartDownload();
    PATCHABLE void DisposeUWR();

    /// The escaped address of a versioned file. The MD5 `mV` fills the "{0}" of `url`, and `sV` is the build number.
    PATCHABLE static std::string CreateURDownloadUrl(const std::string& url, const std::string& mV, int sV);
    /// The same, with the MD5 appended as "?v=".
    PATCHABLE static std::string CreateDownloadUrl(const std::string& url, const std::string& mV, int sV);

    Ref<WebRequest> uwr;

private:
    CreateDownloadUWRDelegate _createDownloadUWR;
};

} // namespace Vesk
