/*
 * Moves and places battle actors, tests whether they stand in skill areas, picks them by ray, and
 * places floating text. An actor has two halves: a logic one in fixed-point numbers (`lpos`,
 * `ldir`) and a view one in floats (`pos`, `dir`). Methods that handle both compute the logic half
 * from fixed-point values alone and pass values to the view through `value()`, not back; keep it
 * so, or peers could disagree. The many offset methods differ in whose position and whose axes
 * they use, and most end in `Offset` and `Turn`. Area tests look at the ground plane and ignore
 * height.
 */
#include "battle/combat/CatUtil.h"

#include "battle/actors/Cat.h"
#include "core/game/ScreenResizeHelper.h"
#include "core/game/StrForCS.h"
#include "core/layers/LayerType.h"
#include "core/scene/CameraExtensions.h"
#include "core/scene/ShaderUtils.h"
#include "pathfinding/fixed/DetMath.h"
#include "pathfinding/navmesh/PathFinder.h"
#include "platform/canvas/EventSystem.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Texture.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Transform.h"
#include "platform/text/Base64.h"
#include "world/camera/GameCameraManager.h"

namespace Vesk {

namespace {

// The right-hand side on the ground: forward (0, 0, 1) gives (1, 0, 0). The height of `d` is
// dropped, so the result is as long as `d` only for a flat direction.
DetVector3 RightOf(DetVector3 d) {
    return {d.z, DetNumber::zero(), -d.x};
}

Vector3 RightOf(Vector3 d) {
    return {d.z, 0, -d.x};
}

DetVector3 Flat(DetVector3 v) {
    return {v.x, DetNumber::zero(), v.z};
}

/// The summands go in the order right, up, forward, as the battle's peers add them.
DetVector3 Offset(DetVector3 base, DetVector3 forward, DetVector3 right, DetVector3 up, DetVector3 o) {
    return base + right * o.x + up * o.y + forward * o.z;
}

Vector3 Offset(Vector3 base, Vector3 forward, Vector3 right, Vector3 up, Vector3 o) {
    return base + right * o.x + up * o.y + forward * o.z;
}

// `angle` is in degrees, about `up`.
Vector3 Turn(Vector3 forward, Vector3 up, float angle) {
    return Quaternion::AngleAxis(angle, up) * forward;
}

// Actors are recognised by the name of the object that was hit, which the ray casts below read as
// a uid. Without a collider the name is empty.
std::string HitName(const RaycastHit& hit) {
    return hit.collider ? hit.collider->sceneObject()->name() : std::string();
}

// Turns the layer's number into the bit that Physics expects: layer 9 would be 512.
int RoleMask() {
    return 1 << (LayerType::Layer_Role_L() & 31);
}

// None without a main camera, which the callers turn into their empty result.
std::optional<Ray> MouseRay(Vector2 mousePosition) {
    const Ref<Camera> camera = Camera::main();
    if (!camera)
        return std::nullopt;
    return CameraExtensions::UltraScreenPointToRay(camera, {mousePosition.x, mousePosition.y, 0});
}

/// The view half of the height rule: a negative y is a share of the actor's height.
void ApplyHeightRule(const Cat& cat, DetVector3 posFix, Vector3& viewFix, DetVector3& logicFix) {
    // With y = -0.5 and a height of 2, the view goes up by 1 while the logic stays at the ground
    // with y = 0. A y of 0 or more goes to both halves unchanged.
    viewFix = posFix.value();
    logicFix = posFix;
    if (posFix.y < DetNumber::zero()) {
        viewFix.y = -posFix.y.value() * cat.height().value();
        logicFix.y = DetNumber::zero();
    }
}

/// The rig whose cameras floating text is placed with.
const GameCameraManager& TextRig() {
    // Checked here in one place, so that the text methods can use both cameras without asking.
    const Ref<GameCameraManager> rig = GameCameraManager::Instance();
    if (!rig || !rig->GetMainCamera() || !rig->GetUICamera())
        throw Error("Floating text needs the camera rig with its main and UI cameras");
    return *rig;
}

} // namespace

// Both halves take the same step, each along its own direction, so they may drift apart if the
// directions differ.
void CatUtil::TranslateDir(const Ref<Cat>& self, DetNumber delta) {
    self->setPos(self->pos() + self->dir() * delta.value());
    self->setLpos(self->lpos() + self->ldir() * delta);
}

// Returns true on arrival. The logic distance decides, and the view covers the same share of its
// own way: with the logic 10 away, the view 12 away and a step of 2.5, the share is 0.25, so the
// logic moves 2.5 and the view 3.
bool CatUtil::TranslatePos(const Ref<Cat>& self, Vector3 pos1, DetVector3 pos2, DetNumber delta) {
    const DetNumber distance = DetVector3::Distance(self->lpos(), pos2);
    // Set before the move, since on arrival the differences would be zero.
    self->setLdir(pos2 - self->lpos());
    self->setDir(pos1 - self->pos());
    // Snaps to the targets, so no rounding is left over. A distance of 0 with a step of 0 or more
    // also ends here, before the division below.
    if (delta >= distance) {
        self->setLpos(pos2);
        self->setPos(pos1);
        return true;
    }
    const DetNumber t = delta / distance;
    self->setLpos(DetVector3::Lerp(self->lpos(), pos2, t));
    // Unclamped as the logic's is: a step below 0 backs away, and the view must not stay behind while it does.
    self->setPos(Vector3::LerpUnclamped(self->pos(), pos1, t.value()));
    return false;
}

void CatUtil::RotateByAngle(const Ref<Cat>& self, const Ref<Cat>& reference, int angle) {
    // The reference is read before either half is written, so a missing one leaves the actor as it was.
    const Vector3 dir = Turn(reference->dir(), Vector3::up(), static_cast<float>(angle));
    self->setLdir(DetMath::AngleAxis(angle, DetVector3::up(), self->ldir()));
    self->setDir(dir);
}

// Moves the view half alone. With `face` it uses the actor's own axes at the reference's
// `transPos`, otherwise ground axes made from the reference's direction. If that direction is (1,
// 0, 0), an offset of (1, 0, 2) lands at (2, 0, -1) from the reference.
void CatUtil::OffsetByRDir(const Ref<Cat>& self, const Ref<Cat>& reference, Vector3 offset, bool face) {
    if (face) {
        self->setPos(Offset(reference->transPos(), self->forward(), self->right(), self->up(), offset));
    } else {
        const Vector3 d = reference->dir();
        self->setPos(Offset(reference->pos(), d, RightOf(d), Vector3::up(), offset));
    }
}

// Places both halves around the reference, but along the actor's own directions. `face` affects
// the view half only.
void CatUtil::OffsetBySDir(const Ref<Cat>& self, const Ref<Cat>& reference, DetVector3 offset, bool face) {
    const DetVector3 ldir = self->ldir();
    self->setLpos(Offset(reference->lpos(), ldir, RightOf(ldir), DetVector3::up(), offset));
    const Vector3 v = offset.value();
    if (face) {
        self->setPos(Offset(reference->transPos(), self->forward(), self->right(), self->up(), v));
    } else {
        const Vector3 d = self->dir();
        self->setPos(Offset(reference->pos(), d, RightOf(d), Vector3::up(), v));
    }
}

// Differs from `OffsetBySDir` in one case: with `face`, the view axes are the reference's, not the
// actor's.
void CatUtil::OffsetNewBySDir(const Ref<Cat>& self, const Ref<Cat>& reference, DetVector3 offset, bool face) {
    const DetVector3 ldir = self->ldir();
    self->setLpos(Offset(reference->lpos(), ldir, RightOf(ldir), DetVector3::up(), offset));
    const Vector3 v = offset.value();
    if (face) {
        self->setPos(Offset(reference->transPos(), reference->forward(), reference->right(), reference->up(), v));
    } else {
        const Vector3 d = self->dir();
        self->setPos(Offset(reference->pos(), d, RightOf(d), Vector3::up(), v));
    }
}

// Turns the actor to look from the reference towards the target, then offsets it along that line,
// so an offset with z = 2 puts it 2 steps from the reference on the target's side.
void CatUtil::OffsetByTarget(const Ref<Cat>& self, const Ref<Cat>& reference, DetVector3 targetPos, DetVector3 offset) {
    self->setLdir(targetPos - reference->lpos());
    self->setDir(targetPos.value() - reference->pos());
    // Read back after setting, so that the offset uses the direction the actor holds and not the
    // raw difference, which is as long as the distance.
    const DetVector3 ldir = self->ldir();
    self->setLpos(Offset(reference->lpos(), ldir, RightOf(ldir), DetVector3::up(), offset));
    const Vector3 d = self->dir();
    self->setPos(Offset(reference->pos(), d, RightOf(d), Vector3::up(), offset.value()));
}

// The logic result starts from the actor, the view result from the transform with its full tilt.
// Nothing is written to either; the four results go out through the references.
void CatUtil::BindTrOffsetPosAndDir(const Ref<Transform>& tr, const Ref<Cat>& cat, DetVector3 posFix, int dirFix,
                                    DetVector3& pos1, DetVector3& dir1, Vector3& pos2, Vector3& dir2) {
    const DetVector3 ldir = cat->ldir();
    pos1 = cat->lpos() + ldir * posFix.z + DetVector3::up() * posFix.y + RightOf(ldir) * posFix.x;
    dir1 = DetMath::AngleAxis(dirFix, DetVector3::up(), ldir);
    const Vector3 v = posFix.value();
    pos2 = tr->position() + tr->right() * v.x + tr->up() * v.y + tr->forward() * v.z;
    dir2 = Turn(tr->forward(), tr->up(), static_cast<float>(dirFix));
}

void CatUtil::BindTrOffsetPosAndDirNew(const Ref<Transform>& tr, const Ref<Cat>& cat, DetVector3 posFix, int dirFix,
                                       DetVector3& pos1, DetVector3& dir1, Vector3& pos2, Quaternion& dir2) {
    Vector3 unused;
    BindTrOffsetPosAndDir(tr, cat, posFix, dirFix, pos1, dir1, pos2, unused);
    // Turns the transform's whole rotation and so keeps its roll, which a direction vector cannot
    // carry.
    dir2 = Quaternion::AngleAxis(static_cast<float>(dirFix), tr->up()) * tr->rotation();
}

void CatUtil::CalcPosDir(DetVector3 refPos, DetVector3 forward, DetVector3 up, DetVector3 right, DetVector3 offset,
                         int angle, DetVector3& pos, DetVector3& dir) {
    // The offset uses the axes before the turn; `angle` affects the direction alone.
    pos = Offset(refPos, forward, right, up, offset);
    dir = DetMath::AngleAxis(angle, up, forward);
}

// The view's counterpart of `CalcPosDir`. With forward (0, 0, 1), offset (0, 0, 3) and 90 degrees,
// the position is 3 ahead of `site`, and the direction is (1, 0, 0), but for rounding.
void CatUtil::OffsetByVec(Vector3 site, Vector3 forward, Vector3 right, Vector3 up, Vector3 offset, float angle,
                          Vector3& pos, Vector3& dir) {
    pos = Offset(site, forward, right, up, offset);
    dir = Turn(forward, up, angle);
}

void CatUtil::OffsetByVec_CatPos_CatDir(const Ref<Cat>& caster, Vector3 offset, float angle, bool faceToCamera,
                                        Vector3& pos, Vector3& dir) {
    // Facing the camera, the offset follows the tilted axes of the displayed object; otherwise it
    // stays on upright ground axes.
    if (faceToCamera)
        OffsetByVec(caster->transPos(), caster->forward(), caster->right(), caster->up(), offset, angle, pos, dir);
    else
        OffsetByVec(caster->pos(), caster->dir(), RightOf(caster->dir()), Vector3::up(), offset, angle, pos, dir);
}

void CatUtil::OffsetByVec_CatPos_Dir(const Ref<Cat>& caster, Vector3 forward, Vector3 offset, float angle, Vector3& pos,
                                     Vector3& dir) {
    OffsetByVec(caster->pos(), forward, RightOf(forward), Vector3::up(), offset, angle, pos, dir);
}

void CatUtil::OffsetByVec_Pos_CatDir(const Ref<Cat>& caster, Vector3 site, Vector3 offset, float angle, Vector3& pos,
                                     Vector3& dir) {
    OffsetByVec(site, caster->dir(), RightOf(caster->dir()), Vector3::up(), offset, angle, pos, dir);
}

void CatUtil::OffsetByVec_Pos_Dir(Vector3 site, Vector3 forward, Vector3 offset, float angle, Vector3& pos,
                                  Vector3& dir) {
    OffsetByVec(site, forward, RightOf(forward), Vector3::up(), offset, angle, pos, dir);
}

// Both halves start from the actor's present place and direction. The two fixes from
// `ApplyHeightRule` must not be swapped: the one scaled by height is for the view.
void CatUtil::CalcRolePosRoleDir(const Ref<Cat>& cat, DetVector3 posFix, int angle, bool faceToCamera, Vector3& pos1,
                                 Vector3& dir1, DetVector3& pos2, DetVector3& dir2) {
    Vector3 viewFix;
    DetVector3 logicFix;
    ApplyHeightRule(*cat, posFix, viewFix, logicFix);
    const float turn = static_cast<float>(angle);
    // The choice changes the starting point and the side and up axes; forward is `dir()` in both.
    if (faceToCamera)
        OffsetByVec(cat->transPos(), cat->dir(), cat->right(), cat->up(), viewFix, turn, pos1, dir1);
    else
        OffsetByVec(cat->pos(), cat->dir(), RightOf(cat->dir()), Vector3::up(), viewFix, turn, pos1, dir1);
    const DetVector3 ldir = cat->ldir();
    CalcPosDir(cat->lpos(), ldir, DetVector3::up(), RightOf(ldir), logicFix, angle, pos2, dir2);
}

void CatUtil::CalcRolePosCacheDir(const Ref<Cat>& cat, DetVector3 cacheDir, DetVector3 posFix, int angle, Vector3& pos1,
                                  Vector3& dir1, DetVector3& pos2, DetVector3& dir2) {
    Vector3 viewFix;
    DetVector3 logicFix;
    ApplyHeightRule(*cat, posFix, viewFix, logicFix);
    // The stored direction serves both halves, while the positions are the actor's present ones.
    const Vector3 d = cacheDir.value();
    OffsetByVec(cat->pos(), d, RightOf(d), Vector3::up(), viewFix, static_cast<float>(angle), pos1, dir1);
    CalcPosDir(cat->lpos(), cacheDir, DetVector3::up(), RightOf(cacheDir), logicFix, angle, pos2, dir2);
}

void CatUtil::CalcCachePosRoleDir(const Ref<Cat>& cat, DetVector3 cachePos, DetVector3 posFix, int angle, Vector3& pos1,
                                  Vector3& dir1, DetVector3& pos2, DetVector3& dir2) {
    Vector3 viewFix;
    DetVector3 logicFix;
    ApplyHeightRule(*cat, posFix, viewFix, logicFix);
    // The stored place serves both halves, while the directions are the actor's present ones.
    OffsetByVec(cachePos.value(), cat->dir(), cat->right(), cat->up(), viewFix, static_cast<float>(angle), pos1, dir1);
    const DetVector3 ldir = cat->ldir();
    CalcPosDir(cachePos, ldir, DetVector3::up(), RightOf(ldir), logicFix, angle, pos2, dir2);
}

// No actor is given, so there is no height to take a share of: a y of -0.5 stays -0.5 in both
// halves.
void CatUtil::CalcCachePosCacheDir(DetVector3 cachePos, DetVector3 cacheDir, DetVector3 posFix, int angle,
                                   Vector3& pos1, Vector3& dir1, DetVector3& pos2, DetVector3& dir2) {
    const Vector3 d = cacheDir.value();
    OffsetByVec(cachePos.value(), d, RightOf(d), Vector3::up(), posFix.value(), static_cast<float>(angle), pos1, dir1);
    CalcPosDir(cachePos, cacheDir, DetVector3::up(), RightOf(cacheDir), posFix, angle, pos2, dir2);
}

// Degrees from forward (z) towards right (x), between 0 and 360: (1, 0, 0) gives 90 and (-1, 0, 0)
// gives 270. A zero or vertical direction gives 0.
float CatUtil::CalcYAngle(Vector3 dir) {
    const Vector3 flat = Vector3(dir.x, 0, dir.z).normalized();
    if (flat.sqrMagnitude() == 0)
        return 0;
    // The clamp guards against rounding just past 1, for which `acos` has no number. `acos` alone
    // ends at 180, so the left side is mirrored in the next step.
    const float angle = std::acos(Mathf::Clamp(flat.z, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    return dir.x < 0 ? 360 - angle : angle;
}

// The slope in degrees, from -90 straight down to 90 straight up: (0, 1, 1) gives 45.
float CatUtil::CalcYDeep(Vector3 dir) {
    return std::asin(Mathf::Clamp(dir.normalized().y, -1.0f, 1.0f)) * 57.29578f;
}

// The edge counts as inside. Range 5, body range 0.5 and radius 1 reach 6.5.
bool CatUtil::InRange(const Ref<Cat>& cat, DetVector3 center, DetNumber range, DetNumber bodyRange, DetNumber radius) {
    const DetVector3 v = Flat(cat->lpos() - center);
    return v.magnitude() <= range + bodyRange + radius;
}

bool CatUtil::InRing(const Ref<Cat>& cat, DetVector3 center, DetNumber range1, DetNumber range2, DetNumber bodyRange,
                     DetNumber radius) {
    const DetNumber d = Flat(cat->lpos() - center).magnitude();
    return range2 - bodyRange - radius <= d && d <= range1 + bodyRange + radius;
}

bool CatUtil::InCross(const Ref<Cat>& cat, DetVector3 center, DetVector3 dir, DetNumber range, DetNumber width,
                      DetNumber bodyRange, DetNumber radius) {
    const DetVector3 n = Flat(dir).Normalize();
    const DetVector3 v = Flat(cat->lpos() - center);
    const DetNumber reach = range + (bodyRange + radius);
    const DetNumber half = width / 2 + bodyRange + radius;
    const DetNumber along = DetNumber::Abs(DetVector3::Dot(v, n));
    // Both vectors are flat and `n` has length 1, so the length of the cross product is the
    // distance from the bar's axis.
    const DetNumber across = DetVector3::Cross(v, n).magnitude();
    return (along <= reach && across <= half) || (along <= half && across <= reach);
}

bool CatUtil::InRect(const Ref<Cat>& cat, DetVector3 center, DetVector3 dir, DetNumber range, DetNumber width,
                     DetNumber bodyRange, DetNumber radius) {
    const DetVector3 n = Flat(dir).Normalize();
    // The start is moved back by half the radius, so an actor slightly behind the centre still
    // counts. With range 6, body range 0.5 and radius 1, the strip runs from 0.5 behind the centre
    // to 7 ahead of it.
    const DetVector3 base = center - n * radius / 2;
    const DetVector3 v = Flat(cat->lpos() - base);
    const DetNumber along = DetVector3::Dot(v, n);
    if (along < DetNumber::zero())
        return false;
    const DetNumber across = DetVector3::Cross(v, n).magnitude();
    return across <= width / 2 + bodyRange + radius / 2 && along <= range + bodyRange + radius;
}

// Actors inside the angle need only be near enough. Those beyond an edge may still touch it with
// their body, which is measured against that edge.
bool CatUtil::InSector(const Ref<Cat>& cat, DetVector3 center, DetVector3 dir, DetNumber range, DetNumber angle,
                       DetNumber bodyRange, DetNumber radius) {
    const DetVector3 n = Flat(dir).Normalize();
    const DetVector3 v = Flat(cat->lpos() - center);
    const DetNumber d = v.magnitude();
    // The centre itself is inside. It has no direction, and the division below needs a distance.
    if (d == DetNumber::zero())
        return true;
    const DetNumber along = DetVector3::Dot(v, n);
    // What lies behind the centre is out, so an angle above 180 degrees covers no more than the
    // front half.
    if (along < DetNumber::zero())
        return false;
    // `Min` keeps the quotient from exceeding 1 through rounding.
    const DetNumber theta(DetMath::ACosAngle(DetNumber::Min(along, d) / d));
    const DetNumber half = angle / 2;
    const DetNumber reach = range + bodyRange + radius;
    if (theta <= half)
        return d <= reach;
    // The angle past the edge, in whole degrees rounded down, so less than one degree counts as
    // none. With an angle of 60, an actor at 40 degrees is 10 past the edge: at distance 4 it is
    // about 0.69 aside and touches with a body range of 1, at distance 8 about 1.39 and does not.
    const int beyond = DetNumber::Floor(theta - half);
    if (DetMath::Sin(beyond) * d > bodyRange)
        return false;
    return DetMath::Cos(beyond) * d <= reach;
}

std::vector<double> CatUtil::RayCast(Vector2 mousePosition) {
    const std::optional<Ray> ray = MouseRay(mousePosition);
    return ray ? RayCastRay(*ray) : std::vector<double>();
}

std::vector<std::string> CatUtil::StrRayCast(Vector2 mousePosition) {
    const std::optional<Ray> ray = MouseRay(mousePosition);
    return ray ? StrRayCastRay(*ray) : std::vector<std::string>();
}

// Looks straight down from 100 above the position, so it finds actors standing over or under it,
// up to that height.
std::vector<double> CatUtil::RayCastWorld(Vector3 position) {
    return RayCastRay(Ray(position + Vector3(0, 100, 0), Vector3::down()));
}

std::vector<double> CatUtil::RayCastRay(Ray ray) {
    const std::vector<RaycastHit> hits = Physics::RaycastAll(ray, Mathf::Infinity, RoleMask());
    std::vector<double> uids;
    // Taken in the reverse of the order from Physics, without sorting by distance. Objects whose
    // name is no number are passed over.
    for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit)
        if (const std::optional<double> uid = ParseDouble(HitName(*hit)))
            uids.push_back(*uid);
    return uids;
}

// As `RayCastRay`, but names that are no numbers are kept too; just empty ones are dropped.
std::vector<std::string> CatUtil::StrRayCastRay(Ray ray) {
    const std::vector<RaycastHit> hits = Physics::RaycastAll(ray, Mathf::Infinity, RoleMask());
    std::vector<std::string> names;
    for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit)
        if (std::string name = HitName(*hit); !name.empty())
            names.push_back(std::move(name));
    return names;
}

// Gives the uids nearest first. Here `layer` is a layer's number, and `dis` limits the ray.
std::vector<double> CatUtil::RayCastSortRay(Ray ray, int layer, float dis) {
    std::vector<RaycastHit> hits = Physics::RaycastAll(ray, dis, 1 << (layer & 31));
    std::vector<float> distances;
    distances.reserve(hits.size());
    for (const RaycastHit& hit : hits)
        distances.push_back(Vector3::Distance(ray.origin, hit.transform()->position()));
    // The same selection pass as the battle's peers, so that equally far hits come out in the same order.
    for (size_t s = hits.size(); s-- > 1;) {
        // After each pass, place s holds the nearest of the places 0 to s, so the list ends up
        // farthest first, and the reverse walk below turns it round. Distances 3, 1, 2 become 3,
        // 2, 1 and are read as 1, 2, 3.
        for (size_t q = s; q-- > 0;) {
            if (distances[q] < distances[s]) {
                std::swap(distances[q], distances[s]);
                std::swap(hits[q], hits[s]);
            }
        }
    }
    std::vector<double> uids;
    for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit)
        if (const std::optional<double> uid = ParseDouble(HitName(*hit)))
            uids.push_back(*uid);
    return uids;
}

