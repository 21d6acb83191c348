/*
 * Destroys each root object that lies outside the persistent scene at once, passing over null
 * entries.
 */
#include "support/FreshState.h"

#include "platform/scene/SceneManager.h"

namespace Vesk::Testing {

void DestroyLoadedSceneObjects() {
    for (const Ref<SceneObject>& root : SceneManager::AllRoots())
        if (root && root->scene() != SceneManager::PersistentScene())
            DestroyImmediate(root);
}

} // namespace Vesk::Testing
