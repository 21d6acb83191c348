#include "resources/loaders/ResDownloadHelper.h"

#include "platform/web/Uri.h"
#include "resources/simple/DownloadTries.h"
#include "resources/simple/SimpleDownloader.h"

namespace Vesk {

Routine ResDownloadHelper::StartDownload() {
    // A script may start the helper again before the last download ended: each keeps its own request, and `uwr` is
    // this one's when it ends, or another's answer would be taken for it.
    Ref<WebRequest> request;
    DownloadTries tries{.owner = "ResDownloadHelper",
                        .createRequest = [this, &request] { return uwr = request = _createDownloadUWR(); }};
    co_await tries.Run();
    if (!tries.hasSucceeded && request) {
        if (uwr == request)
            uwr = nullptr;
        request->Dispose();
        request = nullptr;
    }
    co_await NextFrame();
    uwr = request;
}

void ResDownloadHelper::DisposeUWR() {
    if (const Ref<WebRequest> request = std::exchange(uwr, nullptr))
        request->Dispose();
}

std::string ResDownloadHelper::CreateURDownloadUrl(const std::string& url, const std::string& mV, int sV) {
    return EscapeUri(SimpleDownloader::UVRFileUrl(url, mV, sV));
}

std::string ResDownloadHelper::CreateDownloadUrl(const std::string& url, const std::string& mV, int sV) {
    return EscapeUri(SimpleDownloader::UVRFileUrl(url + "?v=" + mV, sV));
}

} // namespace Vesk
