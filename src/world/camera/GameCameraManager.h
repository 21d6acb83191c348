#pragma once

#include "platform/math/AnimationCurve.h"
#include "world/camera/CameraAction.h"
#include "world/camera/CameraTarget.h"

#include <optional>

namespace Vesk {

class Camera;

/// The camera rig. It sits on the main camera's object and places it at each `GCMUpdate`, which scripts call once a
/// frame, relative to two anchors: the caster and the target. At most one timed action, one in/hold/out move and one
/// shake run at a time. Angles are in degrees, and times in unscaled seconds but for the shake's. The numbers of the
/// framing, the anchors, the actions and the shake must be finite: others are refused with an ArgumentError, before
/// anything changes.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") GameCameraManager final : public Component {
public:
    /// An in/hold/out move: the camera is re-framed, stays so for a while, and returns.
    class SCRIPT_CLASS() GameCameraAction final : public Object {
    public:
        int controlType = 0;
        Vector3 change_offset;
        float change_ver = 0, change_hor = 0, change_rot = 0, change_fov = 0;
        /// What is left of each phase.
        float in_time = 0, hold_time = 0, out_time = 0;
        /// 0 not started, 1 in, 2 hold, 3 out.
        uint8_t state = 0;
        Vector3 fromOffset;
        float fromVer = 0, fromHor = 0, fromRot = 0, fromFov = 0, fromLen = 0;
        Vector3 toOffset;
        float toVer = 0, toHor = 0, toRot = 0, toFov = 0, toLen = 0;
    };

    /// A shake: for each axis a scale, and a curve over the normalised time.
    class SCRIPT_CLASS() ShakeAction final : public Object {
    public:
        float time = 0;
        float xScale = 0;
        Ref<AnimationCurve> xCurve;
        float yScale = 0;
        Ref<AnimationCurve> yCurve;
        float zScale = 0;
        Ref<AnimationCurve> zCurve;
    };

    GameCameraManager() { SkipFrameCalls(); }

    /// The rig on which `AwakeProc` ran.
    PROPERTY static Ref<GameCameraManager> Instance() { return _instance; }

    /// Shake directions that are kept for scripts.
    static inline Vector3 VShake{0, 0.1f, 0};
    static inline Vector3 HShake{0.1f, 0, 0};

    /// Where `SetUIModelOrthogonalVP` goes. The application points it at the render pipeline.
    NO_SCRIPT static inline Delegate<void(float size, float aspect)> setFakeOrthogonalVP;

    /// Makes the anchors and finds the cameras. Call it once, before anything else.
    void AwakeProc();
    /// Advances the anchors and whatever runs, and places the camera. Callbacks may call it again.
    void GCMUpdate();

    /// Writing it switches at the next update, and converts no offset.
    TRANSIENT CameraState State = CameraState::Default;
    /// Switches and updates at once. With `keep`, the offset is converted so that the camera keeps its place.
    void SetCameraState(CameraState cs, bool keep = false);

    /// True for two updates once an action has moved the camera by more than 0.1. Following and shaking do not count.
    TRANSIENT bool needUpdate = false;
    /// The plane distance of the UI's root canvas.
    TRANSIENT float planeDistance = 0;

    void SetTarget(const Ref<Transform>& target, bool imm = false) { _targetAnchor->SetTarget(target, imm); }
    void SetCaster(const Ref<Transform>& caster, bool imm = false) { _casterAnchor->SetTarget(caster, imm); }
    PROPERTY Vector3 TargetOffset() const { return _targetAnchor->OffSet(); }
    PROPERTY void setTargetOffset(Vector3 offset) { _targetAnchor->setOffSet(offset); }
    PROPERTY Vector3 CasterOffset() const { return _casterAnchor->OffSet(); }
    PROPERTY void setCasterOffset(Vector3 offset) { _casterAnchor->setOffSet(offset); }
    /// How the caster anchor follows.
    void SetDelayAndPow(float delayTime, float pow);
    PROPERTY Ref<SceneObject> cameraCasterGo() const { return _casterAnchor->sceneObject; }

