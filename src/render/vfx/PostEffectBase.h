#pragma once

#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/scene/Component.h"

namespace Vesk {

/// A camera image effect with a shader, whose material is made on first use.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") PostEffectBase : public Component {
public:
    /// The camera on the same object, found on first use.
    PROPERTY PATCHABLE Ref<Camera> cameraMain();
    /// Made from the shader while there is none; stays none without a shader.
    PROPERTY PATCHABLE Ref<Material> postMaterial();
    PROPERTY void setPostMaterial(const Ref<Material>& material) { _material = material; }

    /// None without a shader.
    PATCHABLE static Ref<Material> GenerateMaterial(const Ref<Shader>& shader);

protected:
    PostEffectBase() = default;

    Ref<Shader> _shader;
    // Stored, so that a copy keeps a material that a script gave the effect, and does not make its own in its place.
    STORED Ref<Material> _material;
    Ref<Camera> _camera;
};

} // namespace Vesk
