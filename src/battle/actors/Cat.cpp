#include "battle/actors/Cat.h"

#include "battle/actors/CatDefine.h"
#include "battle/actors/CatMgr.h"
#include "battle/actors/Fish.h"
#include "battle/combat/CatUtil.h"
#include "core/game/StrForCS.h"
#include "core/logging/ZLogger.h"
#include "pathfinding/fixed/DetMath.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Renderer.h"
#include "platform/object/Format.h"
#include "platform/physics/PrimitiveColliders.h"
#include "resources/simple/GuardedCall.h"
#include "world/camera/GameCameraManager.h"
#include "world/pool/DuckLoadMgr.h"
#include "world/pool/DuckUtils.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace Vesk {

namespace {

DuckLoadMgr& Pool() {
    const Ref<DuckLoadMgr>& pool = DuckLoadMgr::Instance();
    if (!pool)
        throw Error("Actors need the instance pool");
    return *pool;
}

/// Gives an object back to the spares, unless it is gone with the factory's root.
void GiveBack(const Ref<SceneObject>& object) {
    if (!object)
        return;
    if (const Ref<DuckLoadMgr>& pool = DuckLoadMgr::Instance())
        pool->RecycleEmptyGo(object);
    else
        DestroyImmediate(object);
}

/// The mirror's hooks, which bound actors pass their view through, as they were when a placement began.
struct ViewHooks {
    CatUtil::VecFunc pos;
    CatUtil::VecFunc dir;
};

/// Scripts may clear the hooks: refused before anything moves. They are held, since a hook of a script may also clear
/// or replace them while it runs, and the placement goes on with those it was checked with.
ViewHooks HeldViewHooks(bool withDir) {
    if (!CatUtil::posFunc)
        throw Error("CatUtil.posFunc is none, and a bound actor's view goes through it");
    if (withDir && !CatUtil::dirFunc)
        throw Error("CatUtil.dirFunc is none, and a bound actor's view goes through it");
    return {CatUtil::posFunc, withDir ? CatUtil::dirFunc : CatUtil::VecFunc()};
}

/// A hook that gave the actor back, or gave it back and took it out again for another spawn, leaves it unplaced: the
/// placement was the old spawn's.
void CheckSameSpawn(const Cat& cat, uint32_t generation) {
    if (cat.isPooled() || cat.generation() != generation)
        throw Error("The actor was given back by a view hook while it was being placed");
}

/// Places the actor's body in the world and gives what the hooks make of its position and forward. A hook that fails
/// puts the body back, so that no actor is left half placed.
std::pair<Vector3, Vector3> ViewOfPlacedBody(const Cat& cat, Vector3 position,
                                             const std::optional<Quaternion>& rotation, const ViewHooks& hooks) {
    const uint32_t generation = cat.generation();
    const Ref<Transform> body = cat.sceneObject() ? cat.sceneObject()->transform() : nullptr;
    if (!body)
        throw Error("The actor has been given back, or has lost its object");
    const Vector3 oldPosition = body->position();
    const Quaternion oldRotation = body->rotation();
    body->setPosition(position);
    if (rotation)
        body->setRotation(*rotation);
    try {
        const Vector3 pos = hooks.pos(body->position());
        // The body may have gone with the actor.
        CheckSameSpawn(cat, generation);
        return {pos, hooks.dir ? hooks.dir(body->forward()) : Vector3()};
    } catch (...) {
        // One that gave the actor back leaves its body to the pool, or to the next spawn, as it is.
        if (!cat.isPooled() && cat.generation() == generation && body) {
            body->setPosition(oldPosition);
            body->setRotation(oldRotation);
        }
        throw;
    }
}

/// Plain digits for a whole number, whatever the locale, so that a ray's hit reads back as the same uid.
std::string UidText(double uid) {
    char text[64];
    const bool isWhole = std::isfinite(uid) && uid == std::floor(uid) && std::abs(uid) < 9e18;
    const auto end = isWhole ? std::to_chars(text, text + sizeof text, static_cast<int64_t>(uid)).ptr
                             : std::to_chars(text, text + sizeof text, uid).ptr;
    return {text, end};
}

} // namespace

