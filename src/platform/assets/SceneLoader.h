#pragma once

#include "platform/scene/SceneManager.h"

namespace Vesk {

enum class SCRIPT_CLASS("Stage") LoadSceneMode {
    Single,   ///< Unloads every other scene, and makes the new one the active one.
    Additive, ///< Leaves the other scenes, and the active one, as they are.
};

/// Loads scenes from the open bundles, the newest first, and from the package's "builtin.ab". All of a scene's objects
/// are in place before the first `Awake`, and every `Awake` comes before the first `Start`.
class SCRIPT_CLASS("Stage") SceneLoader {
public:
    /// By name or path, as all of these.
    static bool CanLoad(std::string_view name);

    /// Loads at once. A scene that is missing or cannot be built is logged, gives none and unloads nothing.
    static Ref<Scene> LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

    /// Loads early in the next frame. A missing scene is logged at once, and gives no operation.
    static Ref<AsyncOperation> LoadSceneAsync(std::string name, LoadSceneMode mode = LoadSceneMode::Single);
};

} // namespace Vesk
