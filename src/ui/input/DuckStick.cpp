#include "ui/input/DuckStick.h"

#include "platform/canvas/RectGeometry.h"
#include "platform/object/Format.h"
#include "ui/input/EasyDuck.h"
#include "ui/tools/PlaceOrDestroy.h"

#include <cmath>

namespace Vesk {
namespace {

Ref<RectTransform> AddPart(std::string name, const Ref<Transform>& parent, Vector2 size) {
    const Ref<SceneObject> object = SceneObject::Create(std::move(name));
    object->setLayer(EasyDuck::PassThroughLayer);
    Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    PlaceOrDestroy(object, [&] { rect->SetParent(parent, false); });
    rect->setLocalPosition({});
    rect->setSizeDelta(size);
    return rect;
}

// The direction of length 1 along `d`, for any finite `d`: scaling by its larger component first keeps a large one
// from overflowing its length and a small one from losing it.
Vector2 UnitDirection(Vector2 d) {
    const float larger = std::max(std::abs(d.x), std::abs(d.y));
    return larger > 0 ? (d / larger).normalized() : Vector2();
}

bool IsFinite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace

Ref<DuckStick> DuckStick::AddDuckStick(int kind, const Ref<Transform>& hook, Report onStart, Report onTouch,
                                       Action onEnd) {
    if (kind < static_cast<int>(StickType::Static) || kind > static_cast<int>(StickType::Magic))
        throw ArgumentError(Format("AddDuckStick: {0} is not a StickType", kind));
    const Ref<SceneObject> hookObject = hook->sceneObject();
    Ref<DuckStick> stick = New<DuckStick>();
    EasyDuck::Instance()->AddDuck(stick);
    stick->_stickType = static_cast<StickType>(kind);
    try {
        stick->Build(*hookObject);
    } catch (...) {
        // A hook that cannot carry the stick leaves nothing of it in the touch manager or the scene.
        stick->Dispose();
        throw;
    }
    stick->_onStart = std::move(onStart);
    stick->_onTouch = std::move(onTouch);
    stick->_onEnd = std::move(onEnd);
    return stick;
}

void DuckStick::Dispose() {
    if (std::exchange(_isDispose, true))
        return;
    const Ref self(this);
    _onStart = _onTouch = nullptr;
    _onEnd = nullptr;
    EasyDuck::Instance()->RemoveDuck(self);
    ReleaseAll();
    if (_area)
        DestroyImmediate(_area->sceneObject());
}

void DuckStick::setBgSize(float size) {
    _bgSize = size;
    _background->setSizeDelta({size, size});
}

void DuckStick::setThumbSize(float size) {
    _thumbSize = size;
    _thumb->setSizeDelta({size, size});
}

void DuckStick::setStickRadius(Vector2 size) {
    _stickRadius = size;
    _area->setSizeDelta(size);
}

void DuckStick::setActived(bool isActive) {
    const Ref self(this);
    _actived = isActive;
    // Turned on again, a stick is shown as it was made: a dynamic one waits hidden for its next finger, but a magic
    // one is always in view, and left hidden it would still take fingers that the player cannot see it for.
    if (isActive) {
        if (_stickType != StickType::Dynamic)
            SetShown(true);
        return;
    }
    // Ending the use runs the script's callback, which may turn the stick on again: that call has shown it already,
    // and hiding it here would leave it on, taking fingers, with nothing in view. A callback that raises still leaves
    // the stick that is off out of view before its error goes on to the caller.
    try {
        ReleaseAll();
    } catch (const std::exception&) {
        if (!_actived)
            SetShown(false);
        throw;
    }
    if (!_actived)
        SetShown(false);
}

void DuckStick::setKeySimc(bool isOn) {
    _keySimc = isOn;
    if (!isOn)
        ReleaseKeys();
}

void DuckStick::SetSimcDir(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        throw ArgumentError(Format("SetSimcDir: ({0}, {1}) is no direction", x, y));
    ClearAxis();
    simcDir = {x, y};
}

Vector2 DuckStick::stick() const {
    // A radius of 0 holds the thumb at the centre.
    return thumbRadius != 0 ? _thumb->anchoredPosition() / thumbRadius : Vector2();
}

bool DuckStick::Contains(Vector2 screenPoint) {
    return IsUsable() && RectGeometry::ContainsScreenPoint(_area, screenPoint, _canvas->worldCamera());
}

void DuckStick::Update() {
    // A stick whose objects went with its screen, without Dispose, would stay with the touch manager for good.
    if (!_isDispose && !IsUsable())
        return Dispose();
    if (!_keySimc || !_actived || !IsUsable())
        return;
    const std::optional<Vector2> direction = SimulatedDirection();
    if (!direction)
        return ReleaseKeys();

    _thumb->setAnchoredPosition(UnitDirection(*direction) * thumbRadius);
    if (std::exchange(_keyUse, true)) {
        if (_onTouch)
            _onTouch(stick());
    } else if (!_touchUse) {
        ShowAt({});
        if (_onStart)
            _onStart(stick());
    }
}

bool DuckStick::CanDuck(const Ref<DuckFinger>& finger) {
    return _actived && !onUse() && Contains(finger->startPosition);
}

void DuckStick::OnStart(const Ref<DuckFinger>& finger) {
    if (!IsUsable())
        return;
    _touchUse = true;
    _useID = finger->touchIndex;
    if (_keyUse)
        return;

    if (_stickType == StickType::Dynamic) {
        ShowAt(ToLocal(_area, finger->startPosition));
        _thumb->setAnchoredPosition({});
    } else if (_stickType == StickType::Static) {
        PlaceThumb(finger->startPosition);
    }
    if (_onStart)
        _onStart(stick());
}

void DuckStick::OnTouch(const Ref<DuckFinger>& finger) {
    if (!IsHeldBy(*finger) || _keyUse || !IsUsable())
        return;
    PlaceThumb(finger->nowPosition);
    if (_onTouch)
        _onTouch(stick());
}

void DuckStick::OnEnd(const Ref<DuckFinger>& finger) {
    if (!IsHeldBy(*finger))
        return;
    _touchUse = false;
    _useID = -1;
    if (!_keyUse)
        End();
}

void DuckStick::Build(SceneObject& hook) {
    hockPosition = Vector2(hook.transform()->position());
    hook.setLayer(EasyDuck::PassThroughLayer);
    _canvas = hook.GetOrAddComponent<Canvas>();

    _area = AddPart("DuckStick", hook.transform(), _stickRadius);
    _background = AddPart("duckStick", _area, {_bgSize, _bgSize});
    _thumb = AddPart("duckThumb", _background, {_thumbSize, _thumbSize});
    stickImage = _background->sceneObject()->AddComponent<Image>();
    thumbImage = _thumb->sceneObject()->AddComponent<Image>();
    SetShown(_stickType != StickType::Dynamic);
}

bool DuckStick::IsHeldBy(const DuckFinger& finger) const {
    return _actived && _touchUse && _useID == finger.touchIndex;
}

std::optional<Vector2> DuckStick::SimulatedDirection() {
    if (_axes)
        simcDir = {Input::GetAxis(_axes->first), Input::GetAxis(_axes->second)};
    // A script may write the field itself: a direction that is not finite gives way to the keys.
    if (simcDir != Vector2::zero() && IsFinite(simcDir))
        return simcDir;

    const bool up = Input::GetKey(upKey), down = Input::GetKey(downKey);
    const bool left = Input::GetKey(leftKey), right = Input::GetKey(rightKey);
    if (up || down || left || right)
        return Vector2(right - left, up - down);
    return std::nullopt;
}

Vector2 DuckStick::ToLocal(const Ref<RectTransform>& rect, Vector2 screenPoint) const {
    Vector2 local;
    RectGeometry::ScreenToLocal(rect, screenPoint, _canvas->worldCamera(), local);
    return local;
}

void DuckStick::PlaceThumb(Vector2 screenPoint) const {
    const Vector2 offset = ToLocal(_background, screenPoint);
    _thumb->setAnchoredPosition(offset.magnitude() > thumbRadius ? offset.normalized() * thumbRadius : offset);
}

void DuckStick::ShowAt(Vector2 position) const {
    _background->setAnchoredPosition(position);
    SetShown(true);
}

void DuckStick::SetShown(bool isShown) const {
    if (_area)
        _area->sceneObject()->SetActive(isShown);
}

void DuckStick::ReleaseKeys() {
    if (std::exchange(_keyUse, false) && !_touchUse)
        End();
}

void DuckStick::ReleaseAll() {
    if (!onUse())
        return;
    _touchUse = _keyUse = false;
    _useID = -1;
    End();
}

void DuckStick::End() const {
    if (_thumb)
        _thumb->setAnchoredPosition({});
    if (_stickType == StickType::Dynamic)
        SetShown(false);
    if (_onEnd)
        _onEnd();
}

} // namespace Vesk
