/*
 * Moves, scales and rotates one target by tweens, each kind described by the first entry of its
 * type in `datas`. A play forgets the earlier tweens, puts the target at its start and builds new
 * ones, which are kept so that a stop can kill them and `GetTween` can return them. A position
 * gets one tween per moving axis, while scale and rotation get one each. Skipping writes the end
 * values directly, without a tween.
 */
#include "ui_presentation/motion/UIMGConfigTranslate.h"

#include "render/vfx/ContentKeys.h"

namespace Vesk {

using TweenData = UIMGConfigTranslate::TweenData;

void TweenData::RefreshTargetTran(const Ref<Transform>& target, float factor) const {
    // The factor may leave 0 to 1, as overshooting eases do: from 0 to 10, a factor of 1.2 gives
    // 12.
    Write(target, Vector3::LerpUnclamped(startValue, endValue, factor));
}

// Each child is put in world space at the target's position plus its own offset, so the children
// follow a move without being parented to the target.
void TweenData::RefreshTweenChildren(const Ref<Transform>& target) const {
    if (tweenType != TweenType::Pos || !target)
        return;
    for (int i = 0; i < std::ssize(tweenChildren); ++i)
        if (tweenChildren[i])
            tweenChildren[i]->setPosition(target->position() + At(tweenChildrenOffset, i));
}

// `isLocal` chooses the space for rotation and position only; scale is always local.
void TweenData::Write(const Ref<Transform>& target, Vector3 value) const {
    if (!target)
        return;
    if (tweenType == TweenType::Scale)
        target->setLocalScale(value);
    else if (tweenType == TweenType::Rotate)
        isLocal ? target->setLocalEulerAngles(value) : target->setEulerAngles(value);
    else if (tweenType == TweenType::Pos)
        isLocal ? target->setLocalPosition(value) : target->setPosition(value);
}

// The target must exist, as its position is read before `Write` checks it. Axes that do not move
// keep their present value: with only x moving, value (5, 0, 0) and a target at (1, 2, 3) give (5,
// 2, 3).
void TweenData::WriteMaskedPosition(const Ref<Transform>& target, Vector3 value) const {
    if (oriStart)
        return;
    const Vector3 now = isLocal ? target->localPosition() : target->position();
    Write(target, {Moves(0) ? value.x : now.x, Moves(1) ? value.y : now.y, Moves(2) ? value.z : now.z});
}

Ref<Tween> TweenData::Configure(const Ref<Tween>& tween) const {
    tween->SetLoops(loopTimes, loopType);
    tween->SetDelay(tweenDelay);
    // Any other choice leaves the tween with the ease it was made with.
    if (usingCurve == CurveType::selection)
        tween->SetEase(tweenEase);
    else if (usingCurve == CurveType::AnimCurve)
        tween->SetEaseCurve(curve);
    return tween;
}

void UIMGConfigTranslate::OnFieldsLoaded() {
    UIMGConfig::OnFieldsLoaded();
    for (const Ref<TweenData>& data : datas)
        if (data)
            SortContentKeys(*this, Format("curve of {0}", data->tweenType), data->curve.get());
}

std::optional<UIMGConfig::Tweens> UIMGConfigTranslate::Play(const Targets& targets) {
    const Ref<Transform> target = FirstOf(targets);
    // `TweenPos` appends to this list and then configures all of it, so tweens of an earlier play
    // must be gone by then.
    _posTweens.clear();
    _scaleTween = _rotationTween = nullptr;
    if (Active(TweenType::Pos))
        TweenPos(target);
    if (Active(TweenType::Scale))
        TweenScale(target);
    if (Active(TweenType::Rotate))
        TweenRotate(target);
    return GetTween(targets);
}

void UIMGConfigTranslate::Stop(const Targets&) {
    for (const Ref<Tween>& tween : _posTweens)
        ClearTween(tween);
    ClearTween(_scaleTween);
    ClearTween(_rotationTween);
}

void UIMGConfigTranslate::Skip(const Targets& targets) {
    const Ref<Transform> target = FirstOf(targets);
    // A relative move has an offset and no fixed goal, so `Place` leaves it out and the offset is
    // added here: from (10, 0, 0) with an end value of (5, 0, 0) the target lands on (15, 0, 0).
    if (const auto move = Active(TweenType::Pos); target && move && move->relativeMove && move->toTheEnd)
        target->setPosition(target->position() + move->endValue);
    Place(target, &TweenData::endValue);
}

std::optional<UIMGConfig::Tweens> UIMGConfigTranslate::GetTween(const Targets&) {
    // `active` is read at the time of the call, so a kind switched off since the play is left out.
    Tweens tweens = Active(TweenType::Pos) ? _posTweens : Tweens();
    if (_scaleTween && Active(TweenType::Scale))
        tweens.push_back(_scaleTween);
    if (_rotationTween && Active(TweenType::Rotate))
        tweens.push_back(_rotationTween);
    return tweens;
}

Ref<TweenData> UIMGConfigTranslate::GetTweenData(TweenType type) const {
    for (const Ref<TweenData>& data : datas)
        if (data && data->tweenType == type)
            return data;
    return nullptr;
}

void UIMGConfigTranslate::SetTweenData(TweenType type, const Ref<TweenData>& data) {
    // Replaces the first entry of the type in place; if there is none, the new data is not added.
    if (const Ref<TweenData> old = GetTweenData(type))
        *std::find(datas.begin(), datas.end(), old) = data;
}

bool UIMGConfigTranslate::HasFlag(ValType a, ValType b) const {
    // All bits of `b` must be set in `a`: 3 has 1, but 1 does not have 3.
    return (static_cast<int>(a) & static_cast<int>(b)) == static_cast<int>(b);
}

void UIMGConfigTranslate::TweenPos(const Ref<Transform>& target) {
    const Ref<TweenData> data = GetTweenData(TweenType::Pos);
    if (!target || !data)
        return;

    // With the target at (10, 0, 0), a relative move to the end with end value (5, 0, 0) goes on
    // to (15, 0, 0). The other relative move starts at an offset and comes back: a start value of
    // (-5, 0, 0) puts the target at (5, 0, 0) and tweens it to (10, 0, 0). Both store the position
    // they found in the data, which belongs to the asset.
    Vector3 goal = data->endValue;
    if (!data->relativeMove) {
        data->WriteMaskedPosition(target, data->startValue);
    } else if (data->toTheEnd) {
        data->startValue = target->position();
        goal += data->startValue;
    } else {
        goal = data->endValue = target->position();
        target->setPosition(data->startValue + goal);
    }

    const std::array goals{goal.x, goal.y, goal.z};
    // Separate tweens leave the other axes free for something else to move. Relative goals were
    // worked out from the world position, so `isLocal` counts for absolute moves only.
    for (int axis = 0; axis < 3; ++axis)
        if (data->Moves(axis))
            _posTweens.push_back(
                Tween::MoveAxis(target, axis, goals[axis], data->duration, data->isLocal && !data->relativeMove));
    for (const Ref<Tween>& tween : _posTweens)
        data->Configure(tween);
}

void UIMGConfigTranslate::TweenScale(const Ref<Transform>& target) {
    if (const Ref<TweenData> data = GetTweenData(TweenType::Scale); target && data) {
        data->SetToBeginState(target);
        _scaleTween = data->Configure(Tween::Scale(target, data->endValue, data->duration));
    }
}

void UIMGConfigTranslate::TweenRotate(const Ref<Transform>& target) {
    if (const Ref<TweenData> data = GetTweenData(TweenType::Rotate); target && data) {
        data->SetToBeginState(target);
        _rotationTween =
            data->Configure(Tween::Rotate(target, data->endValue, data->duration, data->rotateMode, data->isLocal));
    }
}

// Only the first entry of a type is looked at, so an inactive one hides a later active one.
Ref<TweenData> UIMGConfigTranslate::Active(TweenType type) const {
    const Ref<TweenData> data = GetTweenData(type);
    return data && data->active ? data : nullptr;
}

// `value` picks the field to write, such as the end values for a skip. Relative moves are left out
// because their stored values can be offsets, not places.
void UIMGConfigTranslate::Place(const Ref<Transform>& target, Vector3 TweenData::*value) const {
    if (const auto move = Active(TweenType::Pos); target && move && !move->relativeMove)
        move->WriteMaskedPosition(target, *move.*value);
    for (const TweenType type : {TweenType::Scale, TweenType::Rotate})
        if (const Ref<TweenData> data = Active(type))
            data->Write(target, *data.*value);
}

} // namespace Vesk
