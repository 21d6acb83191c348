#include "resources/loaders/NetLoader.h"

#include "core/logging/ZLogger.h"
#include "platform/web/WebRequest.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

Routine NetLoader::Load(std::string url, OnNetLoaded onLoaded) {
    const Ref<WebRequest> request = WebRequest::Get(url);
    const ScopeExit becomeIdle([&] {
        isInLoad = false;
        inLoadResName.clear();
        request->Dispose();
    });
    co_await request->Send();

    std::optional<Bytes> content;
    if (request->hasFailed())
        ZLogger::Error("[ResNetFileHelper] www load {0} error: {1}", url, request->error());
    else
        content = request->data();
    if (const auto error = GuardedCall(onLoaded, inLoadResName, content))
        ZLogger::Error("NetLoader onLoaded error, {0} ({1})", url, *error);
}

} // namespace Vesk
