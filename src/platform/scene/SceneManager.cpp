/*
 * Keeps the loaded scenes in order of creation, along with the active one, in variables of this
 * file. The persistent scene stays out of that list, so it cannot be unloaded, made active or
 * found by name, yet the walks over all roots include it.
 */
#include "platform/scene/SceneManager.h"

#include "platform/object/Format.h"

namespace Vesk {
namespace {

std::vector<Ref<Scene>> scenes;
Ref<Scene> activeScene;

} // namespace

Ref<Scene> SceneManager::GetActiveScene() {
    // The choice is remembered. After the active scene is unloaded, the next call picks the first
    // in the list or makes a new scene.
    if (!activeScene)
        activeScene = scenes.empty() ? CreateScene("Untitled") : scenes.front();
    return activeScene;
}

bool SceneManager::SetActiveScene(const Ref<Scene>& scene) {
    if (!Contains(scenes, scene))
        return false;
    activeScene = scene;
    return true;
}

std::vector<Ref<Scene>> SceneManager::GetScenes() {
    return scenes;
}

Ref<Scene> SceneManager::GetSceneByName(std::string_view name) {
    // An empty name is not compared with paths, because scenes made at run time have empty ones.
    for (const Ref<Scene>& scene : scenes)
        if (scene->name == name || (!name.empty() && scene->path == name))
            return scene;
    return nullptr;
}

Ref<Scene> SceneManager::CreateScene(std::string name, std::string path) {
    return scenes.emplace_back(New<Scene>(std::move(name), std::move(path)));
}

void SceneManager::MoveToScene(const Ref<SceneObject>& root, const Ref<Scene>& scene) {
    if (root->_parent || !root->_scene || !scene->_isLoaded)
        throw ArgumentError(Format("Only a root of a scene can move to a loaded scene, which {0} is not", root));
    // No activity refresh is needed: a root's activity depends on having a scene, not on which
    // one.
    if (root->_scene != scene.get())
        root->Link(nullptr, scene.get());
}

void SceneManager::UnloadScene(const Ref<Scene>& scene) {
    // The parameter may refer to an element of `scenes` or to `activeScene` itself, both of which
    // change below.
    const Ref<Scene> held = scene;
    if (!RemoveFirst(scenes, held))
        return;
    // The scene has left the list before anything is destroyed. Objects created by a callback
    // therefore land in another scene, and a nested unload of this one returns at once.
    held->_isLoaded = false;
    if (activeScene == held)
        activeScene = nullptr;

    // A dying object may make new roots by setting its children free, so this goes on until none is left. A root that
    // is dying already, further up the stack, must not go on pointing to this scene.
    while (!held->_roots.items().empty()) {
        // Walks a copy, since destroying changes the list. The checks are repeated for each root
        // because an earlier one's callbacks may have moved it.
        for (const Ref<SceneObject>& root : held->GetRootObjects()) {
            if (root->_scene == held.get() && !root->_parent)
                DestroyImmediate(root);
            if (root->_scene == held.get() && !root->_parent)
                root->Link(nullptr, PersistentScene().get());
        }
    }
}

Ref<AsyncOperation> SceneManager::UnloadSceneAsync(const Ref<Scene>& scene) {
    // The closure holds the scene until it runs. If the scene was unloaded in the meantime, the
    // deferred call does nothing.
    return Contains(scenes, scene) ? AsyncOperation::Defer([scene] { UnloadScene(scene); }) : nullptr;
}

std::vector<Ref<Component>> SceneManager::FindComponents(const TypeRef& type, bool includeInactive) {
    std::vector<Ref<Component>> found;
    // An inactive root must be skipped here, because a search below an object includes that object
    // even if it is inactive.
    for (const Ref<SceneObject>& root : AllRoots())
        if (includeInactive || root->activeInHierarchy())
            std::ranges::move(root->GetComponentsInChildren(type, includeInactive), std::back_inserter(found));
    return found;
}

const Ref<Scene>& SceneManager::PersistentScene() {
    static const Ref<Scene> scene = New<Scene>("DontDestroyOnLoad", "");
    return scene;
}

std::vector<Ref<SceneObject>> SceneManager::AllRoots() {
    std::vector<Ref<SceneObject>> roots;
    for (const Ref<Scene>& scene : scenes)
        std::ranges::copy(scene->_roots.items(), std::back_inserter(roots));
    std::ranges::copy(PersistentScene()->_roots.items(), std::back_inserter(roots));
    return roots;
}

void SceneManager::Populate(Scene& scene, const std::vector<Ref<SceneObject>>& roots) {
    // Linking makes no callback, so all roots are in place before the shared refresh starts the
    // first one.
    for (const Ref<SceneObject>& root : roots)
        root->Link(nullptr, &scene);
    SceneObject::RefreshActivity(roots);
}

} // namespace Vesk