// 0 stands for no camera, no hit and a name that is no number alike, so a caller cannot tell these
// apart.
double CatUtil::RayCastOne(Vector2 mousePosition) {
    const std::optional<Ray> ray = MouseRay(mousePosition);
    RaycastHit hit;
    if (!ray || !Physics::Raycast(*ray, hit, Mathf::Infinity, RoleMask()))
        return 0;
    return ParseDouble(HitName(hit)).value_or(0);
}

std::string CatUtil::RayCastOneName(Vector2 mousePosition) {
    const std::optional<Ray> ray = MouseRay(mousePosition);
    RaycastHit hit;
    if (!ray || !Physics::Raycast(*ray, hit, Mathf::Infinity, RoleMask()))
        return "";
    return HitName(hit);
}

// `layer` goes to Physics unchanged as a bit mask, unlike the number that `RayCastSortRay` takes:
// for layer 9 pass 512. A miss gives false, so the caller must check what the result holds before
// reading it as a hit.
Any CatUtil::RayCastOneHit(Ray ray, int layer) {
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, Mathf::Infinity, layer))
        return Any(false);
    return Any(hit);
}

// Tells whether the named element is the one under the pointer. The first hit that is not on the
// ignored layer decides: another element in front of the named one means false, and `position`
// stays (0, 0).
bool CatUtil::UIPosition(Vector2 mousePosition, const std::string& name, Vector2& position) {
    position = Vector2(0, 0);
    const Ref<EventSystem> events = EventSystem::current();
    if (!events)
        return false;
    for (const PointerHit& hit : events->RaycastAll(mousePosition)) {
        if (hit.sceneObject && hit.sceneObject->layer() == ignoreLayer())
            continue;
        if (!hit.sceneObject || hit.sceneObject->name() != name)
            return false;
        position = mousePosition;
        return true;
    }
    return false;
}

