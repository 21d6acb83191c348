#include "world/camera/GameCameraManager.h"

#include "platform/canvas/Canvas.h"
#include "platform/device/Time.h"
#include "platform/graphics/Camera.h"

namespace Vesk {
namespace {

constexpr float NoticeableDistance = 0.1f;

template <class T>
Ref<T> FindComponentAt(std::string_view path) {
    const Ref<SceneObject> object = SceneObject::Find(path);
    return object ? object->GetComponent<T>() : nullptr;
}

} // namespace

void GameCameraManager::AwakeProc() {
    _instance = this;
    SceneObject::DontDestroyOnLoad(transform()->root()->sceneObject());

    // A rig that starts again makes new anchors, and those it had would be left over.
    if (_anchors)
        DestroyImmediate(_anchors);
    _anchors = SceneObject::Create("_GameCameraTargets_");
    SceneObject::DontDestroyOnLoad(_anchors);
    _targetAnchor = New<CameraTarget>("CameraTarget", _anchors->transform());
    _casterAnchor = New<CameraTarget>("CameraCaster", _anchors->transform());
    _centerAnchor = New<CameraTarget>("CameraGlobalCenter", _anchors->transform());

    SetUICamera();
    SetMainCamera();
    DropActionAndMove();
    EndShake();
    ResetDefault();
    SetDelayAndPow(0.5f, 1);
}

void GameCameraManager::OnDestroy() {
    StopCat();
    // The anchors survive scene loads as the rig does; without their rig they would stay for good.
    if (_anchors)
        Destroy(_anchors);
}

void GameCameraManager::GCMUpdate() {
    const Ref self(this);
    // A start of an action without a time, or a switch of state, updates the rig at once, perhaps within this very
    // update: the move and the shake count the frame's time only in the first update of the frame.
    const bool isFirstOfFrame = std::exchange(_updateFrame, Time::frameCount()) != Time::frameCount();
    Unshake();
    // Measured from where the last update's shake had put it, the camera would seem to move by each shake's offset.
    const Vector3 startPosition = pos();
    _casterAnchor->Update();
    _targetAnchor->Update();
    _centerAnchor->Update();
    _state = State;

    AdvanceMove(isFirstOfFrame ? Time::unscaledDeltaTime() : 0);
    AdvanceAction();
    if (!self)
        return;
    UpdateMovedFlag(startPosition, isFirstOfFrame);

    State = _state;
    _mainCamera->fieldOfView = _live.fov;
    _mainCamera->orthographicSize = _size;
    Place();

    Unshake();
    AdvanceShake(isFirstOfFrame ? Time::deltaTime() : 0);
    _unshakenPosition = pos();
    setPos(pos() + _shakeOffset);
    _shakenPosition = pos();
    _isShaken = true;
}

void GameCameraManager::Unshake() {
    // The states that keep the camera's place do not place it again, so each update's offset would add to the last
    // ones, and a shake would leave the camera far from where it began.
    if (std::exchange(_isShaken, false) && pos() == _shakenPosition)
        setPos(_unshakenPosition);
}

void GameCameraManager::UpdateMovedFlag(Vector3 startPosition, bool isFirstOfFrame) {
    const bool hasMoved = Vector3::Distance(pos(), startPosition) > NoticeableDistance;
    if (!isFirstOfFrame) {
        if (hasMoved) {
            needUpdate = true;
            _isMovedFlagHeld = false;
        }
        return;
    }
    _isMovedFlagHeld = needUpdate && !_isMovedFlagHeld;
    if (!_isMovedFlagHeld)
        needUpdate = hasMoved;
}

void GameCameraManager::Place() {
    const auto placeAtOffset = [this] {
        setPos(Caster().position() + (OffsetFrame(_state) * _live.offset).normalized() * _live.distance);
    };
    switch (_state) {
    case CameraState::Default:
        TurnToAngles();
        break;
    case CameraState::Lock:
        LookAtTarget();
        break;
    case CameraState::God:
        placeAtOffset();
        TurnToAngles();
        break;
    case CameraState::Shoulder:
        placeAtOffset();
        setDir(Caster().rotation());
        break;
    case CameraState::Focus:
        if (Target().position() != Caster().position()) {
            placeAtOffset();
            LookAtTarget();
        }
        break;
    }
}

void GameCameraManager::TurnToAngles() {
    // Read back from the rotation, a pitch of -10 became 350 and a turn to -90 halfway read 315: a spin from there
    // toward -20 or -90 went the long way round, through the vertical or most of a turn.
    transform()->setRotation(Quaternion::Euler(_live.angles));
}

void GameCameraManager::LookAtTarget() {
    transform()->LookAt(Target().position());
    _live.angles = transform()->eulerAngles();
}

Quaternion GameCameraManager::OffsetFrame(CameraState state) const {
    if (state == CameraState::Shoulder)
        return Caster().rotation();
    if (state == CameraState::Focus)
        return Quaternion::LookRotation(Target().position() - Caster().position());
    return Quaternion::identity();
}

void GameCameraManager::SetCameraState(CameraState cs, bool keep) {
    if (cs == _state)
        return;
    SwitchState(cs, keep);
    GCMUpdate();
}

void GameCameraManager::SwitchState(CameraState cs, bool keep) {
    if (keep)
        _live.offset = Quaternion::Inverse(OffsetFrame(cs)) * (OffsetFrame(_state) * _live.offset);
    _state = State = cs;
}

void GameCameraManager::SetDelayAndPow(float delayTime, float pow) {
    // An endless delay would keep the caster anchor from ever reaching what it follows.
    CheckFinite("anchor's delay", delayTime);
    CheckFinite("anchor's power", pow);
    _casterAnchor->DelayTime = delayTime;
    _casterAnchor->Pow = pow;
}

void GameCameraManager::SetDefault(Vector3 offsetDir, float distance, float ver, float hor, float rot, float fov,
                                   float size) {
    const CameraFraming framing{offsetDir, {ver, hor, rot}, fov, distance};
    CheckFraming("default", framing);
    CheckFinite("default size", size);
    _default = framing;
    _defaultSize = size;
}

void GameCameraManager::ResetDefault() {
    _live = _default;
    _size = _defaultSize;
}

void GameCameraManager::SetParam(Vector3 offsetDir, float distance, float ver, float hor, float rot, float fov,
                                 float size) {
    const CameraFraming framing{offsetDir, {ver, hor, rot}, fov, distance};
    CheckFraming("parameter's", framing);
    CheckFinite("size", size);
    DropActionAndMove();
    _live = framing;
    _size = size;
}

void GameCameraManager::DropActionAndMove() {
    StopCat();
    _move = nullptr;
}

void GameCameraManager::setDir(Quaternion rotation) {
    transform()->setRotation(rotation);
    _live.angles = transform()->eulerAngles();
}

void GameCameraManager::LookAt(Vector3 pos) {
    DropActionAndMove();
    SetCameraState(CameraState::Default);
    transform()->LookAt(pos);
}

void GameCameraManager::SetSize(float size) {
    CheckFinite("size", size);
    _size = size;
}

void GameCameraManager::setDistance(float distance) {
    CheckFinite("distance", distance);
    _live.distance = distance;
}

void GameCameraManager::SetOrthographic(bool orthographic) {
    _mainCamera->orthographic = orthographic;
}

void GameCameraManager::SetMainCameraState(bool enabled) {
    if (_mainCamera)
        _mainCamera->setEnabled(enabled);
}

void GameCameraManager::SetUICamera() {
    _uiCamera = FindComponentAt<Camera>("URoot/UICamera");
    const Ref<Canvas> canvas = FindComponentAt<Canvas>("URoot/Canvas/NickLayer");
    planeDistance = canvas ? canvas->rootCanvas()->planeDistance : 0;
}

void GameCameraManager::SetMainCamera() {
    _mainCamera = GetComponent<Camera>();
}

void GameCameraManager::SetUIModelOrthogonalVP(float size, float aspect) {
    if (setFakeOrthogonalVP)
        setFakeOrthogonalVP(size, aspect);
}

} // namespace Vesk
