#pragma once

#include "platform/math/Vector2.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

class DuckFinger;

/// An on-screen control that can claim a finger from the touch manager, from its press to its release.
class SCRIPT_INTERFACE("Brenn.Plugins.UI") Duck {
public:
    virtual ~Duck() = default;

    virtual bool Contains(Vector2 screenPoint) = 0;
    /// Once a frame, after the fingers.
    virtual void Update() = 0;
    /// Whether it claims a finger that has just come down.
    virtual bool CanDuck(const Ref<DuckFinger>& finger) = 0;
    virtual void OnStart(const Ref<DuckFinger>& finger) = 0;
    virtual void OnTouch(const Ref<DuckFinger>& finger) = 0;
    virtual void OnEnd(const Ref<DuckFinger>& finger) = 0;
};

enum class SCRIPT_CLASS("Brenn.Plugins.UI") DuckPhase {
    Began,
    Touch,
    Wait,  ///< Only during a tick: not yet seen in it.
    Ended, ///< Also a free slot.
};

/// One finger slot of the touch manager. Positions are screen pixels, and times real seconds.
class SCRIPT_CLASS("Brenn.Plugins.UI") DuckFinger final : public Object {
public:
    Vector2 startPosition;
    Vector2 deltaPosition;
    Vector2 nowPosition;
    float startTime = 0;
    float deltaTime = 0;
    float useTime = 0;
    float nowTime = 0;
    DuckPhase phase = DuckPhase::Ended;
    /// Whether it came down on `uiGO`, the front-most UI that is not ignored.
    bool onGUI = false;
    /// Whether `thisDuck` claimed it.
    bool onDuck = false;
    Ref<Duck> thisDuck;
    Ref<SceneObject> uiGO;
    int touchIndex = 0;
};

} // namespace Vesk
