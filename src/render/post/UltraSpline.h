#pragma once

#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector2.h"
#include "render/post/UltraParameterOverride.h"

#include <array>
#include <climits>

namespace Vesk {

/// A tone or grading curve over 0..1, sampled into 128 values at most once per rendered frame.
class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraSpline final : public Record {
public:
    static constexpr int kPrecision = 128;
    static constexpr float kStep = 1.0f / kPrecision;

    /// For content, which fills the fields.
    UltraSpline() = default;
    /// `bounds` is the curve's range; its length is how far a looping curve wraps.
    UltraSpline(Ref<AnimationCurve> curve, float zeroValue, bool loop, Vector2 bounds);

    /// A spline of its own, with a copy of the curve, sampled afresh on first use.
    PATCHABLE Ref<UltraSpline> Copy() const;

    /// `zeroValue` without keys; the wrapped curve for a looping one of two keys or more; the keys in the order of
    /// their times when the last sampling found them out of order.
    float Evaluate(float t, int length) const;
    float Evaluate(float t) const { return Evaluate(t, curve ? curve->length() : 0); }
    /// Samples the curve unless it was sampled in this rendered frame; `frame` is that frame's count, and the
    /// minimum integer forces a new sampling.
    PATCHABLE void Cache(int frame);
    /// 391 and the curve's hash, so splines of one curve hash alike.
    PATCHABLE int32_t GetHashCode() const;
    /// Takes `from`'s curve and the blend of its samples towards `to`'s by `t`, as samples of `from`'s frame. Either
    /// may be this spline.
    NO_SCRIPT void Blend(const UltraSpline& from, const UltraSpline& to, float t);

    Ref<AnimationCurve> curve;
    bool loop = false;
    float zeroValue = 0;
    /// Every grading curve spans 0 to 1, and one from content that leaves this out wraps over that.
    float range = 1;
    NO_SCRIPT std::array<float, kPrecision> cachedData{};

private:
    /// The curve extended for wrapping, or put in the order of its times.
    Ref<AnimationCurve> _internalLoopingCurve;
    bool _keysOutOfOrder = false;
    int _frameCount = -1;
};

/// A curve parameter. Setting its value shares the other's spline object rather than copying it; a blend writes into
/// a spline of the parameter's own, as the shared one belongs to the defaults or to a profile.
class SCRIPT_CLASS("Brenn.Plugins.Extend") SplineParameter final : public ParameterOverride<Ref<UltraSpline>> {
public:
    using ParameterOverride::Interp;
    using ParameterOverride::ParameterOverride;

    PATCHABLE void OnEnable() override;
    /// Takes a copy of the spline, so that a copied settings object blends into curves of its own.
    PATCHABLE void Unshare() override;
    PATCHABLE void SetValue(const UltraParameterOverride& other) override;
    /// Blends the 128 samples into the parameter's own spline, which becomes the value; without two splines it
    /// switches.
    PATCHABLE void Interp(const Ref<UltraSpline>& from, const Ref<UltraSpline>& to, float t) override;
    /// False for a key whose time or value is not a finite number, or whose tangent is not a number; an infinite
    /// tangent is a step.
    NO_SCRIPT bool IsFinite() const override;

private:
    Ref<UltraSpline> _blended;
};

} // namespace Vesk
