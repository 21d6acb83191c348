#pragma once

#include "platform/web/WebRequest.h"

namespace Vesk {

/// Fetches one address with a few tries, and knows how the content servers name their versioned files.
class SCRIPT_CLASS("Brenn.Plugins.Utils") SimpleDownloader {
public:
    /// Runs exactly once. The request is disposed of when it returns.
    using OnDownloadFinished = Delegate<void(bool ok, Ref<WebRequest> request)>;
    using OnDownloadProgress = Delegate<void(float progress)>;
    using Headers = OrderedMap<std::string, std::string>;

    static inline int MAX_RETRYTIME = 3;
    /// Real seconds between two tries, and without progress before a try fails.
    static inline float RETRY_WAITTIME = 0.5f;
    static inline float timeOutLimit = 3;

    /// A POST when there is a form and no texture is wanted, else a GET. `isAppendRandomVer` appends "?v=" and a value
    /// that gets each try past the caches on the way.
    PATCHABLE static Routine DownloadFile(std::string url, bool isAppendRandomVer,
                                          OnDownloadFinished onDownloadFinished,
                                          OnDownloadProgress onDownloadProgress = {}, Ref<WebForm> form = nullptr,
                                          bool isTexture = false, std::optional<Headers> headers = {});

    /// Fills the "{0}" of the address with `randomVerStr`, or with a fresh value. When that fails it calls back at
    /// once, and gives no routine.
    PATCHABLE static std::optional<Routine> DownloadURFile(const std::string& url,
                                                           const std::optional<std::string>& randomVerStr,
                                                           OnDownloadFinished onDownloadFinished,
                                                           OnDownloadProgress onDownloadProgress = {});
    /// Downloads the address that `UVRFileUrl` gives.
    PATCHABLE static Routine DownloadURVFile(const std::string& url, const std::optional<std::string>& randomVerStr,
                                             int svnVer, OnDownloadFinished onDownloadFinished,
                                             OnDownloadProgress onDownloadProgress = {});

    /// Puts the build number before the extension: "UI/a.ab" with 12 gives "UI/a_12.ab".
    PATCHABLE static std::string UVRFileUrl(const std::string& url, int svnVer);
    /// Fills "{0}" with `ver` first. When that fails the address comes back unchanged.
    PATCHABLE static std::string UVRFileUrl(const std::string& url, const std::string& ver, int svnVer);

    /// The local time in milliseconds, followed by six random digits.
    NO_SCRIPT static std::string NewRandomVer();
};

} // namespace Vesk
