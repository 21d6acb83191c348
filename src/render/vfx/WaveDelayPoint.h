#pragma once

#include "platform/graphics/Renderer.h"
#include "platform/scene/Component.h"

namespace Vesk {

/// Gives the material of the renderer on its object the smoothly delayed position of another object, as
/// "_DelayPoint", so that a wave shader can lag behind a moving point.
class SCRIPT_CLASS("Brenn.Plugins.Extend") WaveDelayPoint final : public Component {
public:
    /// Unset or destroyed, nothing is published.
    Ref<SceneObject> delayPoint;
    /// Seconds to catch up.
    float delayTime = 0.5f;
    Ref<Transform> waveGOT;
    Ref<Transform> delayGOT;
    Ref<Renderer> render;
    Vector3 velocity;
    Vector3 targetPoint;
    Vector3 newPosition;

private:
    void Start() override;
    void Update() override;
    bool Follows() const;
};

} // namespace Vesk