Ref<Cat> Cat::SetInfo() {
    ++_generation;
    _pooled = false;
    _go = Pool().GetEmptyGo();
    Transform& tr = *_go->transform();
    tr.SetParent(CatMgr::Instance()->catPool(), false);
    tr.setLocalPosition(Vector3::zero());
    tr.setLocalRotation(Quaternion::identity());
    _go->setLayer(0);

    _collider = nullptr;
    _lpos = DetVector3::zero();
    _ldir = {0, 0, -1};
    _height = DetNumber::one();
    _colliderScale = DetNumber(2);
    _pos = _shakeVec = Vector3::zero();
    _flyHeight = 0;
    // Its last user's target would lift the new spawn without a request.
    _toFlyHeight = -1;
    _visible = true;
    _visibleFactor = 1;
    fixPos = true;
    // A script that took its actor out of the mirror did so for that actor, not for whoever spawns next.
    useMirror = true;
    forceLoad = false;
    _faceCamera = nullptr;
    _cameraAngle = _bodyHeight = 0;
    _layer = 0;
    _held = nullptr;
    _clearRenderMaterial = false;
    _sharedMaterials.clear();
    _crash = false;
    _disposeDue = false;

    setRadius(DetNumber::half());
    setScale(DetNumber::one());
    _dir = Vector3::zero();
    setDir({0, 0, -1});
    return Ref(this);
}

void Cat::setLdir(DetVector3 dir) {
    const DetVector3 normal = dir.Normalize();
    if (dir.magnitude() > DetNumber::zero() && normal != _ldir)
        _ldir = normal;
}

int Cat::langle() const {
    return DetMath::DirToAngle(_ldir);
}

void Cat::setLangle(int angle) {
    setLdir(DetMath::AngleToDir(angle));
}

void Cat::setRadius(DetNumber radius) {
    _radius = radius;
    if (_collider)
        _collider->setRadius((_radius * _colliderScale).value());
}

void Cat::setHeight(DetNumber height) {
    _height = height;
    if (_headGo)
        _headGo->transform()->setLocalPosition({0, _height.value(), 0});
    if (_collider) {
        _collider->setHeight((_height * _colliderScale).value());
        _collider->setCenter({0, -_height.value() / 2, 0});
    }
}

void Cat::setScale(DetNumber scale) {
    _scale = _scaleY = scale;
    RefreshScale();
}

void Cat::SetScaleExcludeY(DetNumber value) {
    _scale = value;
    _scaleY = DetNumber::one();
    RefreshScale();
}

void Cat::setColliderScale(DetNumber scale) {
    if (scale == _colliderScale)
        return;
    _colliderScale = scale;
    if (_collider) {
        _collider->setRadius((_radius * _colliderScale).value());
        _collider->setHeight((_height * _colliderScale).value());
    }
}

void Cat::PosTo(DetVector3 pos) {
    _lpos = pos;
    setPos(_lpos.value());
}

void Cat::AngleTo(int angle) {
    setLangle(angle);
    setAngle(static_cast<float>(langle()));
}

void Cat::DirTo(DetVector3 dir) {
    setLdir(dir);
    setDir(_ldir.value());
}

namespace {

/// The view is placed from these at each refresh: one that is no number, or endless, would put the object nowhere.
void CheckFinite(const char* what, float value) {
    if (!std::isfinite(value))
        throw ArgumentError(Format("An actor's {0} must be finite, not {1}", what, value));
}

void CheckFinite(const char* what, Vector3 value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
        throw ArgumentError(Format("An actor's {0} must be finite, not {1}", what, value.ToString()));
}

} // namespace

void Cat::setPos(Vector3 pos) {
    CheckFinite("view position", pos);
    if (pos == _pos)
        return;
    _pos = pos;
    FaceToCamera(true);
}

void Cat::setDir(Vector3 dir) {
    CheckFinite("view direction", dir);
    if (dir.magnitude() == 0 || dir == _dir)
        return;
    Transform& tr = BodyTransform();
    tr.setForward(dir);
    _dir = tr.forward();
    _angle = tr.eulerAngles().y;
    FaceToCamera(true);
}

