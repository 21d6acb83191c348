#pragma once

#include "platform/scene/SceneObject.h"

namespace Vesk {

/// A set of root objects that is loaded and unloaded together.
class SCRIPT_CLASS("Stage") Scene final : public Object {
public:
    NO_SCRIPT Scene(std::string name, std::string path) : name(std::move(name)), path(std::move(path)) {}

    const std::string name;
    /// Its path in its bundle; empty for a scene that was made at run time.
    const std::string path;

    PROPERTY bool isLoaded() const { return _isLoaded; }
    std::vector<Ref<SceneObject>> GetRootObjects() const { return _roots.items(); }

private:
    friend class SceneManager;
    friend class SceneObject;

    SiblingList _roots;
    bool _isLoaded = true;
};

/// The scenes that are loaded. SceneLoader brings them in from bundles.
class SCRIPT_CLASS("Stage") SceneManager {
public:
    /// Where new objects land. There always is one: an empty scene is made when none is loaded.
    static Ref<Scene> GetActiveScene();
    /// Gives false, and changes nothing, for a scene that is not loaded.
    static bool SetActiveScene(const Ref<Scene>& scene);

    /// In the order of loading, without the scene of the objects that survive a load.
    static std::vector<Ref<Scene>> GetScenes();
    /// By name or path; none when no such scene is loaded.
    static Ref<Scene> GetSceneByName(std::string_view name);

    static Ref<Scene> CreateScene(std::string name, std::string path = {});
    static void MoveToScene(const Ref<SceneObject>& root, const Ref<Scene>& scene);

    /// Destroys the scene's objects, at once or early in the next frame. A scene that is not loaded gives no operation.
    static void UnloadScene(const Ref<Scene>& scene);
    static Ref<AsyncOperation> UnloadSceneAsync(const Ref<Scene>& scene);

    /// The components of a class in every scene, those that survive a load included.
    static std::vector<Ref<Component>> FindComponents(const TypeRef& type, bool includeInactive = false);

    NO_SCRIPT static const Ref<Scene>& PersistentScene();
    NO_SCRIPT static std::vector<Ref<SceneObject>> AllRoots();

    /// Lets dormant roots enter a scene together, so that the first `Awake` already finds them all.
    NO_SCRIPT static void Populate(Scene& scene, const std::vector<Ref<SceneObject>>& roots);
};

} // namespace Vesk
