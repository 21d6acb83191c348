#pragma once

#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

class SCRIPT_CLASS("Brenn.BrennEngine.Base") BoundsHelper {
public:
    /// Whether the object has a mesh renderer whose world bounds touch the box.
    static bool MeshObjInBox(const Bounds& box, const Ref<SceneObject>& obj) {
        const Ref<MeshRenderer> renderer = obj->GetComponent<MeshRenderer>();
        return renderer && renderer->bounds().Intersects(box);
    }
};

} // namespace Vesk