void Cat::setAngle(float angle) {
    CheckFinite("heading", angle);
    if (angle == _angle)
        return;
    Transform& tr = BodyTransform();
    tr.setEulerAngles({0, angle, 0});
    _dir = tr.forward();
    _angle = tr.eulerAngles().y;
    FaceToCamera(true);
}

void Cat::setShakeVec(Vector3 shake) {
    CheckFinite("shake", shake);
    _shakeVec = shake;
    FaceToCamera(false);
}

void Cat::SetFlyHeight(float flyHeight, bool atOnce) {
    // A height that is no number would place the view nowhere, and an endless one would be eased toward for ever.
    if (!std::isfinite(flyHeight))
        throw ArgumentError(Format("A fly height must be finite, not {0}", flyHeight));
    if (atOnce) {
        _flyHeight = flyHeight;
        _toFlyHeight = -1;
    } else {
        _toFlyHeight = flyHeight;
    }
    FaceToCamera(false);
}

void Cat::SetFaceCamera(const Ref<Camera>& camera, float cameraAngle, float bodyHeight) {
    CheckFinite("camera angle", cameraAngle);
    CheckFinite("body height", bodyHeight);
    _faceCamera = camera;
    _cameraAngle = cameraAngle;
    _bodyHeight = bodyHeight;
    FaceToCamera(false);
}

void Cat::SetBodyHeight(float bodyHeight) {
    CheckFinite("body height", bodyHeight);
    _bodyHeight = bodyHeight;
    FaceToCamera(false);
}

bool Cat::isFaceCamera() const {
    return fixPos && _faceCamera;
}

void Cat::setVisible(bool visible) {
    _visible = visible;
    _visibleFactor = visible ? 1 : 0.001f;
    RefreshScale();
}

void Cat::RotateUp(float angle) {
    if (angle < 0)
        return;
    Transform& tr = BodyTransform();
    tr.setRotation(tr.rotation() * Quaternion::AngleAxis(angle, Vector3::right()));
}

void Cat::setLayer(int layer) {
    _layer = layer & 31;
    DuckUtils::ApplyLayer(Body().transform(), _layer);
}

std::string Cat::name() const {
    return Body().name();
}

void Cat::setName(const std::string& name) {
    Body().setName(name);
}

Ref<Transform> Cat::GetMount(const std::string& name) const {
    return DuckUtils::FindTr(Body().transform(), name);
}

void Cat::SetHold(const Ref<Transform>& tr, int angle, Vector3 pos) {
    // Before the old hold is let go: a refusal then would leave the actor holding nothing.
    CheckFinite("view position", pos);
    LetGo();
    if (tr) {
        _held = tr;
        _heldLocalRotation = tr->localRotation();
        _heldLocalPosition = tr->localPosition();
        _heldRotation = tr->rotation();
        _heldPosition = tr->position();
    }
    const float remembered = _angle;
    setAngle(static_cast<float>(angle));
    setAngle(remembered);
    setPos(pos);
}

void Cat::LetGo() {
    if (const Ref<Transform> held = std::exchange(_held, nullptr)) {
        held->setLocalRotation(_heldLocalRotation);
        held->setLocalPosition(_heldLocalPosition);
    }
}

void Cat::setClearRenderMaterial(bool clear) {
    if (clear == _clearRenderMaterial)
        return;
    _clearRenderMaterial = clear;
    const std::vector<Ref<Renderer>> renderers = Body().GetComponentsInChildren<Renderer>(true);
    if (clear) {
        _sharedMaterials.clear();
        for (const Ref<Renderer>& renderer : renderers) {
            Worn& worn = _sharedMaterials[renderer->sceneObject()];
            worn.shared = renderer->sharedMaterials();
            worn.copies = renderer->materials();
        }
        return;
    }
    // Only renderers that were recorded hold copies of ours; any other keeps what it shares.
    for (const Ref<Renderer>& renderer : renderers)
        if (const auto recorded = _sharedMaterials.find(renderer->sceneObject()); recorded != _sharedMaterials.end())
            GiveBackShared(*renderer, recorded->second);
    _sharedMaterials.clear();
}

