#pragma once

#include "platform/scene/SceneObject.h"

namespace Vesk {

/// A component that plays something: while it is enabled, it advances once a frame between `Update` and `LateUpdate`.
class SCRIPT_CLASS("Stage") PlayerComponent : public Component {
public:
    /// The frame loop's side.
    NO_SCRIPT static void AdvanceAll();

protected:
    /// Players of a later turn see, and may overwrite, what those of an earlier turn did.
    enum class Turn { Clips, Timelines, Effects };

    explicit PlayerComponent(Turn turn) : _turn(turn) { SkipFrameCalls(); }

    virtual void Advance() = 0;

    /// An override calls this first.
    void OnEnable() override;

private:
    const Turn _turn;
    bool _isListed = false;
};

} // namespace Vesk