void CatUtil::setIsMirror(bool isMirror) {
    if (isMirror == _isMirror)
        return;
    // The flag and the four functions change together, so positions and directions, in floats and
    // fixed-point, follow the same side.
    _isMirror = isMirror;
    posFunc = isMirror ? VecFunc(MirrorPos) : VecFunc(OriginPos);
    dirFunc = isMirror ? VecFunc(MirrorDir) : VecFunc(OriginDir);
    posFunc2 = isMirror ? DetVecFunc(LMirrorPos) : DetVecFunc(LOriginPos);
    dirFunc2 = isMirror ? DetVecFunc(LMirrorDir) : DetVecFunc(LOriginDir);
}

Vector3 CatUtil::LayerOffset() {
    return PathFinder::Instance()->LayerOffsetVal().value();
}

// Mirrors first, then shifts to the navigation layer. `MirrorCatPos` goes the other way and so
// undoes the steps in reverse order; swapping them in one method would break the round trip.
Vector3 CatUtil::MirrorAgentPos(Vector3 p, int navLayer) {
    return MirrorPos(p) + LayerOffset() * static_cast<float>(navLayer);
}

Vector3 CatUtil::OriginAgentPos(Vector3 p, int navLayer) {
    return p + LayerOffset() * static_cast<float>(navLayer);
}

