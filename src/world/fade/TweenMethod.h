#pragma once

#include "platform/object/Marks.h"

namespace Vesk {

/// How a tweener eases. `BounceIn` bounces at the end and `BounceOut` at the start, which content is tuned to.
enum class SCRIPT_CLASS("Vesk.Game.Escape") TweenMethod {
    Linear,
    EaseIn,
    EaseOut,
    EaseInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    BackIn,
    BackOut,
    BackInOut,
    CircIn,
    CircOut,
    CircInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
};

/// Only a run in the style `Once` ever ends.
enum class SCRIPT_CLASS("Vesk.Game.Escape") TweenStyle { Once, Loop, PingPong };

/// The eased value of `t`, which is from 0 to 1. `isSteeper` applies to the three `Ease` methods.
float ApplyTweenMethod(TweenMethod method, float t, bool isSteeper);

/// Rises from 0 to 1 and bounces three times.
float BounceLogic(float val);

} // namespace Vesk
