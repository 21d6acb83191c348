/*
 * Builds the address and the request of a download, lets DownloadTries run the attempts, and
 * reports the outcome to the caller. The functions for versioned files only rewrite the address
 * and then go through DownloadFile. A standard exception from a callback is logged and goes no
 * further, so it neither ends the tries nor keeps the request from being disposed of.
 */
#include "resources/simple/SimpleDownloader.h"

#include "core/logging/ZLogger.h"
#include "platform/device/Clock.h"
#include "platform/device/Random.h"
#include "platform/web/Uri.h"
#include "resources/simple/DownloadTries.h"
#include "resources/simple/GuardedCall.h"

#include <cmath>

namespace Vesk {

namespace {

/// A time that is no number compares false with every clock, and an endless one is never reached: a try that stalls
/// would never end, nor would a pause, and the caller would never hear.
float AFiniteNumber(float seconds, float fallback, std::string_view name) {
    if (std::isfinite(seconds))
        return seconds;
    ZLogger::Error("[SimpleDownloader] {0} must be a finite number, not {1}: {2} is used", name, seconds, fallback);
    return fallback;
}

void Finish(const SimpleDownloader::OnDownloadFinished& callback, bool ok, const Ref<WebRequest>& request,
            const std::string& url) {
    if (const auto error = GuardedCall(callback, ok, request))
        ZLogger::Error("SimpleDownloader onDownloadFinished call error ({0})({1})", url, *error);
}

} // namespace

Routine SimpleDownloader::DownloadFile(std::string url, bool isAppendRandomVer, OnDownloadFinished onDownloadFinished,
                                       OnDownloadProgress onDownloadProgress, Ref<WebForm> form, bool isTexture,
                                       std::optional<Headers> headers) {
    // Settings are read once at this point, so changing the static fields does not affect a
    // download that is already running.
    DownloadTries tries{.owner = "SimpleDownloader",
                        .maxTries = MAX_RETRYTIME,
                        .pauseBetweenTries = AFiniteNumber(RETRY_WAITTIME, 0.5f, "RETRY_WAITTIME"),
                        .stallLimit = AFiniteNumber(timeOutLimit, 3, "timeOutLimit")};
    // Capturing by reference works because the parameters and tries live in this coroutine's
    // frame, which lasts until Run has finished.
    tries.createRequest = [&] {
        // The address is escaped before the suffix is added, so "?v=" stays as written. Since this
        // runs for each try, a retry gets a new random value instead of repeating the last
        // address.
        const std::string address = EscapeUri(url) + (isAppendRandomVer ? "?v=" + NewRandomVer() : "");
        Ref<WebRequest> request = form && !isTexture ? WebRequest::Post(address, form) : WebRequest::Get(address);
        if (headers)
            for (const auto& [name, value] : *headers)
                request->SetRequestHeader(name, value);
        return request;
    };
    tries.onProgress = [&](float progress) {
        if (const auto error = GuardedCall(onDownloadProgress, progress))
            ZLogger::Error("SimpleDownloader onDownloadProgress call error ({0})({1})", tries.request->url(), *error);
    };

    co_await tries.Run();
    // The request is null when it could not be made, and the log then names the address as it was
    // given. Disposal waits until after the callback, which may still read the response.
    Finish(onDownloadFinished, tries.hasSucceeded, tries.request, tries.request ? tries.request->url() : url);
    if (tries.request)
        tries.request->Dispose();
}

std::optional<Routine> SimpleDownloader::DownloadURFile(const std::string& url,
                                                        const std::optional<std::string>& randomVerStr,
                                                        OnDownloadFinished onDownloadFinished,
                                                        OnDownloadProgress onDownloadProgress) {
    try {
        // Format runs while the arguments are built, before the routine exists, so its error is
        // caught here. The finish callback is copied and not moved, because the catch block still
        // has to call it.
        return DownloadFile(Format(url, randomVerStr ? *randomVerStr : NewRandomVer()), false, onDownloadFinished,
                            std::move(onDownloadProgress));
    } catch (const FormatError& error) {
        ZLogger::Error("DownloadURFile rewrite url({0}) error: {1}", url, error);
        Finish(onDownloadFinished, false, nullptr, url);
        return std::nullopt;
    }
}

Routine SimpleDownloader::DownloadURVFile(const std::string& url, const std::optional<std::string>& randomVerStr,
                                          int svnVer, OnDownloadFinished onDownloadFinished,
                                          OnDownloadProgress onDownloadProgress) {
    // A placeholder that cannot be filled does not end this call, unlike in DownloadURFile:
    // UVRFileUrl logs the error and gives back the address unchanged, which is then downloaded.
    return DownloadFile(UVRFileUrl(url, randomVerStr ? *randomVerStr : NewRandomVer(), svnVer), false,
                        std::move(onDownloadFinished), std::move(onDownloadProgress));
}

std::string SimpleDownloader::UVRFileUrl(const std::string& url, int svnVer) {
    if (url.empty()) {
        ZLogger::Error("SimpleDownloader url is empty");
        return url;
    }

    const std::string suffix = "_" + std::to_string(svnVer);
    // The signed cast turns npos into -1, so a missing point or slash sorts below every real index
    // in the comparisons that follow.
    const auto point = static_cast<ptrdiff_t>(url.rfind('.'));
    const auto slash = static_cast<ptrdiff_t>(url.find_last_of("/\\"));
    // A point before the last slash belongs to a folder. In "v1.2/a" the point is at 2 and the
    // slash at 4, so 12 gives "v1.2/a_12". A point at index 0 is not taken for an extension
    // either.
    if (point <= 0 || slash > point) {
        ZLogger::Warning("SimpleDownloader url not have ext({0})", url);
        return url + suffix;
    }
    // This only warns: "a.ab" with 12 still becomes "a_12.ab".
    if (slash <= 0)
        ZLogger::Warning("SimpleDownloader url not have slash({0})", url);
    return std::string(url).insert(static_cast<size_t>(point), suffix);
}

std::string SimpleDownloader::UVRFileUrl(const std::string& url, const std::string& ver, int svnVer) {
    try {
        // The placeholder is filled first, so the search for the extension sees the finished
        // address.
        return UVRFileUrl(Format(url, ver), svnVer);
    } catch (const FormatError& error) {
        ZLogger::Error("UVRFileUrl op({0}/{1}/{2}) error({3})", url, ver, svnVer, error);
        return url;
    }
}

std::string SimpleDownloader::NewRandomVer() {
    // Starting at 100000 gives six digits without padding. They make two values drawn within the
    // same millisecond unlikely to be equal.
    return Format("{0}{1}", Clock::LocalMilliseconds(), Random::Range(100000, 1000000));
}

} // namespace Vesk
