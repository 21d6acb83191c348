#pragma once

#include "platform/graphics/Renderer.h"
#include "platform/scene/Component.h"

namespace Vesk {

/// Takes its own object's renderer out of the engine's drawing, so that a pass can draw it instead, and hands out that
/// renderer and its material.
class SCRIPT_CLASS("Brenn.Plugins.Extend") GrabDrawer final : public Component {
public:
    /// The renderer on this object, disabled, once the component has been enabled; none when the object has none.
    PROPERTY const Ref<Renderer>& grabRenderer() const { return _grabRenderer; }
    PROPERTY void setGrabRenderer(const Ref<Renderer>& renderer) { _grabRenderer = renderer; }
    /// That renderer's shared material.
    PROPERTY const Ref<Material>& grabMaterial() const { return _grabMaterial; }
    PROPERTY void setGrabMaterial(const Ref<Material>& material) { _grabMaterial = material; }

private:
    /// Disabling the component leaves the renderer off.
    void OnEnable() override;

    Ref<Renderer> _grabRenderer;
    Ref<Material> _grabMaterial;
};

} // namespace Vesk