void Cat::GiveBackShared(Renderer& renderer, const Worn& worn) {
    // Only our copies go: a material that a part put on since belongs to the part's pool, which hands it out again.
    std::vector<Ref<Material>> slots = renderer.sharedMaterials();
    for (size_t i = 0; i < slots.size(); ++i)
        if (i < worn.copies.size() && i < worn.shared.size() && slots[i] && slots[i] == worn.copies[i])
            slots[i] = worn.shared[i];
    for (const Ref<Material>& copy : worn.copies)
        if (copy && !Contains(worn.shared, copy))
            DestroyImmediate(copy);
    renderer.setSharedMaterials(slots);
}

void Cat::GiveBackLeftShared() {
    if (_sharedMaterials.empty() || !_go)
        return;
    const Ref<Transform> root = _go->transform();
    std::erase_if(_sharedMaterials, [&](const auto& recorded) {
        const Ref<SceneObject>& object = recorded.first;
        if (object && object->transform()->IsChildOf(root))
            return false;
        if (object)
            for (const Ref<Renderer>& renderer : object->GetComponents<Renderer>())
                GiveBackShared(*renderer, recorded.second);
        return true;
    });
}

// The hooks are scripts' code, which may fail or give the actor back: each placement asks them before it changes
// anything of the actor but its body, which a failure puts back.

void Cat::CopyTr(const Ref<Transform>& tr, DetVector3 posFix, int dirFix) {
    const ViewHooks hooks = HeldViewHooks(true);
    const Ref self(this);
    const uint32_t generation = _generation;
    DetVector3 lpos, ldir;
    Vector3 pos, dir;
    CatUtil::BindTrOffsetPosAndDir(tr, Ref(this), posFix, dirFix, lpos, ldir, pos, dir);
    const Vector3 viewPos = hooks.pos(pos);
    const Vector3 viewDir = hooks.dir(dir);
    CheckSameSpawn(*this, generation);
    _lpos = lpos;
    setLdir(ldir);
    setPos(viewPos);
    setDir(viewDir);
}

void Cat::CopyTr2(const Ref<Transform>& tr, DetVector3 posFix, int dirFix) {
    const ViewHooks hooks = HeldViewHooks(true);
    const Ref self(this);
    const uint32_t generation = _generation;
    DetVector3 lpos, ldir;
    Vector3 pos;
    Quaternion rotation;
    CatUtil::BindTrOffsetPosAndDirNew(tr, Ref(this), posFix, dirFix, lpos, ldir, pos, rotation);
    const auto [viewPos, viewDir] = ViewOfPlacedBody(*this, pos, rotation, hooks);
    CheckSameSpawn(*this, generation);
    _lpos = lpos;
    setLdir(ldir);
    StoreView(viewPos, viewDir);
}

void Cat::CopyTrWithoutRotation(const Ref<Transform>& tr, DetVector3 posFix, int dirFix) {
    const ViewHooks hooks = HeldViewHooks(false);
    const Ref self(this);
    const uint32_t generation = _generation;
    DetVector3 lpos, ldir;
    Vector3 pos;
    Quaternion rotation;
    CatUtil::BindTrOffsetPosAndDirNew(tr, Ref(this), posFix, dirFix, lpos, ldir, pos, rotation);
    const Vector3 viewPos = ViewOfPlacedBody(*this, pos, std::nullopt, hooks).first;
    CheckSameSpawn(*this, generation);
    _lpos = lpos;
    _pos = viewPos;
}

