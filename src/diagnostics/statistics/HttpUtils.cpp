#include "diagnostics/statistics/HttpUtils.h"

#include "diagnostics/statistics/Logger.h"
#include "platform/object/Format.h"
#include "platform/tasks/FrameHook.h"
#include "platform/web/WebRequest.h"

#include <algorithm>
#include <vector>

namespace Vesk {
namespace {

std::vector<Ref<WebRequest>> pending;

// Dropping a request aborts it, so nothing calls back into a logger that is gone.
const FrameHook abortAtQuit(FramePhase::Quit, [] { pending.clear(); });

void LogError(const std::string& url, const std::string& message) {
    Logger::Error(Logger::DebugMode ? Format("Http Error: {0}\n{1}", url, message) : message);
}

} // namespace

size_t HttpUtils::PendingCount() {
    return pending.size();
}

void HttpUtils::Get(const std::string& url, OnDone onDone, OnFail onFail) {
    Ref<WebRequest> request;
    try {
        if (!url.starts_with("http://") && !url.starts_with("https://"))
            throw ArgumentError(Format("Not a web address: '{0}'", url));
        request = WebRequest::Get(url);
        request->timeout = static_cast<float>(TIMEOUT) / 1000;
        request->stallLimit = request->timeout;
    } catch (const std::exception& error) {
        LogError(url, error.what());
        if (onFail)
            onFail(NotAcceptable);
        return;
    }
    WebRequest* const raw = request.get();
    request->completed += [raw, url, onDone, onFail](const Ref<AsyncOperation>&) {
        const Ref<WebRequest> done(raw);
        std::erase(pending, done);
        if (done->isNetworkError())
            return LogError(url, done->error());
        if (done->responseCode() != 200) {
            if (onFail)
                onFail(done->responseCode());
            return;
        }
        if (onDone)
            onDone(done->text());
    };
    pending.push_back(request);
    request->Send();
}

} // namespace Vesk
