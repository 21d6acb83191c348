#include "resources/loaders/NetLoader.h"

#include "core/logging/ZLogger.h"
#include "platform/tasks/Workers.h"
#include "platform/web/WebRequest.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

Routine NetLoader::Load(std::string url, OnNetLoaded onLoaded) {
    const Ref<WebRequest> request = WebRequest::Get(url);
    bool hasAnswered = false;
    const ScopeExit becomeIdle([&] {
        isInLoad = false;
        std::string name = std::exchange(inLoadResName, {});
        request->Dispose();
        // A fetch whose task was stopped fails, early in the next frame: its callers would wait for good, and so
        // would every later caller of the name, who joins them.
        if (!hasAnswered) {
            ZLogger::Error("[ResNetFileHelper] www load {0} was stopped before it finished", url);
            PostToMainThread([onLoaded, name] { onLoaded(name, std::nullopt); });
        }
    });
    co_await request->Send();

    std::optional<Bytes> content;
    if (request->hasFailed())
        ZLogger::Error("[ResNetFileHelper] www load {0} error: {1}", url, request->error());
    else
        content = request->data();
    hasAnswered = true;
    if (const auto error = GuardedCall(onLoaded, inLoadResName, content))
        ZLogger::Error("NetLoader onLoaded error, {0} ({1})", url, *error);
}

} // namespace Vesk
