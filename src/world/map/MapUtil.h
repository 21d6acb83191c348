#pragma once

#include "platform/math/Vector2.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

/// Scripts' utilities for loaded scenes, which go by their names. The `Init` operations remember a scene's roots and
/// what animates below them, active objects only, until that is cleared. A result of false means that the scene is not
/// loaded, or has not been set up for the operation.
class SCRIPT_CLASS("Vesk.Game.Escape") MapUtil {
public:
    /// The scripts' names, nil until they set them, and nil again when they take one back; the operations that use
    /// one that is nil find nothing.
    static inline std::optional<std::string> UGameStartScene_Name;
    /// Two objects that are active while a scene is shown with its animation.
    static inline std::optional<std::string> ShowEffect_Path;
    static inline std::optional<std::string> ShowEffect_Path0;
    /// An animator state, a trigger, and a state with a trigger of the same name.
    static inline std::optional<std::string> ShowAnimation;
    static inline std::optional<std::string> ClickAnimation;
    static inline std::string IdleName = "idle";

    static void ClearData();
    /// Forgets only the scene's roots.
    static void ClearSceneGosData(const std::string& sceneName);
    /// Remembers the roots anew.
    static bool InitScenePurely(const std::string& sceneName);
    /// These two give false for a scene that they have set up before. `initShowAnim` is ignored.
    static bool InitSceneRootGos(const std::string& sceneName, bool initState);
    static bool InitScene(const std::string& sceneName, bool initState, bool initShowAnim);

    /// Shows or hides the remembered roots. The two longer forms also make a shown scene the active one.
    static bool SetRootGosState(const std::string& sceneName, bool state);
    static bool SetSceneActiveState_withoutAni(const std::string& sceneName, bool state, bool setRootGos = true);
    static bool SetSceneActiveState(const std::string& sceneName, bool state, bool showAnim);
    static void SetUGameStartActive() {
        SetSceneActiveState_withoutAni(UGameStartScene_Name.value_or(""), true, false);
    }

    /// Has each animator show, else idle, else go to the end of its state, and puts each default clip at its end.
    static bool SetAnimState(const std::string& sceneName, bool showAnim);
    /// Without `showTrail`, clears the trails.
    static bool SetTrailState(const std::string& sceneName, bool showTrail);
    /// Fires `ClickAnimation` on the animators that have the state `ShowAnimation`.
    static void ClickAnim(const std::string& sceneName);

    /// Activates exactly the named ones of the active scene's obstacles.
    static void SetWalls(const std::vector<std::string>& walls);
    /// The children of a scene's roots named "Obstacles". The empty name is the active scene's.
    NO_SCRIPT static std::vector<Ref<SceneObject>> ObstaclesOf(const std::string& sceneName);

    /// By a path that starts with a root's name, in the active scene unless another is named.
    static Ref<SceneObject> GetGoByPath(std::string_view path, const std::optional<std::string>& sceneName = {});
    static bool SetGoActiveState(std::string_view path, bool state = false);
    static bool GetGoActiveState(std::string_view path);
    /// The first object of the active scene that has a component of the named class.
    static Ref<SceneObject> GetGoHasCom(std::string_view comType);
    static Ref<SceneObject> GetCamGo() { return GetGoHasCom("Camera"); }
    /// Has the cameras below an object draw the map's layers only.
    static void ResetCamera(const Ref<SceneObject>& go);

    /// The longest clip of that name. Scripts tell a missing object by the smallest positive float, and a missing clip
    /// by the lowest.
    static float GetAnimatorClipLen(const std::optional<std::string>& sceneName, std::string_view goPath,
                                    std::string_view animationName);
    /// The longest of each animator's clips taken together, and of each default clip.
    static float GetGoAnimLen(const Ref<SceneObject>& go);

    static Quaternion QuaternionFromMatrix(const Matrix4x4& m);
    static Vector3 EulerAnglesFromMatrix(const Matrix4x4& m) { return QuaternionFromMatrix(m).eulerAngles(); }

    /// The minimap pixel of a world point, which may lie outside the picture.
    static Vector2 OnScreenPos(const Matrix4x4& worldToCamera, const Matrix4x4& projection, Vector3 scenePos,
                               int screenW = 512, int screenH = 512);
    /// The walkable ground under a minimap pixel; (0, 0, 0) on a miss.
    static bool RayFromMatrix4x4(const Matrix4x4& cameraToWorld, float fov, float x, float y, int screenW, int screenH,
                                 OUT Vector3& groundPos);
};

} // namespace Vesk
