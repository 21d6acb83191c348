/*
 * Keeps, per scene name, the root objects and animation components found in a loaded scene, and
 * uses them to show, hide and settle whole scenes. The records sit in file-level maps that the
 * Init functions fill and the state setters read, so a setter that needs a record gives false
 * until the matching Init has run. Before using a record, the setters check that the name still
 * stands for the same scene. The rest keeps no state: lookups in the live scene, clip lengths, and
 * the matrix math between world points and minimap pixels.
 */
#include "world/map/MapUtil.h"

#include "core/layers/LayerType.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipAnimation.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/TrailRenderer.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/object/Containers.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneManager.h"

namespace Vesk {
namespace {

// Filled once by `InitScene`; components that join the scene later are not in these lists.
struct SceneAnimations {
    std::vector<Ref<Animator>> animators;
    /// Those that have the state `ShowAnimation`.
    std::vector<Ref<Animator>> roleAnimators;
    std::vector<Ref<ClipAnimation>> clipPlayers;
    std::vector<Ref<TrailRenderer>> trails;
};

// The maps need not hold the same names: `InitScenePurely` records roots without animations, and
// `ClearSceneGosData` drops roots while the animations stay.
std::unordered_map<std::string, std::vector<Ref<SceneObject>>> rootsByScene;
std::unordered_map<std::string, SceneAnimations> animationsByScene;
/// The scene that the entries of a name were taken from.
std::unordered_map<std::string, Ref<Scene>> sceneByName;

// An empty name gives none here, whereas `RootsOf` takes it for the active scene. Records are
// therefore kept under real names only.
Ref<Scene> LoadedScene(const std::string& name) {
    return name.empty() ? nullptr : SceneManager::GetSceneByName(name);
}

/// Once the scene that a name's entries came from is gone, they would answer for a later scene of that name, whose
/// objects they never held: they go with it.
void ForgetIfGone(const std::string& sceneName) {
    const auto recorded = sceneByName.find(sceneName);
    // An unloaded scene looks up as none and a reloaded one as another scene, so both differ from
    // the recorded one and fall through to the erasure.
    if (recorded == sceneByName.end() || recorded->second == LoadedScene(sceneName))
        return;
    rootsByScene.erase(sceneName);
    animationsByScene.erase(sceneName);
    sceneByName.erase(recorded);
}

/// Of the active scene for the empty name.
std::vector<Ref<SceneObject>> RootsOf(const std::string& sceneName) {
    const Ref<Scene> scene = sceneName.empty() ? SceneManager::GetActiveScene() : LoadedScene(sceneName);
    return scene ? scene->GetRootObjects() : std::vector<Ref<SceneObject>>();
}

template <class T>
void Gather(const SceneObject& root, std::vector<Ref<T>>& list) {
    std::ranges::copy(root.GetComponentsInChildren<T>(), std::back_inserter(list));
}

// False for an unset name or an animator without a controller; only layer 0 is searched.
bool HasState(const Animator& animator, const std::optional<std::string>& name) {
    return name && animator.controller() && animator.HasState(0, Animator::StringToHash(*name));
}

// Tries three ways in turn: `ShowAnimation` from its start, then the trigger called `IdleName` if
// a state has that name too, and otherwise the current state at normalized time 1, which is its
// end.
void Show(Animator& animator) {
    if (HasState(animator, MapUtil::ShowAnimation))
        animator.Play(*MapUtil::ShowAnimation, 0, 0);
    else if (HasState(animator, MapUtil::IdleName))
        animator.SetTrigger(MapUtil::IdleName);
    else
        animator.Play(animator.GetCurrentAnimatorStateInfo(0).fullPathHash, 0, 1);
}

/// An animator that is measured is about to be timed, so it must not be culled.
std::vector<Ref<AnimationClip>> ClipsToMeasure(Animator& animator) {
    if (!animator.controller())
        return {};
    // The mode is not put back, so measuring leaves a lasting change on the animator.
    animator.cullingMode = AnimatorCullingMode::AlwaysAnimate;
    return animator.controller()->animationClips();
}

} // namespace

void MapUtil::ClearData() {
    rootsByScene.clear();
    animationsByScene.clear();
    sceneByName.clear();
}

// Until the roots are recorded again, `SetRootGosState` gives false for this scene.
// `InitSceneRootGos` can record them, but `InitScene` refuses while the animations are still held.
void MapUtil::ClearSceneGosData(const std::string& sceneName) {
    rootsByScene.erase(sceneName);
}

bool MapUtil::InitScenePurely(const std::string& sceneName) {
    const Ref<Scene> scene = LoadedScene(sceneName);
    if (!scene)
        return false;
    // Must come before the new scene is recorded: afterwards the names would match, and animations
    // of a scene that is gone would pass for those of the new one.
    ForgetIfGone(sceneName);
    sceneByName[sceneName] = scene;
    rootsByScene[sceneName] = RootsOf(sceneName);
    return true;
}

// False also when the roots are already recorded; the state is then left as it is.
bool MapUtil::InitSceneRootGos(const std::string& sceneName, bool initState) {
    ForgetIfGone(sceneName);
    return !rootsByScene.contains(sceneName) && InitScenePurely(sceneName) &&
           SetSceneActiveState_withoutAni(sceneName, initState);
}

// Works once per loaded scene: a name with either kind of record is refused, even if only its
// roots were recorded before.
bool MapUtil::InitScene(const std::string& sceneName, bool initState, bool) {
    ForgetIfGone(sceneName);
    if (animationsByScene.contains(sceneName) || rootsByScene.contains(sceneName) || !InitScenePurely(sceneName))
        return false;
    SceneAnimations& found = animationsByScene[sceneName];
    for (const Ref<SceneObject>& root : RootsOf(sceneName)) {
        Gather(*root, found.animators);
        Gather(*root, found.clipPlayers);
        Gather(*root, found.trails);
    }
    // The choice is made here with the present `ShowAnimation`; changing that name later does not
    // alter the list.
    for (const Ref<Animator>& animator : found.animators)
        if (HasState(*animator, ShowAnimation))
            found.roleAnimators.push_back(animator);
    return SetRootGosState(sceneName, initState);
}

bool MapUtil::SetRootGosState(const std::string& sceneName, bool state) {
    ForgetIfGone(sceneName);
    const auto* roots = FindValue(rootsByScene, sceneName);
    if (!roots)
        return false;
    // Walks a copy, so the loop stays valid if switching a root leads to the record being erased
    // or replaced.
    for (const Ref<SceneObject>& root : std::vector(*roots))
        if (root)
            root->SetActive(state);
    return true;
}

bool MapUtil::SetSceneActiveState_withoutAni(const std::string& sceneName, bool state, bool setRootGos) {
    const Ref<Scene> scene = LoadedScene(sceneName);
    if (!scene)
        return false;
    // Hiding a scene does not choose another active scene.
    if (state)
        SceneManager::SetActiveScene(scene);
    return !setRootGos || SetRootGosState(sceneName, state);
}

// Needs the records of `InitScene`, since roots alone are not enough. The roots are switched first
// because `SetAnimState` passes over animators that are not active and enabled.
bool MapUtil::SetSceneActiveState(const std::string& sceneName, bool state, bool showAnim) {
    ForgetIfGone(sceneName);
    const Ref<Scene> scene = LoadedScene(sceneName);
    if (!scene || !animationsByScene.contains(sceneName) || !SetRootGosState(sceneName, state))
        return false;
    if (!state)
        return true;
    if (!showAnim)
        SetAnimState(sceneName, false);
    // Comes before the effect paths, which are looked up among the roots of the active scene. An
    // unset path becomes empty, finds nothing, and does not change the result.
    SceneManager::SetActiveScene(scene);
    SetGoActiveState(ShowEffect_Path.value_or(""), showAnim);
    SetGoActiveState(ShowEffect_Path0.value_or(""), showAnim);
    return true;
}

// `showAnim` matters only to the trails; animators and clip players are settled the same way for
// both values.
bool MapUtil::SetAnimState(const std::string& sceneName, bool showAnim) {
    if (!SetTrailState(sceneName, showAnim))
        return false;
    // The lookup cannot miss, as `SetTrailState` has just confirmed the record. The copy keeps the
    // lists alive whatever the calls below do to the map.
    const SceneAnimations scene = animationsByScene.at(sceneName);
    for (const Ref<Animator>& animator : scene.animators)
        if (animator && animator->isActiveAndEnabled() && animator->controller())
            Show(*animator);
    for (const Ref<ClipAnimation>& player : scene.clipPlayers)
        if (player && player->clip)
            player->GetState()->setNormalizedTime(1);
    return true;
}

// The result tells whether the scene has a record, not whether a trail was cleared; with
// `showTrail` true nothing is touched.
bool MapUtil::SetTrailState(const std::string& sceneName, bool showTrail) {
    ForgetIfGone(sceneName);
    const SceneAnimations* scene = FindValue(animationsByScene, sceneName);
    if (scene && !showTrail)
        for (const Ref<TrailRenderer>& trail : scene->trails)
            trail->Clear();
    return scene != nullptr;
}

void MapUtil::ClickAnim(const std::string& sceneName) {
    ForgetIfGone(sceneName);
    const SceneAnimations* scene = FindValue(animationsByScene, sceneName);
    if (!scene || !ClickAnimation)
        return;
    for (const Ref<Animator>& animator : scene->roleAnimators)
        if (animator && animator->sceneObject()->activeInHierarchy())
            animator->SetTrigger(*ClickAnimation);
}

// Children of several roots called "Obstacles" are joined into one list.
std::vector<Ref<SceneObject>> MapUtil::ObstaclesOf(const std::string& sceneName) {
    std::vector<Ref<SceneObject>> obstacles;
    for (const Ref<SceneObject>& root : RootsOf(sceneName))
        if (root->name() == "Obstacles")
            std::ranges::copy(root->children(), std::back_inserter(obstacles));
    return obstacles;
}

// The list is the complete wanted state of the active scene: obstacles not named in it are
// switched off, so an empty list opens every wall.
void MapUtil::SetWalls(const std::vector<std::string>& walls) {
    for (const Ref<SceneObject>& wall : ObstaclesOf("")) {
        // Set before the switch, so that a wall coming on does not first wait out a stationary
        // time before carving the navigation mesh.
        if (const Ref<NavMeshObstacle> obstacle = wall->GetComponent<NavMeshObstacle>())
            obstacle->carvingTimeToStationary = 0;
        wall->SetActive(Contains(walls, wall->name()));
    }
}

Ref<SceneObject> MapUtil::GetGoByPath(std::string_view path, const std::optional<std::string>& sceneName) {
    if (path.empty())
        return nullptr;
    // The first segment names the root and the rest is searched below it: "Map/Door/Lock" looks
    // for "Door/Lock" under "Map". If roots share a name, the next one is tried when the first
    // lacks the rest.
    const size_t slash = path.find('/');
    const std::string_view rest = slash == path.npos ? "" : path.substr(slash + 1);
    for (const Ref<SceneObject>& root : RootsOf(sceneName.value_or("")))
        if (Ref<SceneObject> found = root->name() == path.substr(0, slash) ? root->FindChild(rest) : nullptr)
            return found;
    return nullptr;
}

bool MapUtil::SetGoActiveState(std::string_view path, bool state) {
    const Ref<SceneObject> object = GetGoByPath(path);
    if (!object)
        return false;
    object->SetActive(state);
    return true;
}

// A missing object and an inactive one both give false.
bool MapUtil::GetGoActiveState(std::string_view path) {
    const Ref<SceneObject> object = GetGoByPath(path);
    return object && object->activeInHierarchy();
}

Ref<SceneObject> MapUtil::GetGoHasCom(std::string_view comType) {
    // Depth first, an object before its children. An inactive child is skipped with all below it,
    // but a root is tested even when inactive. The lambda receives itself as `self` in order to
    // recurse.
    const auto search = [&](auto& self, const Ref<SceneObject>& object) -> Ref<SceneObject> {
        if (object->GetComponent(comType))
            return object;
        for (const Ref<SceneObject>& child : object->children())
            if (Ref<SceneObject> found = child->activeInHierarchy() ? self(self, child) : nullptr)
                return found;
        return nullptr;
    };
    for (const Ref<SceneObject>& root : RootsOf(""))
        if (Ref<SceneObject> found = search(search, root))
            return found;
    return nullptr;
}

void MapUtil::ResetCamera(const Ref<SceneObject>& go) {
    // The mask is replaced, not extended, so layers a camera drew before are lost unless they are
    // among these three.
    for (const Ref<Camera>& camera : go->GetComponentsInChildren<Camera>())
        camera->cullingMask = Layers::Bit(LayerType::Layer_Map_L()) | Layers::Bit(LayerType::Layer_T4M_L()) |
                              Layers::Bit(LayerType::Layer_Default_L());
}

// Two different failure values: the smallest positive float when the object is missing, and the
// lowest negative float when no clip has the name. A test against zero alone does not tell the
// first from a real length.
float MapUtil::GetAnimatorClipLen(const std::optional<std::string>& sceneName, std::string_view goPath,
                                  std::string_view animationName) {
    const Ref<SceneObject> object = GetGoByPath(goPath, sceneName);
    if (!object)
        return std::numeric_limits<float>::denorm_min();
    float longest = std::numeric_limits<float>::lowest();
    for (const Ref<Animator>& animator : object->GetComponentsInChildren<Animator>())
        for (const Ref<AnimationClip>& clip : ClipsToMeasure(*animator))
            if (clip->name() == animationName)
                longest = std::max(longest, clip->length());
    return longest;
}

// An animator counts with the sum of its clips, a clip player with its one clip, and the longest
// wins: animators with 1 + 2 and 2.5 seconds beside a player with 4 give 4. Without clips the
// result is 0.
float MapUtil::GetGoAnimLen(const Ref<SceneObject>& go) {
    float longest = 0;
    for (const Ref<Animator>& animator : go->GetComponentsInChildren<Animator>()) {
        float total = 0;
        for (const Ref<AnimationClip>& clip : ClipsToMeasure(*animator))
            total += clip->length();
        longest = std::max(longest, total);
    }
    for (const Ref<ClipAnimation>& player : go->GetComponentsInChildren<ClipAnimation>())
        if (player->clip)
            longest = std::max(longest, player->clip->length());
    return longest;
}

// Expects a pure rotation; scale would distort the diagonal. A quarter turn about y has the
// diagonal 0, 1, 0 and a y skew of 1 - (-1) = 2, which gives (0, 0.707, 0, 0.707).
Quaternion MapUtil::QuaternionFromMatrix(const Matrix4x4& m) {
    // A half turn has no skew to take signs from, so all of its components come out positive.
    const auto component = [](float trace, float skew) {
        // Rounding can push the sum slightly below zero, and its root would then be no number;
        // hence the clamp.
        const float magnitude = std::sqrt(std::max(0.0f, 1 + trace)) / 2;
        return magnitude * Mathf::Sign(magnitude * skew);
    };
    const float xx = m.Get(0, 0);
    const float yy = m.Get(1, 1);
    const float zz = m.Get(2, 2);
    return {component(xx - yy - zz, m.Get(2, 1) - m.Get(1, 2)), component(yy - xx - zz, m.Get(0, 2) - m.Get(2, 0)),
            component(zz - xx - yy, m.Get(1, 0) - m.Get(0, 1)), component(xx + yy + zz, 1)};
}

Vector2 MapUtil::OnScreenPos(const Matrix4x4& worldToCamera, const Matrix4x4& projection, Vector3 scenePos, int screenW,
                             int screenH) {
    // The product applies the camera matrix first, then the projection.
    const Vector3 point = (projection * worldToCamera).MultiplyPoint(scenePos);
    // Maps -1..1 to 0..size: 0.5 on a width of 1920 gives 0.75 × 1920 = 1440. Nothing is clamped,
    // so points out of view land outside the screen.
    return {(point.x * 0.5f + 0.5f) * screenW, (point.y * 0.5f + 0.5f) * screenH};
}

bool MapUtil::RayFromMatrix4x4(const Matrix4x4& cameraToWorld, float fov, float x, float y, int screenW, int screenH,
                               Vector3& groundPos) {
    // Converted first, since the ratio of two ints would lose its fraction. Both sizes are
    // divisors and must not be zero.
    const auto width = static_cast<float>(screenW);
    const auto height = static_cast<float>(screenH);
    // Half the height of the view at distance 1, with `fov` the vertical angle in degrees; 90
    // gives 1.
    const float reach = std::tan(fov * Mathf::Deg2Rad * 0.5f);
    // This is half a pixel to the right of the pixel's corner but half a pixel below it, which scripts allow for.
    const Vector3 sight(((x + 0.5f) * 2 / width - 1) * reach * (width / height),
                        (1 - (height - y + 0.5f) / height * 2) * reach, -1);
    // The camera's world position. Subtracting it from the transformed sight point cancels the
    // translation and leaves a direction.
    const Vector3 origin = cameraToWorld.MultiplyPoint(Vector3::zero());

    RaycastHit hit;
    const bool hasHit = Physics::Raycast({origin, cameraToWorld.MultiplyPoint(sight) - origin}, hit, Mathf::Infinity,
                                         Layers::Bit(LayerType::Layer_Walkable_L()));
    // Written on a miss too, so the point means something only when the result is true.
    groundPos = hit.point;
    return hasHit;
}

} // namespace Vesk