void Cat::CopyTr4(const Ref<Transform>& tr, DetVector3 posFix, int dirFix) {
    const ViewHooks hooks = HeldViewHooks(true);
    const Ref self(this);
    const uint32_t generation = _generation;
    const DetVector3 lpos =
        _lpos + _ldir * posFix.z + DetVector3::up() * posFix.y + DetVector3(_ldir.z, DetNumber(), -_ldir.x) * posFix.x;
    const DetVector3 ldir = DetMath::AngleAxis(dirFix, DetVector3::up(), _ldir);
    const Vector3 fix = posFix.value();
    const Vector3 pos = tr->position() + tr->right() * fix.x + tr->up() * fix.y + tr->forward() * fix.z;
    const Quaternion rotation = Quaternion::AngleAxis(static_cast<float>(dirFix), tr->up()) *
                                Quaternion::Euler(0, tr->rotation().eulerAngles().y, 0);
    const auto [viewPos, viewDir] = ViewOfPlacedBody(*this, pos, rotation, hooks);
    CheckSameSpawn(*this, generation);
    _lpos = lpos;
    setLdir(ldir);
    StoreView(viewPos, viewDir);
}

void Cat::BindCollider(double uid) {
    // Named "inf" or "nan", the collider would report a uid that no script can look up, or none at all.
    if (!std::isfinite(uid))
        throw ArgumentError(Format("An actor's uid must be finite, not {0}", uid));
    if (!_collider) {
        // A given-back actor refuses before it takes a spare: taken, that one would be nobody's, under the cache root
        // for the rest of the run.
        const Ref<Transform> body = Body().transform();
        _headGo = Pool().GetEmptyGo();
        Transform& head = *_headGo->transform();
        head.SetParent(body, false);
        head.setLocalPosition({0, _height.value(), 0});
        head.setLocalRotation(Quaternion::identity());
        head.setLocalScale(Vector3::one());
        _collider = _headGo->AddComponent<CapsuleCollider>();
        _collider->setRadius((_radius * _colliderScale).value());
        _collider->setHeight((_height * _colliderScale).value());
        _collider->setCenter({0, -_height.value() / 2, 0});
    }
    _headGo->setName(UidText(uid));
}

void Cat::CheckId(std::string_view what, int id) {
    if (id == 0)
        return;
    try {
        StrForCS::GetStr(id);
    } catch (const RangeError&) {
        throw ArgumentError(Format("{0} {1} is no id of the string table", what, id));
    }
}

float Cat::GetLen(const Ref<Transform>& tr) {
    if (forceLoad || !tr || !_go)
        return 0;
    return Vector3::Distance(_go->transform()->position(), tr->position());
}

void Cat::OK() {
    _OK();
}

void Cat::ReadyToWork(const Ref<Fish>& fish) {
    if (!fish)
        throw ArgumentError("An actor needs a descriptor to load");
    if (std::exchange(_disposeDue, false))
        _Dispose();
    _callback = fish->callback;
    _fishHeight = fish->height;
    _fishRadius = fish->radius;
    CatMgr::Instance()->RecycleFish(fish);
    _Done();
}

void Cat::_Combine() {
    const Ref self(this);
    const uint32_t generation = _generation;
    DuckUtils::ApplyLayer(Body().transform(), _layer);
    GiveBackLeftShared();
    // A failure belongs to this load, not to one that the callback may begin, say of a model to fall back on.
    _disposeDue = std::exchange(_crash, false);
    // A script's callback that raises must not leave a failed actor uncleared, nor reach the pool that completed it.
    if (const auto error = GuardedCall(std::exchange(_callback, {})))
        ZLogger::Error("The callback of actor {0} failed: {1}", _go ? _go->name() : "", *error);
    // The callback may have given the actor back, and even taken it out again for another spawn.
    if (_pooled || generation != _generation)
        return;
    if (std::exchange(_disposeDue, false))
        _Dispose();
}

void Cat::_Dispose() {
    GiveBackLeftShared();
    LetGo();
    setHeight(DetNumber(2));
    setRadius(DetNumber::one());
    _callback = {};
}

void Cat::Dispose() {
    // Its parts went back with it, and may be another actor's by now.
    if (_pooled)
        throw Error("The actor has been given back");
    _Dispose();
}

void Cat::Del() {
    if (_pooled)
        return;
    const Ref self(this);
    // While the parts are still on: a private copy left on a pooled model would go with it to its next wearer.
    if (_clearRenderMaterial && _go)
        setClearRenderMaterial(false);
    _Del();
}