Vector3 CatUtil::MirrorCatPos(Vector3 p, int navLayer) {
    return MirrorPos(p - LayerOffset() * static_cast<float>(navLayer));
}

Vector3 CatUtil::OriginCatPos(Vector3 p, int navLayer) {
    return p - LayerOffset() * static_cast<float>(navLayer);
}

Vector3 CatUtil::Mirror3(Vector3 p, int navLayer) {
    // Mirrors in place on the layer by moving the centre line there. With a centre of 10, a layer
    // offset of 100 and layer 1, the line is at 110, and an x of 112 becomes 108.
    return {(centerXVec + LayerOffset().x * static_cast<float>(navLayer)) * 2 - p.x, p.y, p.z};
}

// Asked once and then remembered, as `UIPosition` needs it for each hit.
int CatUtil::ignoreLayer() {
    if (!_ignoreLayer)
        _ignoreLayer = LayerType::Layer_Ignore_Raycast_L();
    return *_ignoreLayer;
}

// Goes from the battle world to the screen and from there into the UI camera's world. `pos` must
// not be mirrored yet, as that is done here.
Vector3 CatUtil::PosFunc(Vector3 pos, float height) {
    const GameCameraManager& rig = TextRig();
    if (_isMirror)
        pos = MirrorPos(pos);
    Vector3 screen = CameraExtensions::UltraWorldToScreenPoint(rig.GetMainCamera(), pos);
    // Keeps the text's top edge on the screen. With height 60 and scale 0.5 the text takes 120
    // pixels; at y = 1000 on a screen 1080 high it ends at 1120, so it moves down to 960. The
    // other edges are not checked.
    const float top = screen.y + height / ScreenResizeHelper::resolutionScale();
    const auto screenHeight = static_cast<float>(ScreenResizeHelper::height());
    if (top > screenHeight)
        screen.y -= top - screenHeight;
    return rig.GetUICamera()->ScreenToWorldPoint({screen.x, screen.y, rig.planeDistance});
}

