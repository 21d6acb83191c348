#pragma once

#include "platform/graphics/AttachedBuffers.h"
#include "platform/math/Color.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

enum class SCRIPT_CLASS("Stage") LightType { Spot, Directional, Point };
enum class SCRIPT_CLASS("Stage") LightShadows { None, Hard, Soft };
enum class SCRIPT_CLASS("Stage") LightmapBakeType { Mixed = 1, Baked = 2, Realtime = 4 };
enum class SCRIPT_CLASS("Stage") LightShadowResolution { FromQualitySettings = -1, Low, Medium, High, VeryHigh };
enum class LightEvent { BeforeShadowMap, AfterShadowMap };

/// A light that shines along its object's forward axis, or from its position. Cameras hand shaders the brightest
/// directional one; the others are for the game to gather.
class SCRIPT_CLASS("Stage") Light final : public Component {
public:
    Light() { SkipFrameCalls(); }

    NO_SCRIPT static const std::vector<Light*>& Enabled();
    /// The brightest enabled directional light, or none.
    PROPERTY static Ref<Light> main();

    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    /// In degrees, from edge to edge.
    float spotAngle = 30;
    int cullingMask = -1;
    LightmapBakeType lightmapBakeType = LightmapBakeType::Realtime;

    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    /// In world units, along the light and along the surface's normal.
    float shadowBias = 0.05f;
    float shadowNormalBias = 0.04f;
    LightShadowResolution shadowResolution = LightShadowResolution::FromQualitySettings;

    NO_SCRIPT AttachedBuffers<LightEvent> commandBuffers;

private:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Vesk
