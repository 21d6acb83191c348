#pragma once

#include "platform/object/Object.h"

#include <vector>

namespace Vesk {

/// A point of a curve. The tangents are slopes; an infinite one holds the value until the next key.
struct SCRIPT_CLASS("Stage") Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    /// Data files carry these, and `Evaluate` ignores them. The mode is none 0, in 1, out 2 or both 3.
    float inWeight = 0;
    float outWeight = 0;
    int weightedMode = 0;

    Keyframe() = default;
    Keyframe(float time, float value, float inTangent = 0, float outTangent = 0)
        : time(time), value(value), inTangent(inTangent), outTangent(outTangent) {}
};

/// What happens to a time beyond the ends of a curve or clip.
enum class SCRIPT_CLASS("Stage") WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

/// A cubic Hermite spline through keys that are in the order of their times.
class SCRIPT_CLASS("Stage") AnimationCurve : public Record {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static Ref<AnimationCurve> Linear(float startTime, float startValue, float endTime, float endValue);
    static Ref<AnimationCurve> EaseInOut(float startTime, float startValue, float endTime, float endValue);

    /// 0 for a curve without keys.
    float Evaluate(float time) const;

    /// Gives the new key's index, or -1 when there is a key at that time already.
    int AddKey(Keyframe key);
    /// Puts keys that were filled in out of order, as content may list them, in the order of their times; keys of one
    /// time keep their order. Gives whether any were out of order.
    NO_SCRIPT bool SortKeys();

    PROPERTY int length() const { return static_cast<int>(keys.size()); }

    std::vector<Keyframe> keys;
    WrapMode preWrapMode = WrapMode::ClampForever;
    WrapMode postWrapMode = WrapMode::ClampForever;

private:
    float Wrap(float time) const;
};

} // namespace Vesk
