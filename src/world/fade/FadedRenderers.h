#pragma once

#include "platform/scene/SceneObject.h"

namespace Vesk {

class Renderer;

/// The renderers of an object that fades. It changes their own material instances, and passes over destroyed ones.
class FadedRenderers {
public:
    /// Forgets the renderers, which are looked up on next use.
    void Bind(const Ref<SceneObject>& object, bool includeChildren);
    const Ref<SceneObject>& object() const { return _object; }
    bool includeChildren() const { return _includeChildren; }
    /// Takes effect at the next lookup.
    void setIncludeChildren(bool includeChildren) { _includeChildren = includeChildren; }
    /// The whole hierarchy's, inactive objects too, with `includeChildren`; else the object's own. Looked up when
    /// empty, and kept until the next `Bind`.
    const std::vector<Ref<Renderer>>& Renderers();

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
