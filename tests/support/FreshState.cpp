#include "support/FreshState.h"

#include "core/logging/ZLogger.h"
#include "platform/scene/SceneManager.h"

namespace Vesk::Testing {

void DestroyLoadedSceneObjects() {
    for (const Ref<SceneObject>& root : SceneManager::AllRoots())
        if (root && root->scene() != SceneManager::PersistentScene())
            DestroyImmediate(root);
}

void RestartLogger() {
    BaseLogger::Init();
    ZLogger::SetFilterState(true);
    ZLogger::SetLogLevels(static_cast<LogLevel>(63));
    ZLogger::SetShowStackState(true);
    ZLogger::SetWriteState(true);
}

} // namespace Vesk::Testing