    /// The defaults take effect through `ResetDefault` or `ReSetToGameCamera`.
    void SetDefault(Vector3 offsetDir, float distance, float ver, float hor, float rot, float fov, float size = 5);
    void ResetDefault();
    /// Sets the live parameters, and drops the timed action and the move without their callbacks.
    void SetParam(Vector3 offsetDir, float distance, float ver, float hor, float rot, float fov, float size = 5);
    void SetSize(float size);

    PROPERTY Vector3 offsetDir() const { return _live.offset; }
    /// The Euler angles of the live rotation, each from 0 to 360.
    PROPERTY float ver() const { return ShownAngles().x; }
    PROPERTY float hor() const { return ShownAngles().y; }
    PROPERTY float rot() const { return ShownAngles().z; }
    PROPERTY float fov() const { return _live.fov; }
    PROPERTY float size() const { return _size; }
    PROPERTY float distance() const { return _live.distance; }
    PROPERTY void setDistance(float distance);

    NO_SCRIPT Vector3 pos() const { return transform()->position(); }
    NO_SCRIPT void setPos(Vector3 position) { transform()->setPosition(position); }
    /// Turning the rig through these two stores its angles.
    PROPERTY Quaternion dir() const { return transform()->rotation(); }
    PROPERTY void setDir(Quaternion rotation);
    PROPERTY Vector3 forward() const { return transform()->forward(); }
    PROPERTY void setForward(Vector3 direction) { setDir(Quaternion::LookRotation(direction)); }
    /// Drops what runs, and looks at a point in the Default state. The next update turns the rig back.
    void LookAt(Vector3 pos);

    void SetOrthographic(bool orthographic);
    /// Enables or disables the main camera.
    void SetMainCameraState(bool enabled);
    /// These two look the cameras up again. What is missing stays none.
    NO_SCRIPT void SetUICamera();
    NO_SCRIPT void SetMainCamera();
    Ref<Camera> GetUICamera() const { return _uiCamera; }
    Ref<Camera> GetMainCamera() const { return _mainCamera; }
    /// Has the pipeline draw the models that are shown in the UI as if orthographic.
    void SetUIModelOrthogonalVP(float size, float aspect);

    // Timed actions. Each replaces the one that runs, whose callback is lost, and eases by its progress to the power
    // `pow`, which is not negative. One without a time completes inside the call. One whose path leads nowhere is
    // dropped and never calls back.

    /// Moves in a straight line.
    void Translate(Vector3 to, float time = 0, float pow = 1, Action callback = {});
    /// Spins: changes the offset, the angles, the field of view and the distance.
    void RotateSelf(Vector3 offset, float x_angle, float y_angle, float z_angle, float fov, float len, float time = 0,
                    float pow = 1, Action callback = {});
    /// These orbit about the target anchor, a transform (the origin for none) or a point.
    void GlobalRotate(Vector3 to, float time = 0, float pow = 1, Action callback = {});
    void GlobalRotateByTransform(Vector3 to, const Ref<Transform>& center, float time = 0, float pow = 1,
                                 Action callback = {});
    void GlobalRotateByVector3(Vector3 to, Vector3 center, float time = 0, float pow = 1, Action callback = {});
    /// The same paths with a spin. They call `StopGameCameraAction` first.
    void Translate_RotateSelf(Vector3 offset, Vector3 to, float x_angle, float y_angle, float z_angle, float fov,
                              float len, float time = 0, float pow = 1, Action callback = {});
    void GlobalRotate_RotateSelf(Vector3 to, Vector3 offset, float x_angle, float y_angle, float z_angle, float fov,
                                 float len, float time = 0, float pow = 1, Action callback = {});
    void GlobalRotate_RotateSelfByTransform(Vector3 to, Vector3 offset, const Ref<Transform>& center, float x_angle,
                                            float y_angle, float z_angle, float fov, float len, float time = 0,
                                            float pow = 1, Action callback = {});
    void GlobalRotate_RotateSelfByVector3(Vector3 to, Vector3 offset, Vector3 center, float x_angle, float y_angle,
                                          float z_angle, float fov, float len, float time = 0, float pow = 1,
                                          Action callback = {});
    /// Drops the in/hold/out move, and spins in the God state.
    void MoveSlow(Vector3 offset, float x_angle, float y_angle, float z_angle, float fov, float len, float time = 0,
                  float pow = 1, Action callback = {});
    /// Spins to the defaults in the God state.
    void ReSetToGameCamera(float time = 0, float pow = 1, Action callback = {});
    /// Drops the timed action without its callback.
    void StopCat() { _action.reset(); }

