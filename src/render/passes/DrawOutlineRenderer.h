#pragma once

#include "platform/graphics/Renderer.h"
#include "platform/object/Containers.h"
#include "render/core/UltraRendererBase.h"
#include "render/passes/DrawOutlineSetting.h"

namespace Vesk {

/// Draws the renderers of the objects that the scripts registered once more, in one flat colour, after the transparent
/// geometry: the highlight of chosen objects.
class DrawOutlineRenderer final : public UltraRenderer<DrawOutlineSetting> {
public:
    static const Ref<DrawOutlineRenderer>& Instance() { return SharedInstance<DrawOutlineRenderer>(); }

    bool active() const override { return _rendererSetting && _rendererSetting->enabled(); }
    bool isCameraDepthTextureEnable() const override { return false; }
    /// Forgets every registered object.
    PATCHABLE void OnDisable() override;
    PATCHABLE void ExcuteUpdate() override;

    /// Registers the object with its active renderers and those of its children, less those whose material does not
    /// write depth. Throws ArgumentError for an object already registered, for none and for a destroyed one.
    PATCHABLE void OutlineRegister(const Ref<SceneObject>& object);
    /// An object that is not registered is ignored; a destroyed one can still be removed.
    PATCHABLE void OutlineDeregister(const Ref<SceneObject>& object);

    size_t registeredCount() const { return _extraDrawOutlineRenderers.size(); }

private:
    /// In the order of registering.
    OrderedMap<Ref<SceneObject>, std::vector<Ref<Renderer>>> _extraDrawOutlineRenderers;
};

} // namespace Vesk
