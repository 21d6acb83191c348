#pragma once

#include "pathfinding/crowd/BattleTrace.h"
#include "pathfinding/fixed/DetVector3.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/physics/Collider.h"

namespace Vesk {

class Cat;
class Material;
class Mesh;
class SceneObject;
class Transform;

/// The battle scripts' toolbox: where effects and summoned actors go, who stands in a skill's area, which actor a ray
/// picks, the mirrored battlefield, and the little view helpers of a fight.
///
/// Placement works in two spaces at once. The logic half (fixed point, whole degrees) feeds the battle; the view half
/// (floats) places scene objects. Neither half is derived from the other. The right of a ground direction d is
/// (d.z, 0, -d.x) in both.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") CatUtil : public BattleTrace {
public:
    using VecFunc = Delegate<Vector3(Vector3)>;
    using DetVecFunc = Delegate<DetVector3(DetVector3)>;
    using AgentPosFunc = Delegate<Vector3(Vector3, int)>;
    using AgentDirFunc = Delegate<Vector3(Vector3)>;

    // Moving an actor

    /// Both halves step along the actor's own directions.
    PATCHABLE static void TranslateDir(const Ref<Cat>& self, DetNumber delta);
    /// One step toward a target given in both spaces; true when it arrived, which it does when `delta` reaches the
    /// logic distance.
    PATCHABLE static bool TranslatePos(const Ref<Cat>& self, Vector3 pos1, DetVector3 pos2, DetNumber delta);
    /// Turns `self`'s logic direction, and sets its view direction to `reference`'s turned by the same angle. Scripts
    /// rely on the two halves starting from different actors.
    PATCHABLE static void RotateByAngle(const Ref<Cat>& self, const Ref<Cat>& reference, int angle);
    /// View only. With `face`, the offset goes along `self`'s placed axes from `reference`'s placed point.
    PATCHABLE static void OffsetByRDir(const Ref<Cat>& self, const Ref<Cat>& reference, Vector3 offset, bool face);
    /// Places `self` in the frame of its own direction, from `reference`'s position.
    PATCHABLE static void OffsetBySDir(const Ref<Cat>& self, const Ref<Cat>& reference, DetVector3 offset, bool face);
    /// As `OffsetBySDir`, but with `face` the view frame is all `reference`'s.
    PATCHABLE static void OffsetNewBySDir(const Ref<Cat>& self, const Ref<Cat>& reference, DetVector3 offset,
                                          bool face);
    /// Faces `self` from `reference` toward the target, then places it in that frame.
    PATCHABLE static void OffsetByTarget(const Ref<Cat>& self, const Ref<Cat>& reference, DetVector3 targetPos,
                                         DetVector3 offset);

    // Placing relative to a transform: the logic half follows the actor, the view half the transform

    PATCHABLE static void BindTrOffsetPosAndDir(const Ref<Transform>& tr, const Ref<Cat>& cat, DetVector3 posFix,
                                                int dirFix, OUT DetVector3& pos1, OUT DetVector3& dir1,
                                                OUT Vector3& pos2, OUT Vector3& dir2);
    /// The view direction is a rotation: the transform's, then `dirFix` about its up axis.
    PATCHABLE static void BindTrOffsetPosAndDirNew(const Ref<Transform>& tr, const Ref<Cat>& cat, DetVector3 posFix,
                                                   int dirFix, OUT DetVector3& pos1, OUT DetVector3& dir1,
                                                   OUT Vector3& pos2, OUT Quaternion& dir2);

    // Frames. A point is base + right * o.x + up * o.y + forward * o.z, and its direction is forward turned about up.

