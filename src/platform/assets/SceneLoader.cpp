/*
 * Loads scenes by name from the open bundles. LoadScene finds the bundle, builds the dormant
 * roots, and only then changes the set of scenes and populates the new one; LoadSceneAsync defers
 * that same call. A scene that is missing or cannot be built is logged and gives null.
 */
#include "platform/assets/SceneLoader.h"

#include "platform/assets/ContentReader.h"
#include "platform/assets/Resources.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

namespace Vesk {
namespace {

Ref<Bundle> FindBundleWith(std::string_view scene) {
    // Called for its effect: the builtin bundle must be open to appear in the list below.
    Resources::BuiltinBundle();
    const std::vector<Ref<Bundle>> bundles = Bundle::GetAllLoadedBundles();
    // Bundles are listed in the order of opening, so the search from the back prefers the one
    // opened last.
    const auto found = std::find_if(bundles.rbegin(), bundles.rend(),
                                    [&](const Ref<Bundle>& bundle) { return !bundle->FindScene(scene).empty(); });
    return found == bundles.rend() ? nullptr : *found;
}

void LogMissing(std::string_view scene) {
    Console::LogError(Format("No open bundle has the scene \"{0}\"", scene));
}

} // namespace

bool SceneLoader::CanLoad(std::string_view name) {
    return FindBundleWith(name) != nullptr;
}

Ref<Scene> SceneLoader::LoadScene(std::string_view name, LoadSceneMode mode) {
    const Ref<Bundle> bundle = FindBundleWith(name);
    if (!bundle) {
        LogMissing(name);
        return nullptr;
    }
    // Only the path is filled in, to borrow BareName: "levels/Intro.scene" gives "Intro".
    const BundleEntry source{bundle->FindScene(name)};
    std::vector<Ref<SceneObject>> roots;
    try {
        // Built before any scene is unloaded, so a ContentError leaves the current scenes as they
        // were.
        roots = bundle->BuildScene(source.path);
    } catch (const ContentError& error) {
        Console::LogError(error.what());
        return nullptr;
    }

    if (mode == LoadSceneMode::Single)
        std::ranges::for_each(SceneManager::GetScenes(), SceneManager::UnloadScene);
    else
        SceneManager::GetActiveScene();
    Ref<Scene> scene = SceneManager::CreateScene(std::string(source.BareName()), source.path);
    if (mode == LoadSceneMode::Single)
        SceneManager::SetActiveScene(scene);
    SceneManager::Populate(*scene, roots);
    return scene;
}

Ref<AsyncOperation> SceneLoader::LoadSceneAsync(std::string name, LoadSceneMode mode) {
    // This checks only for now; LoadScene searches again when it runs, and logs if the bundle has
    // been closed meanwhile.
    if (CanLoad(name))
        return AsyncOperation::Defer([name = std::move(name), mode] { LoadScene(name, mode); });
    LogMissing(name);
    return nullptr;
}

} // namespace Vesk