void CatUtil::FlyHeadPosFunc(const Ref<Transform>& tr, const Ref<Cat>& cat) {
    tr->setPosition(PosFunc(cat->transPos() + Vector3(0, 0, -0.5f), 0));
}

void CatUtil::FlyHeadPosFuncTr(const Ref<Transform>& tr, const Ref<Transform>& bindTr) {
    tr->setPosition(PosFunc(bindTr->position() + Vector3(0, 0, -0.5f), 0));
}

void CatUtil::FlyNumPosFunc(const Ref<Transform>& tr, const Ref<Cat>& cat, float height, Vector3 offset) {
    // The offset is added after the screen check, in the UI camera's world, so it can move the
    // text past the edge again.
    tr->setPosition(PosFunc(cat->transPos() + cat->up() * height, flyNumHeight) + offset);
}

void CatUtil::FlyNumCachePosFunc(const Ref<Transform>& tr, Vector3 cachePos, Vector3 offset) {
    tr->setPosition(PosFunc(cachePos, flyNumHeight) + offset);
}

Vector3 CatUtil::FlyDataPosFunc(Vector3 basePos, float x, float y, Vector2 shakeVec, float height) {
    const GameCameraManager& rig = TextRig();
    if (_isMirror)
        basePos = MirrorPos(basePos);
    const Vector3 screen = CameraExtensions::UltraWorldToScreenPoint(rig.GetMainCamera(), basePos);
    const float scale = ScreenResizeHelper::resolutionScale();
    // Here shake and shift are scaled to pixels and added before the check, so the top edge stays
    // on the screen even while the text shakes.
    const float sx = screen.x + (shakeVec.x + x) / scale;
    float sy = screen.y + (shakeVec.y + y) / scale;
    const float top = sy + height / scale;
    const auto screenHeight = static_cast<float>(ScreenResizeHelper::height());
    if (top > screenHeight)
        sy -= top - screenHeight;
    return rig.GetUICamera()->ScreenToWorldPoint({sx, sy, rig.planeDistance});
}

