#include "resources/loaders/BasicResLoad.h"

#include "core/logging/ZLogger.h"
#include "platform/assets/Bundle.h"
#include "platform/assets/Resources.h"
#include "platform/object/ScopeExit.h"
#include "platform/tasks/Workers.h"
#include "resources/manager/ResManagerConfig.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

namespace {

/// A caller's callback that raises is logged with the path: the load has ended whole, and its task goes on.
void Answer(const SimLoadFinished& answer, Ref<EngineObject> asset, const std::string& resPath) {
    if (const auto error = GuardedCall(answer, std::move(asset)))
        ZLogger::Error("[BasicResLoad] {0} callback error({1})", resPath, *error);
}

/// For a load that nobody waits for: a bundle that it opened would stay open for good.
SimLoadFinished KeepNothing() {
    return [](Ref<EngineObject> asset) {
        if (const Ref<Bundle> bundle = As<Bundle>(asset))
            bundle->Unload(true);
    };
}

} // namespace

Ref<Task> BasicResLoad::BeginLoad(std::string resPath, SimLoadFinished onLoaded) {
    ZLogger::Assert(!resPath.empty());
    return ResManagerConfig::StartTask(DoLoad(std::move(resPath), std::move(onLoaded)));
}

Ref<Task> BasicResLoad::BeginLoad(std::string resPath, SimLoadWithParamFinished onLoadedWithParam, Any param) {
    return BeginLoad(std::move(resPath), WithParam(std::move(onLoadedWithParam), std::move(param)));
}

Routine BasicResLoad::DoLoad(std::string resPath, SimLoadFinished onLoaded) {
    // Whoever waits must hear of a load whose task was stopped, or that failed, before it answered: a loader slot of
    // the manager would stay busy for good, and every later request of the path would join a load that never ends.
    // It hears early in the next frame, since the call that stopped the task may still be walking the tasks of its
    // core.
    const auto owed = std::make_shared<SimLoadFinished>(onLoaded ? std::move(onLoaded) : KeepNothing());
    const ScopeExit answerIfStopped([&] {
        if (SimLoadFinished answer = std::exchange(*owed, nullptr)) {
            ZLogger::Error("[BasicResLoad] {0} was stopped before it finished", resPath);
            PostToMainThread([answer, resPath] { Answer(answer, nullptr, resPath); });
        }
    });
    co_await DoLoadInner(resPath, [owed, resPath](Ref<EngineObject> asset) {
        if (const SimLoadFinished answer = std::exchange(*owed, nullptr))
            Answer(answer, std::move(asset), resPath);
    });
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
