#pragma once

#include "platform/scene/Component.h"

namespace Vesk {

/// Tells of a shake of the phone, from a jump of its accelerometer's y value, and can make it vibrate.
class SCRIPT_CLASS("Brenn.Plugins.UI") ShakeComponent final : public Component {
public:
    using OnShakeCb = Action;

    /// A jump of y above this, from one frame to the next, is a shake.
    static inline float delYLimit = 0.6f;

    void Init(OnShakeCb callback);
    void Vibrate();

    float curY = 0;
    float hisY = 0;
    float delY = 0;

    NO_SCRIPT void Update() override;
    NO_SCRIPT void OnDisable() override;

private:
    OnShakeCb _cb;
    bool initFlag = false;
    /// Whether `hisY` holds this frame's predecessor: the first reading after arming, or after being hidden, only
    /// starts the history.
    bool _hasReading = false;
};

} // namespace Vesk
