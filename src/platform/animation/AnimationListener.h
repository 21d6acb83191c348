#pragma once

namespace Vesk {

/// What a component also derives from to learn that a clip has written to its fields.
class AnimationListener {
public:
    /// Once for each sampled pose, after all of its values are in place.
    virtual void OnDidApplyAnimation() = 0;

protected:
    ~AnimationListener() = default;
};

} // namespace Vesk
