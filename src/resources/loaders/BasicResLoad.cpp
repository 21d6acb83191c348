#include "resources/loaders/BasicResLoad.h"

#include "core/logging/ZLogger.h"
#include "platform/assets/Resources.h"
#include "resources/manager/ResManagerConfig.h"

namespace Vesk {

Ref<Task> BasicResLoad::BeginLoad(std::string resPath, SimLoadFinished onLoaded) {
    ZLogger::Assert(!resPath.empty());
    return ResManagerConfig::StartTask(DoLoad(std::move(resPath), std::move(onLoaded)));
}

Ref<Task> BasicResLoad::BeginLoad(std::string resPath, SimLoadWithParamFinished onLoadedWithParam, Any param) {
    return BeginLoad(std::move(resPath), WithParam(std::move(onLoadedWithParam), std::move(param)));
}

Routine BasicResLoad::DoLoad(std::string resPath, SimLoadFinished onLoaded) {
    if (!onLoaded)
        onLoaded = [](Ref<EngineObject>) {};
    return DoLoadInner(std::move(resPath), std::move(onLoaded));
}

Routine BasicResLoad::DoLoad(std::string resPath, SimLoadWithParamFinished onLoadedWithParam, Any param) {
    return DoLoad(std::move(resPath), WithParam(std::move(onLoadedWithParam), std::move(param)));
}

SimLoadFinished BasicResLoad::WithParam(SimLoadWithParamFinished onLoaded, Any param) {
    if (!onLoaded)
        return nullptr;
    return [onLoaded, param](Ref<EngineObject> asset) { onLoaded(std::move(asset), param); };
}

Routine ResourceResLoad::DoLoadInner(std::string resPath, SimLoadFinished onLoaded) {
    const Ref<AssetRequest> request = Resources::LoadAsync(resPath);
    co_await request;
    onLoaded(request->asset());
}

} // namespace Vesk
