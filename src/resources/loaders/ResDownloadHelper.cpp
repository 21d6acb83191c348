#include "resources/loaders/ResDownloadHelper.h"

#include "platform/web/Uri.h"
#include "resources/simple/DownloadTries.h"
#include "resources/simple/SimpleDownloader.h"

namespace Vesk {

Routine ResDownloadHelper::StartDownload() {
    DownloadTries tries{.owner = "ResDownloadHelper", .createRequest = [this] { return uwr = _createDownloadUWR(); }};
    co_await tries.Run();
    if (!tries.hasSucceeded)
        DisposeUWR();
    co_await NextFrame();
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