    PATCHABLE static void CalcPosDir(DetVector3 refPos, DetVector3 forward, DetVector3 up, DetVector3 right,
                                     DetVector3 offset, int angle, OUT DetVector3& pos, OUT DetVector3& dir);
    PATCHABLE static void OffsetByVec(Vector3 site, Vector3 forward, Vector3 right, Vector3 up, Vector3 offset,
                                      float angle, OUT Vector3& pos, OUT Vector3& dir);
    PATCHABLE static void OffsetByVec_CatPos_CatDir(const Ref<Cat>& caster, Vector3 offset, float angle,
                                                    bool faceToCamera, OUT Vector3& pos, OUT Vector3& dir);
    PATCHABLE static void OffsetByVec_CatPos_Dir(const Ref<Cat>& caster, Vector3 forward, Vector3 offset, float angle,
                                                 OUT Vector3& pos, OUT Vector3& dir);
    PATCHABLE static void OffsetByVec_Pos_CatDir(const Ref<Cat>& caster, Vector3 site, Vector3 offset, float angle,
                                                 OUT Vector3& pos, OUT Vector3& dir);
    PATCHABLE static void OffsetByVec_Pos_Dir(Vector3 site, Vector3 forward, Vector3 offset, float angle,
                                              OUT Vector3& pos, OUT Vector3& dir);
    /// In these three, a negative `posFix.y` is a share of the actor's height, for the view alone; the logic point
    /// then stays on the ground.
    PATCHABLE static void CalcRolePosRoleDir(const Ref<Cat>& cat, DetVector3 posFix, int angle, bool faceToCamera,
                                             OUT Vector3& pos1, OUT Vector3& dir1, OUT DetVector3& pos2,
                                             OUT DetVector3& dir2);
    PATCHABLE static void CalcRolePosCacheDir(const Ref<Cat>& cat, DetVector3 cacheDir, DetVector3 posFix, int angle,
                                              OUT Vector3& pos1, OUT Vector3& dir1, OUT DetVector3& pos2,
                                              OUT DetVector3& dir2);
    PATCHABLE static void CalcCachePosRoleDir(const Ref<Cat>& cat, DetVector3 cachePos, DetVector3 posFix, int angle,
                                              OUT Vector3& pos1, OUT Vector3& dir1, OUT DetVector3& pos2,
                                              OUT DetVector3& dir2);
    PATCHABLE static void CalcCachePosCacheDir(DetVector3 cachePos, DetVector3 cacheDir, DetVector3 posFix, int angle,
                                               OUT Vector3& pos1, OUT Vector3& dir1, OUT DetVector3& pos2,
                                               OUT DetVector3& dir2);

    /// The heading on the ground in degrees, from +Z toward +X, 0 up to 360.
    PATCHABLE static float CalcYAngle(Vector3 dir);
    /// The pitch in degrees, -90 to 90.
    PATCHABLE static float CalcYDeep(Vector3 dir);

    // Area tests, on the ground plane and in fixed point. Bounds count as inside.

    PATCHABLE static bool InRange(const Ref<Cat>& cat, DetVector3 center, DetNumber range, DetNumber bodyRange,
                                  DetNumber radius);
    /// `range1` is the outer radius and `range2` the inner.
    PATCHABLE static bool InRing(const Ref<Cat>& cat, DetVector3 center, DetNumber range1, DetNumber range2,
                                 DetNumber bodyRange, DetNumber radius);
    /// Two bars that cross at `center`, one along `dir` and one across it. Both reach behind the centre.
    PATCHABLE static bool InCross(const Ref<Cat>& cat, DetVector3 center, DetVector3 dir, DetNumber range,
                                  DetNumber width, DetNumber bodyRange, DetNumber radius);
    /// A bar in front of `center`, whose base line lies half a radius behind it.
    PATCHABLE static bool InRect(const Ref<Cat>& cat, DetVector3 center, DetVector3 dir, DetNumber range,
                                 DetNumber width, DetNumber bodyRange, DetNumber radius);
    /// A cone of full opening `angle` degrees with its apex at `center`. It never reaches behind the apex, and a
    /// target just outside the opening counts while it is within `bodyRange` of the edge.
    PATCHABLE static bool InSector(const Ref<Cat>& cat, DetVector3 center, DetVector3 dir, DetNumber range,
                                   DetNumber angle, DetNumber bodyRange, DetNumber radius);

    // Picking. Actors' hit colliders are named by their uids, on the layer "Role".

    PATCHABLE static std::vector<double> RayCast(Vector2 mousePosition);
    PATCHABLE static std::vector<std::string> StrRayCast(Vector2 mousePosition);
    /// Straight down onto the point, from 100 above it.
    PATCHABLE static std::vector<double> RayCastWorld(Vector3 position);
    /// The hits from the farthest to the nearest.
    PATCHABLE static std::vector<double> RayCastRay(Ray ray);
    PATCHABLE static std::vector<std::string> StrRayCastRay(Ray ray);
    /// On the layer with index `layer`, nearest first by the distance of the colliders' transforms.
    PATCHABLE static std::vector<double> RayCastSortRay(Ray ray, int layer, float dis);
    /// 0 when nothing is hit.
    PATCHABLE static double RayCastOne(Vector2 mousePosition);
    PATCHABLE static std::string RayCastOneName(Vector2 mousePosition);
    /// `layer` is a mask here. Gives the hit, or false.
    PATCHABLE static Any RayCastOneHit(Ray ray, int layer);
    /// Whether the topmost UI element under the pointer, past those on `ignoreLayer`, is named `name`; `position` is
    /// then the pointer's, else (0, 0).
    PATCHABLE static bool UIPosition(Vector2 mousePosition, const std::string& name, OUT Vector2& position);

    // The mirrored battlefield: the view is reflected about the plane x = `centerXVec`; the logic never is.

