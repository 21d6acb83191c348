#pragma once

#include "pathfinding/fixed/DetVector3.h"
#include "platform/math/Quaternion.h"
#include "platform/object/Delegate.h"
#include "platform/object/Object.h"
#include "world/pool/ILen.h"
#include "world/pool/ILoad.h"

#include <unordered_map>

namespace Vesk {

class Camera;
class CapsuleCollider;
class Fish;
class Material;
class Renderer;
class SceneObject;
class Transform;

/// `Cat`: a battle actor, and itself the plain one, an anchor without a model. Scripts take actors from `CatMgr`,
/// advance their logic once a tick with `Update`, show them each frame with `UpdateShow`, and give them back with
/// `Del`.
///
/// An actor has two states. The logic one (`lpos`, `ldir`, fixed point) is the battle's and only scripts change it. The
/// view one (`pos`, `dir`, `angle`, floats) is placed on the actor's scene object whenever it changes, with a shake,
/// a fly height, billboarding toward a camera, and the mirrored battlefield. Between `GenCat` and `Del` the actor has
/// a scene object; after `Del` a call that needs it throws, while the plain fields stay readable.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") Cat : public Object, public ILen, public ILoad {
public:
    Cat() = default;

    /// The reset done when the factory hands the actor out. Scripts may call it, but should not.
    PATCHABLE virtual Ref<Cat> SetInfo();
    /// 0; the walking actor says 1 and the jumping one 2.
    virtual uint8_t GetCatType() const { return 0; }

    // Logic state

    PROPERTY DetVector3 lpos() const { return _lpos; }
    /// Leaves the view alone.
    PROPERTY void setLpos(DetVector3 pos) { _lpos = pos; }
    /// Of length 1 once set. A direction of length 0 is ignored.
    PROPERTY DetVector3 ldir() const { return _ldir; }
    PROPERTY void setLdir(DetVector3 dir);
    /// Whole degrees, 0 to 359, from +Z toward +X.
    PROPERTY int langle() const;
    PROPERTY void setLangle(int angle);
    /// The raw counts, for exact arithmetic in scripts.
    void GetLPosAllNumer(OUT int64_t& x, OUT int64_t& y, OUT int64_t& z) const { _lpos.ToLua(x, y, z); }
    void GetLDirAllNumer(OUT int64_t& x, OUT int64_t& y, OUT int64_t& z) const { _ldir.ToLua(x, y, z); }

    /// The unscaled radius times the scale. Writing it resizes the capsule, if there is one.
    PROPERTY virtual DetNumber radius() const { return _radius * _scale; }
    PROPERTY virtual void setRadius(DetNumber radius);
    /// The unscaled height times the scale. Writing it moves `headGo` and resizes the capsule.
    PROPERTY DetNumber height() const { return _height * _scale; }
    PROPERTY void setHeight(DetNumber height);
    PROPERTY virtual DetNumber scale() const { return _scale; }
    PROPERTY virtual void setScale(DetNumber scale);
    /// Scales across and leaves the height at 1. The walking actor's agent keeps its radius.
    void SetScaleExcludeY(DetNumber value);
    /// From radius and height to the capsule's size.
    PROPERTY DetNumber colliderScale() const { return _colliderScale; }
    PROPERTY void setColliderScale(DetNumber scale);

    /// Sets the logic position, and the view's to match.
    PATCHABLE virtual void PosTo(DetVector3 pos);
    void AngleTo(int angle);
    void DirTo(DetVector3 dir);

    /// The plain actor records nothing; the walking one asks its movement.
    virtual void RecordMoveDistance(bool record) {}
    PROPERTY virtual bool recordMove() const { return false; }
    PROPERTY virtual DetNumber moveDistance() const { return {}; }

    // View state