std::string CatUtil::FormatNum(double num) {
    return Format("{0:N}", num);
}

std::string CatUtil::CodeToBase64(ByteView bytes) {
    return EncodeBase64(bytes);
}

Bytes CatUtil::CodeToBytes(std::string_view text) {
    return DecodeBase64(text);
}

Ref<SceneObject> CatUtil::CreateSector(float radius, float angle, Color color, float step) {
    // Built first: if the angle or step is refused, no object has been created yet.
    const Ref<Mesh> mesh = CreateSectorMesh(radius, angle, step);
    Ref<SceneObject> sector = SceneObject::Create("Sector");
    sector->AddComponent<MeshFilter>()->sharedMesh = mesh;
    const Ref<MeshRenderer> renderer = sector->AddComponent<MeshRenderer>();
    const Ref<Shader> shader = ShaderUtils::Find("Q5/Effect/AdditiveTint");
    // If the shader is not found, the sector still gets a material of the default kind.
    const Ref<Material> material = shader ? New<Material>(shader) : New<Material>();
    material->SetColor("Tint Color", color);
    renderer->setSharedMaterial(material);
    return sector;
}

// A flat fan around forward (z). 90 degrees in steps of 30 put rim points at -45, -15, 15 and 45,
// which makes five vertices and three triangles. The sign of `angle` does not matter, and a step
// wider than the opening gives one triangle.
Ref<Mesh> CatUtil::CreateSectorMesh(float radius, float angle, float step) {
    const float opening = std::abs(angle);
    const float s = std::min(opening, step);
    const float half = opening / 2;
    // Written as `!(step > 0)` so that a step that is not a number is refused as well. The last
    // two tests catch a step so small that adding it changes nothing at either end of the rim,
    // where the loop below would not advance.
    if (!(step > 0) || opening == 0 || !std::isfinite(opening) || half + s == half || -half + s == -half)
        throw ArgumentError(Format("A sector of {0} degrees cannot be built in steps of {1}", angle, step));
    // A fan of millions of points took seconds and a gigabyte and more, for a shape that a few hundred draw.
    constexpr double MaxRimPoints = 1 << 20;
    // 360 degrees in steps of 0.0001 would be about 3.6 million points and are refused. Counted in
    // double, before anything is allocated.
    if (double(opening) / s + 1 > MaxRimPoints)
        throw ArgumentError(Format("A sector of {0} degrees in steps of {1} would need more than {2} points", angle,
                                   step, MaxRimPoints));

    std::vector<Vector3> vertices{Vector3::zero()};
    std::vector<Vector2> uv{{0, 0}};
    for (float b = -half; b <= half; b += s) {
        const float radians = b * Mathf::Deg2Rad;
        vertices.push_back(Vector3(std::sin(radians), 0, std::cos(radians)) * radius);
        // The rim alternates between two texture corners and the centre has the third, so each
        // triangle spans all three.
        uv.push_back(uv.size() % 2 == 1 ? Vector2(0, 1) : Vector2(1, 0));
    }
    std::vector<int> triangles;
    for (int i = 1; i + 1 < std::ssize(vertices); ++i)
        triangles.insert(triangles.end(), {0, i, i + 1});

    Ref mesh = New<Mesh>();
    mesh->setName("Sector Mesh");
    mesh->setVertices(vertices);
    mesh->setUv(uv);
    mesh->setTriangles(triangles);
    // Needs the vertices and triangles, so it comes after both.
    mesh->RecalculateNormals();
    return mesh;
}

