#pragma once

#include "platform/scene/Component.h"

namespace Vesk {

/// An image that wobbles through a fixed list of angles, one every `shakeTimeDelta` seconds, every `timeDelta`.
class SCRIPT_CLASS("Brenn.Plugins.UI") ShakeImage final : public Component {
public:
    /// Starts with a wobble at once.
    void Play();
    /// Stands it straight again.
    void Stop();
    void SetDeltaTime(float betweenWobbles, float perAngle);

    bool isStart = false;
    float shakeTime = 0;
    float angleTimeDelta = 0;
    int angleIndex = 0;
    std::array<float, 12> angleArr{20, 0, -20, 0, 15, 0, -15, 0, 10, 0, -10, 0};
    float timeDelta = 3;
    float shakeTimeDelta = 0.02f;

    NO_SCRIPT void Update() override;

private:
    /// Back to rest until the next wobble.
    void EndWobble();
};

} // namespace Vesk