void Cat::_Del() {
    LetGo();
    _callback = {};
    if (const Ref<CapsuleCollider> collider = std::exchange(_collider, nullptr))
        DestroyImmediate(collider);
    GiveBack(std::exchange(_headGo, nullptr));
    GiveBack(std::exchange(_go, nullptr));
    _faceCamera = nullptr;
    _sharedMaterials.clear();
    _pooled = true;
    CatMgr::Instance()->RecycleCAT(Ref(this));
}

void Cat::Update() {
    const float flyHeight = _flyHeight;
    MoveToFlyHeight();
    // An actor that stands while the camera does is placed by nothing else, so an eased lift shows at once.
    if (_flyHeight != flyHeight && _go)
        FaceToCamera(false);
    else
        CameraRefresh();
}

void Cat::UpdateShow(float deltaTime) {
    CameraRefresh();
}

void Cat::CameraRefresh() {
    const Ref<GameCameraManager>& rig = GameCameraManager::Instance();
    if (rig && rig->needUpdate && _faceCamera)
        FaceToCamera(false);
}

void Cat::MoveToFlyHeight() {
    if (_toFlyHeight < 0)
        return;
    const float step = CatDefine::landSpeed;
    // Far from 0 a float may have no room for the step: the height would stay and the ease never end, so it lands.
    if (_toFlyHeight > _flyHeight) {
        if ((_toFlyHeight - _flyHeight) / step > 1 && _flyHeight + step != _flyHeight)
            _flyHeight += step;
        else
            _flyHeight = std::exchange(_toFlyHeight, -1);
    } else if (_toFlyHeight < _flyHeight) {
        if ((_toFlyHeight - _flyHeight) / -step > 1 && _flyHeight - step != _flyHeight)
            _flyHeight -= step;
        else
            _flyHeight = std::exchange(_toFlyHeight, -1);
    } else {
        _toFlyHeight = -1;
    }
}

void Cat::RefreshScale() {
    BodyTransform().setLocalScale(
        {_visibleFactor * _scale.value(), _visibleFactor * _scaleY.value(), _visibleFactor * _scale.value()});
}

void Cat::FaceToCamera(bool force) {
    if (!fixPos && !force)
        return;
    Transform& tr = BodyTransform();
    const Vector3 placed = _pos + _shakeVec + Vector3::up() * _flyHeight;
    tr.setPosition(placed);
    tr.setForward(_dir);
    const bool billboard = CatDefine::faceCamera && _faceCamera;
    if (billboard)
        Billboard(tr, placed, _angle);
    _transPos = tr.position();
    _up = tr.up();
    _forward = tr.forward();
    _right = tr.right();

    if (CatUtil::isMirror() && useMirror) {
        const Vector3 mirrored = CatUtil::MirrorPos(placed);
        tr.setPosition(mirrored);
        tr.setForward(CatUtil::MirrorDir(_dir));
        if (billboard)
            Billboard(tr, mirrored, 360 - _angle);
    }
    // A held object that went back to the pool with its actor is forgotten, not put back: once taken again, it is
    // another spawn's.
    if (_held && DuckLoadMgr::IsParked(*_held))
        _held = nullptr;
    if (_held) {
        _held->setPosition(_heldPosition);
        _held->setRotation(_heldRotation);
    }
}

void Cat::Billboard(Transform& tr, Vector3 placed, float lastAngle) {
    const Vector3 d = placed - _faceCamera->transform()->position();
    const float yAngle = CatUtil::CalcYAngle(d);
    const float pitch = CatUtil::CalcYDeep(d);
    const float rate = CatDefine::faceCameraRate;
    tr.setRotation(Quaternion::Euler(0, yAngle, 0) * Quaternion::Euler((_cameraAngle - pitch) * rate, 0, 0) *
                   Quaternion::Euler(0, lastAngle - yAngle, 0));
    tr.setPosition(tr.position() - d.normalized() * (_bodyHeight * rate));
}

SceneObject& Cat::Body() const {
    if (!_go)
        throw Error("The actor has been given back, or has lost its object");
    return *_go;
}

Transform& Cat::BodyTransform() const {
    return *Body().transform();
}

} // namespace Vesk
