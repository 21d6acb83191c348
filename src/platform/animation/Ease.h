#pragma once

#include "platform/object/Marks.h"

namespace Vesk {

/// The shape of a tween's motion. Content may store these by number. `Default` is `OutQuad`.
enum class SCRIPT_CLASS("Stage") Ease {
    Default,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Exactly 0 up to the time 0 and 1 from the time 1; in between, some shapes overshoot. An unknown ease is the default.
float EvaluateEase(Ease ease, float time);

} // namespace Vesk