// False means that nothing was changed, and `oldProperty` is then empty. On success it holds the
// former value, which the caller can pass back with the same type to undo the change. The material
// is the shared one, so its other users see the change too.
bool CatUtil::CatSetTrMaterialProperty(const Ref<Transform>& tr, const std::string& propertyName,
                                       const std::string& propertyType, Any newProperty, Any& oldProperty) {
    oldProperty = {};
    const Ref<Renderer> renderer = tr ? tr->sceneObject()->GetComponent<Renderer>() : nullptr;
    const Ref<Material> material = renderer ? renderer->sharedMaterial() : nullptr;
    if (!material || !material->HasProperty(propertyName))
        return false;
    // The type name must match exactly, and `newProperty` must hold a value of that type.
    if (propertyType == "Color") {
        oldProperty = material->GetColor(propertyName);
        material->SetColor(propertyName, newProperty.Get<Color>());
    } else if (propertyType == "Float") {
        oldProperty = material->GetFloat(propertyName);
        material->SetFloat(propertyName, newProperty.Get<float>());
    } else if (propertyType == "Int") {
        oldProperty = material->GetInt(propertyName);
        material->SetInt(propertyName, newProperty.Get<int>());
    } else if (propertyType == "Texture") {
        oldProperty = material->GetTexture(propertyName);
        material->SetTexture(propertyName, newProperty.Get<Ref<Texture>>());
    } else if (propertyType == "Vector") {
        oldProperty = material->GetVector(propertyName);
        material->SetVector(propertyName, newProperty.Get<Vector4>());
    } else {
        return false;
    }
    return true;
}

std::vector<Ref<Material>> CatUtil::FindMats(const Ref<Cat>& cat, int shaderName) {
    // Id 0 is the table's first text here, not "none", so it is read like any other.
    std::string part;
    try {
        part = StrForCS::GetStr(shaderName);
    } catch (const RangeError&) {
        throw ArgumentError(Format("The shader name {0} is no id of the string table", shaderName));
    }
    std::vector<Ref<Material>> found;
    // Collects the materials whose shader name contains the text anywhere, in upper and lower case
    // as written. A material worn in two slots is listed twice.
    for (const Ref<Renderer>& renderer : cat->sceneObject()->GetComponentsInChildren<Renderer>())
        for (const Ref<Material>& material : renderer->sharedMaterials())
            if (material && material->shader && material->shader->name().find(part) != std::string::npos)
                found.push_back(material);
    return found;
}

} // namespace Vesk