    PROPERTY static bool isMirror() { return _isMirror; }
    PROPERTY PATCHABLE static void setIsMirror(bool isMirror);
    static inline float centerXVec = 0;
    static inline DetNumber lcenterXVec;
    static Vector3 MirrorPos(Vector3 p) { return {2 * centerXVec - p.x, p.y, p.z}; }
    static Vector3 OriginPos(Vector3 p) { return p; }
    static Vector3 MirrorDir(Vector3 d) { return {-d.x, d.y, d.z}; }
    static Vector3 OriginDir(Vector3 d) { return d; }
    static DetVector3 LMirrorPos(DetVector3 p) { return {lcenterXVec * 2 - p.x, p.y, p.z}; }
    static DetVector3 LOriginPos(DetVector3 p) { return p; }
    static DetVector3 LMirrorDir(DetVector3 d) { return {-d.x, d.y, d.z}; }
    static DetVector3 LOriginDir(DetVector3 d) { return d; }
    /// An agent's position is a scene position moved into its nav layer's copy of the map.
    PATCHABLE static Vector3 MirrorAgentPos(Vector3 p, int navLayer);
    PATCHABLE static Vector3 OriginAgentPos(Vector3 p, int navLayer);
    static Vector3 MirrorAgentDir(Vector3 d) { return {-d.x, d.y, d.z}; }
    static Vector3 OriginAgentDir(Vector3 d) { return d; }
    PATCHABLE static Vector3 MirrorCatPos(Vector3 p, int navLayer);
    PATCHABLE static Vector3 OriginCatPos(Vector3 p, int navLayer);
    PATCHABLE static Vector3 Mirror3(Vector3 p, int navLayer);

    /// What bound actors pass their view results through; `isMirror` switches these four.
    static inline VecFunc posFunc = OriginPos;
    static inline VecFunc dirFunc = OriginDir;
    static inline DetVecFunc posFunc2 = LOriginPos;
    static inline DetVecFunc dirFunc2 = LOriginDir;
    /// For scripts, which set them as they like.
    static inline AgentPosFunc AgentPos = OriginAgentPos;
    static inline AgentDirFunc AgentDir = OriginAgentDir;
    static inline AgentPosFunc CatPos = OriginCatPos;

    /// Whose objects `UIPosition` looks through.
    PROPERTY PATCHABLE static int ignoreLayer();
    PROPERTY static void setIgnoreLayer(int layer) { _ignoreLayer = layer; }

    // The view of a fight

    /// A fan on the ground around +Z, on a new object "Sector" that the caller owns. Throws ArgumentError for a step
    /// of 0 or less, an angle of 0, a step too small to move on, or more than 2^20 points on the rim.
    PATCHABLE static Ref<SceneObject> CreateSector(float radius, float angle, Color color, float step);

    /// Lift of floating numbers above their anchor, in units of the 1920 by 1080 layout.
    static inline float flyNumHeight = 100;
    /// The point on the UI plane above a world point, lifted by `height` layout units but never past the screen's top.
    /// These placements throw without the camera rig and its main and UI cameras.
    PATCHABLE static Vector3 PosFunc(Vector3 pos, float height);
    PATCHABLE static void FlyHeadPosFunc(const Ref<Transform>& tr, const Ref<Cat>& cat);
    PATCHABLE static void FlyHeadPosFuncTr(const Ref<Transform>& tr, const Ref<Transform>& bindTr);
    PATCHABLE static void FlyNumPosFunc(const Ref<Transform>& tr, const Ref<Cat>& cat, float height, Vector3 offset);
    PATCHABLE static void FlyNumCachePosFunc(const Ref<Transform>& tr, Vector3 cachePos, Vector3 offset);
    /// As `PosFunc`, moved on the screen by the layout units `x` and `y` and the shake.
    PATCHABLE static Vector3 FlyDataPosFunc(Vector3 basePos, float x, float y, Vector2 shakeVec, float height);

    /// Digit groups and two decimals: 1234.5 gives "1,234.50".
    PATCHABLE static std::string FormatNum(double num);
    PATCHABLE static std::string CodeToBase64(ByteView bytes);
    /// Throws DataError for a text that is not Base64.
    PATCHABLE static Bytes CodeToBytes(std::string_view text);

    /// Edits one property of the shared material of the renderer on `tr`'s object, and hands back the old value so
    /// that a second call undoes it; the new value is a copy, so that the old one's variable may be passed as both. The
    /// types are "Color", "Float", "Int", "Texture" and "Vector".
    PATCHABLE static bool CatSetTrMaterialProperty(const Ref<Transform>& tr, const std::string& propertyName,
                                                   const std::string& propertyType, Any newProperty,
                                                   OUT Any& oldProperty);
    /// The shared materials of the actor's active renderers whose shader name holds the text with that id, once for
    /// each use. Throws ArgumentError for an id that is not in the string table.
    PATCHABLE static std::vector<Ref<Material>> FindMats(const Ref<Cat>& cat, int shaderName);

private:
    static Ref<Mesh> CreateSectorMesh(float radius, float angle, float step);
    static Vector3 LayerOffset();

    static inline bool _isMirror = false;
    static inline std::optional<int> _ignoreLayer;
};

} // namespace Vesk
