#pragma once

#include "platform/scene/SceneObject.h"

namespace Vesk {

class Renderer;

/// The renderers of an object that fades. It changes their own material instances, and passes over destroyed ones.
class FadedRenderers {
public:
    /// Forgets the renderers, which are looked up on next use.
    void Bind(const Ref<SceneObject>& object, bool includeChildren);

    void SetAlpha(float alpha);
    /// Switches the materials to dithered transparency, and back.
    void StartDithering();
    void EndDithering();

private:
    template <class F>
    void ForEachMaterial(F visit);

    Ref<SceneObject> _object;
    bool _includeChildren = false;
    std::vector<Ref<Renderer>> _renderers;
};

} // namespace Vesk
