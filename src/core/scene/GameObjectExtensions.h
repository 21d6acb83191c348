#pragma once

#include "platform/scene/SceneObject.h"

namespace Vesk {

/// Walks over a tree of objects, inactive ones included. Children come before their parent.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") GameObjectExtensions {
public:
    static void SetLayerRecursively(const Ref<SceneObject>& go, int layer) {
        for (const Ref<SceneObject>& child : go->children())
            SetLayerRecursively(child, layer);
        go->setLayer(layer);
    }

    template <class T>
    NO_SCRIPT static void CollectGameObjectsHasComponent(const Ref<SceneObject>& root,
                                                         std::vector<Ref<SceneObject>>& result) {
        for (const Ref<SceneObject>& child : root->children())
            CollectGameObjectsHasComponent<T>(child, result);
        if (root->GetComponent<T>())
            result.push_back(root);
    }
};

} // namespace Vesk
