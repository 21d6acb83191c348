#pragma once

#include "platform/scene/SceneObject.h"

#include <utility>

namespace Vesk {

/// Runs `place`, which puts the newly made `object` into the tree. When the tree refuses it, as below a parent too
/// deep for it, the object is destroyed rather than left on its own at the scene's root, and the refusal goes on.
template <class F>
void PlaceOrDestroy(const Ref<SceneObject>& object, F&& place) {
    try {
        std::forward<F>(place)();
    } catch (...) {
        EngineObject::DestroyImmediate(object);
        throw;
    }
}

} // namespace Vesk