    /// Resets to the defaults and starts an in/hold/out move. With a `controlType` of 0 the changes are added to the
    /// defaults; otherwise they are the goal itself.
    void MoveCamera(int controlType, Vector3 change_offset, float change_ver, float change_hor, float change_rot,
                    float change_fov, float change_len, float in_time, float hold_time, float out_time);
    /// Has the move begin its return at the next update.
    void StopGameCameraAction();

    /// `time` is in game time. An axis without a curve stays still.
    void StartShake(float time, float xScale, const Ref<AnimationCurve>& xCurve, float yScale,
                    const Ref<AnimationCurve>& yCurve, float zScale, const Ref<AnimationCurve>& zCurve);
    /// Given a curve, ends only a shake that was started with that very curve.
    void EndShake(const Ref<AnimationCurve>& xCurve = nullptr);

private:
    void OnDestroy() override;

    Transform& Caster() const { return _casterAnchor->anchor(); }
    Transform& Target() const { return _targetAnchor->anchor(); }
    /// The frame in which a state takes the offset.
    Quaternion OffsetFrame(CameraState state) const;
    void SwitchState(CameraState cs, bool keep);
    /// Actors read the flag before or after the rig's update, and an operation may update the rig at once, several
    /// times in a frame: later updates of a frame only raise the flag, so that a move lasts into the next frame.
    void UpdateMovedFlag(Vector3 startPosition, bool isFirstOfFrame);
    void Place();
    void LookAtTarget();
    /// Turns the camera to the live angles, which keep the numbers they were given.
    void TurnToAngles();
    Vector3 ShownAngles() const { return Quaternion::Euler(_live.angles).eulerAngles(); }
    void DropActionAndMove();

    /// The state for an action that only moves the camera.
    CameraState StateForPath() const;
    void StartAction(CameraAction action, float time, float pow, Action callback);
    void StartCombined(CameraAction action, float time, float pow, Action callback);
    bool SetUpAction(CameraAction& action);
    void AdvanceAction();
    /// Each takes the time that has passed since its last advance: a frame's time once, however many updates the
    /// frame runs.
    void AdvanceMove(float seconds);
    void AdvanceShake(float seconds);
    /// Puts the camera back where the last shake offset was added, while nothing has moved it since.
    void Unshake();

    static inline Ref<GameCameraManager> _instance;

    Ref<Camera> _mainCamera;
    Ref<Camera> _uiCamera;
    /// Holds the three anchors, and goes with the rig.
    Ref<SceneObject> _anchors;
    Ref<CameraTarget> _targetAnchor;
    Ref<CameraTarget> _casterAnchor;
    Ref<CameraTarget> _centerAnchor;

    CameraFraming _default{.offset = {0, 1, -1}, .fov = 35};
    float _defaultSize = 5;
    CameraFraming _live{.offset = {0, 1, -1}};
    float _size = 0;
    CameraState _state = CameraState::Default;
    bool _isMovedFlagHeld = false;

    std::optional<CameraAction> _action;
    Ref<GameCameraAction> _move;
    Ref<ShakeAction> _shake;
    float _shakeTimer = 0;
    Vector3 _shakeOffset;
    /// Where the camera was before and after the last shake offset was added, and whether one was.
    Vector3 _unshakenPosition;
    Vector3 _shakenPosition;
    bool _isShaken = false;
    /// The frame of the last update, which has taken that frame's time.
    int _updateFrame = -1;
};

} // namespace Vesk