    /// The view's numbers, here and in the shake, the hold and the billboard below, must be finite: others are an
    /// ArgumentError, before anything changes.
    PROPERTY Vector3 pos() const { return _pos; }
    PROPERTY void setPos(Vector3 pos);
    /// A direction of length 0 is ignored. The object's forward and heading are read back.
    PROPERTY Vector3 dir() const { return _dir; }
    PROPERTY virtual void setDir(Vector3 dir);
    /// The object's heading about up, in degrees.
    PROPERTY float angle() const { return _angle; }
    PROPERTY void setAngle(float angle);
    PROPERTY Vector3 shakeVec() const { return _shakeVec; }
    PROPERTY void setShakeVec(Vector3 shake);
    /// At once, or eased by `CatDefine::landSpeed` each tick; a step too small to change the height lands at once.
    /// Throws ArgumentError for a height that is not finite.
    void SetFlyHeight(float flyHeight, bool atOnce);
    /// Turns the actor toward `camera`, tilted by `cameraAngle` degrees and lifted toward it by `bodyHeight`. None
    /// turns billboarding off.
    void SetFaceCamera(const Ref<Camera>& camera, float cameraAngle, float bodyHeight);
    void SetBodyHeight(float bodyHeight);
    PROPERTY bool isFaceCamera() const;
    /// Hiding shrinks the object to a thousandth and leaves it active.
    PROPERTY bool visible() const { return _visible; }
    PROPERTY void setVisible(bool visible);
    /// Tilts about the object's own x axis until the next placement. A negative angle does nothing.
    void RotateUp(float angle);
    /// Of the whole tree. Any number is taken modulo 32.
    PROPERTY int layer() const { return _layer; }
    PROPERTY void setLayer(int layer);
    PROPERTY std::string name() const;
    PROPERTY void setName(const std::string& name);

    /// Where the object stood, and its axes, at the last placement, before any mirroring.
    PROPERTY Vector3 transPos() const { return _transPos; }
    PROPERTY Vector3 forward() const { return _forward; }
    PROPERTY Vector3 right() const { return _right; }
    PROPERTY Vector3 up() const { return _up; }
    PROPERTY const Ref<SceneObject>& sceneObject() const { return _go; }
    PROPERTY const Ref<SceneObject>& headGo() const { return _headGo; }
    /// The object itself or a descendant of that name; none when there is none.
    Ref<Transform> GetMount(const std::string& name) const;

    /// Pins a foreign transform where it is now, through every placement, until `Dispose` or `Del` put it back. One
    /// that goes back to the instance pool meanwhile is let go of as it is.
    void SetHold(const Ref<Transform>& tr, int angle, Vector3 pos);
    /// Gives the tree's renderers copies of their materials; switching off destroys the copies and restores the
    /// recorded shared ones.
    PROPERTY bool clearRenderMaterial() const { return _clearRenderMaterial; }
    PROPERTY void setClearRenderMaterial(bool clear);

    /// Place the actor relative to a transform: the logic side from the actor, the view side from `tr`, with an offset
    /// (x right, y up, z forward) and a turn of `dirFix` degrees.
    void CopyTr(const Ref<Transform>& tr, DetVector3 posFix, int dirFix);
    void CopyTr2(const Ref<Transform>& tr, DetVector3 posFix, int dirFix);
    void CopyTrWithoutRotation(const Ref<Transform>& tr, DetVector3 posFix, int dirFix);
    void CopyTr4(const Ref<Transform>& tr, DetVector3 posFix, int dirFix);

    /// When false, only placements that are forced are applied: writes of `pos`, `dir` and `angle`, and the drivers'.
    bool fixPos = true;
    /// Takes part in the mirrored battlefield.
    bool useMirror = true;
    /// Loads ahead of everything.
    bool forceLoad = false;

    // Picking and loading

    /// Makes the capsule hit collider on `headGo` once, and names `headGo` by the uid so that rays report it. A uid
    /// that is not finite is an ArgumentError.
    void BindCollider(double uid);
    /// How urgent the actor's loads are: its distance from `tr`, or 0 with `forceLoad`.
    float GetLen(const Ref<Transform>& tr) override;
    /// One part has loaded.
    void OK() override;
    /// A part has failed; the text is not used.
    void Crash(const std::string& log = "") override { _crash = true; }

    /// Takes the descriptor's callback and gives the descriptor back, then loads what the descriptor names.
    PATCHABLE virtual void ReadyToWork(const Ref<Fish>& fish);
    /// Drops the loaded parts; the actor stays as an empty anchor of height 2 and radius 1. Throws once it is given
    /// back.
    void Dispose();
    /// Gives back the parts and the scene object, and returns the actor to the factory. A second `Del` does nothing.
    PATCHABLE void Del();
    /// One logic tick: the fly height eases, and the actor is placed again when that changed it or the camera moved.
    PATCHABLE virtual void Update();
    /// One frame step; `deltaTime` is the time since the previous one, in ticks.
    PATCHABLE virtual void UpdateShow(float deltaTime);

