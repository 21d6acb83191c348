#pragma once

#include "ui_presentation/motion/UIMGConfig.h"

namespace Vesk {

/// Moves, turns and resizes a target. It remembers the tweens of its last play only.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGConfigTranslate final : public UIMGConfig {
public:
    enum class SCRIPT_CLASS() TweenType { None = 0, Pos = 1, Rotate = 2, Scale = 4, All = -1 };
    /// A mask of axes.
    enum class SCRIPT_CLASS() ValType { None = 0, X = 1, Y = 2, Z = 4, All = -1 };
    enum class SCRIPT_CLASS() LoopT { restart, pingpong };
    enum class SCRIPT_CLASS() CurveType { none, AnimCurve, selection };

    /// One motion: of the position, the Euler angles or the scale.
    class SCRIPT_CLASS() TweenData final : public Record {
    public:
        /// Blank: every field 0, false or empty.
        TweenData() = default;
        explicit TweenData(TweenType type) : tweenType(type), activeVal(ValType::All), isLocal(true), duration(1) {}
        /// Content names the type itself, and what it leaves out is what a record of any type starts with: every
        /// axis, local space and a run of one second.
        NO_SCRIPT static Ref<TweenData> MakeForContent() { return New<TweenData>(TweenType::None); }

        bool active = false;
        TweenType tweenType = TweenType::None;
        Vector3 endValue;
        Vector3 startValue;
        /// The axes of a position that move.
        ValType activeVal = ValType::None;
        bool isLocal = false;
        /// A relative move is in world space. It goes on by `endValue` if `toTheEnd`, and otherwise comes back from
        /// the offset `startValue`; either way it stores the target's position in the other value.
        bool relativeMove = false;
        bool toTheEnd = false;
        /// An absolute move starts where the target is, not at `startValue`.
        bool oriStart = false;
        float tweenDelay = 0;
        float duration = 0;
        RotateMode rotateMode = RotateMode::Shortest;
        CurveType usingCurve = CurveType::none;
        Ref<AnimationCurve> curve = New<AnimationCurve>();
        Ease tweenEase = Ease::Default;
        /// Stored for designers, like `startTime`; playing reads neither.
        bool isLoop = false;
        LoopType loopType = LoopType::Restart;
        int loopTimes = 0;
        /// What follows a position, each at its offset in world space.
        std::vector<Ref<Transform>> tweenChildren;
        std::vector<Vector3> tweenChildrenOffset;
        float startTime = 0;
        /// Makes `startValue` the end state.
        bool reverseFlag = false;

        /// For scrubbing by hand. These write all three axes.
        void SetToBeginState(const Ref<Transform>& target) const { Write(target, startValue); }
        void SetToEndState(const Ref<Transform>& target) const { Write(target, reverseFlag ? startValue : endValue); }
        void RefreshTargetTran(const Ref<Transform>& target, float factor) const;
        void RefreshTweenChildren(const Ref<Transform>& target) const;

    private:
        friend class UIMGConfigTranslate;

        void Write(const Ref<Transform>& target, Vector3 value) const;
        /// Writes the axes of an absolute move that take part, unless it starts where the target is.
        void WriteMaskedPosition(const Ref<Transform>& target, Vector3 value) const;
        bool Moves(int axis) const { return (static_cast<int>(activeVal) >> axis) & 1; }
        Ref<Tween> Configure(const Ref<Tween>& tween) const;
    };

    std::vector<Ref<TweenData>> datas{New<TweenData>(TweenType::Pos), New<TweenData>(TweenType::Rotate),
                                      New<TweenData>(TweenType::Scale)};

    /// Takes the keys of each curve in the order of their times, as they are only evaluated right so.
    NO_SCRIPT void OnFieldsLoaded() override;
    std::optional<Tweens> Play(const Targets& targets) override;
    void Stop(const Targets& targets) override;
    void ResetStatus(const Targets& targets) override { Place(FirstOf(targets), &TweenData::startValue); }
    /// A relative move to the end adds its whole offset to wherever the target stands.
    void Skip(const Targets& targets) override;
    /// The tweens of the last play.
    std::optional<Tweens> GetTween(const Targets& targets) override;

    /// The first record of that type, or none.
    Ref<TweenData> GetTweenData(TweenType type) const;
    void SetTweenData(TweenType type, const Ref<TweenData>& data);
    /// Whether every axis of `b` is in `a`.
    bool HasFlag(ValType a, ValType b) const;

    void TweenPos(const Ref<Transform>& target);
    void TweenScale(const Ref<Transform>& target);
    void TweenRotate(const Ref<Transform>& target);

private:
    /// None unless the record takes part.
    Ref<TweenData> Active(TweenType type) const;
    void Place(const Ref<Transform>& target, Vector3 TweenData::*value) const;

    Tweens _posTweens;
    Ref<Tween> _scaleTween;
    Ref<Tween> _rotationTween;
};

} // namespace Vesk
