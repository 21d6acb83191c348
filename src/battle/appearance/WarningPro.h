#pragma once

#include "platform/object/Delegate.h"
#include "platform/scene/Component.h"

namespace Vesk {

/// A progress timer for scripts: each frame it reports the share of `time` that has passed, and at the end calls
/// `donefunc` once. The share 1 is never reported. Disabling it stops it and drops both callbacks.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") WarningPro final : public Component {
public:
    using Progress = Delegate<void(float)>;

    /// Starts, or starts again with new values.
    void Warning(float time, Progress updatefunc, Action donefunc);

    TRANSIENT bool active = false;
    TRANSIENT float time = 0;
    /// Summed in double: over an hour of frames a float sum of their times ran three seconds short.
    TRANSIENT double timer = 0;

private:
    void Update() override;
    void OnDisable() override;

    Progress _updatefunc;
    Action _donefunc;
};

} // namespace Vesk