    /// Between `Del` and the next `SetInfo`.
    NO_SCRIPT bool isPooled() const { return _pooled; }
    /// Counts each `SetInfo`, so that a callback can tell whether its actor was given back and handed out again.
    NO_SCRIPT uint32_t generation() const { return _generation; }
    /// Throws ArgumentError, naming `what`, unless `id` is 0 or a text of the shared string table. Parts check their
    /// ids with it before they change anything, since the pool reads the text only when a load of that id begins.
    NO_SCRIPT static void CheckId(std::string_view what, int id);

protected:
    /// Places the object from the view state: always when forced, else only with `fixPos`.
    void FaceToCamera(bool force);
    void MoveToFlyHeight();
    void RefreshScale();
    void CameraRefresh();

    virtual void _OK() { _Done(); }
    virtual void _Done() { _Combine(); }
    virtual void _Combine();
    virtual void _Dispose();
    /// What `Del` gives back; each kind gives back its own parts and then calls its base.
    virtual void _Del();
    /// Releases the held transform.
    void LetGo();
    /// What a renderer wore when private materials were switched on, and the copies that replaced it.
    struct Worn {
        std::vector<Ref<Material>> shared;
        std::vector<Ref<Material>> copies;
    };
    /// Destroys our copies on a renderer and puts back its shared materials where it still wears ours: a slot that a
    /// part has given another material since, say the fade of a burn, keeps it.
    static void GiveBackShared(Renderer& renderer, const Worn& worn);
    /// With private materials on, the parts that a new look swapped out, or a failure dropped, have gone back to the
    /// pool: their renderers get their shared materials back there, so that the next wearer does not wear our copies.
    void GiveBackLeftShared();
    /// Throws when the actor has no scene object.
    SceneObject& Body() const;
    Transform& BodyTransform() const;
    /// Stores a view position or direction without placing.
    void StoreView(Vector3 pos, Vector3 dir) {
        _pos = pos;
        _dir = dir;
    }

    // What every tick and frame reads or writes comes first, so that it fills the object's first four cache lines
    // rather than seven: hundreds of actors are walked in a row, and what each touches decides whether they all stay
    // in the processor's cache.
    bool _crash = false;
    bool _pooled = false;

private:
    uint32_t _generation = 0;
    /// A failed load whose parts are still to be dropped: after its callback, or first thing in a load that the
    /// callback begins, so that the new parts are not dropped in their place and an unchanged failed id loads again.
    bool _disposeDue = false;

protected:
    Ref<SceneObject> _go;

private:
    void Billboard(Transform& tr, Vector3 placed, float lastAngle);

    DetVector3 _lpos;
    DetVector3 _ldir;
    Vector3 _pos;
    Vector3 _dir;
    float _angle = 0;
    Vector3 _shakeVec;
    float _flyHeight = 0;
    float _toFlyHeight = -1;
    Ref<Camera> _faceCamera;
    Ref<Transform> _held;
    Vector3 _transPos;
    Vector3 _forward;
    Vector3 _right;
    Vector3 _up;

    bool _visible = true;
    float _visibleFactor = 1;
    float _cameraAngle = 0;
    float _bodyHeight = 0;
    int _layer = 0;
    DetNumber _radius;
    DetNumber _height;
    DetNumber _scale = DetNumber::one();
    DetNumber _scaleY = DetNumber::one();
    DetNumber _colliderScale = DetNumber(2);
    DetNumber _fishHeight;
    DetNumber _fishRadius;

protected:
    Ref<SceneObject> _headGo;
    Ref<CapsuleCollider> _collider;
    Action _callback;

private:
    Quaternion _heldRotation;
    Vector3 _heldPosition;
    Quaternion _heldLocalRotation;
    Vector3 _heldLocalPosition;

    bool _clearRenderMaterial = false;
    std::unordered_map<Ref<SceneObject>, Worn> _sharedMaterials;
};

} // namespace Vesk
