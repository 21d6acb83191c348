/*
 * Resets the state that tests of one process share. A listener appended to the test framework runs
 * the clearing after each test, while a separate flag only records that a quit is wanted, for the
 * program's main to read.
 */
#include "support/AfterTest.h"

#include "platform/assets/Resources.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/device/Time.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vesk::Testing {
namespace {

struct Clearer final : testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { ClearAfterTest(); }
};

void Empty(const std::string& folder) {
    std::error_code error;
    // With the error code, a folder that does not exist yields no entries instead of throwing; the
    // folder itself stays.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        std::filesystem::remove_all(entry.path(), error);
}

} // namespace

void ClearAfterTest() {
    for (const Ref<Scene>& scene : SceneManager::GetScenes())
        for (const Ref<SceneObject>& root : scene->GetRootObjects())
            DestroyImmediate(root);
    InputFeed::CancelAll();
    Time::setTimeScale(1);
    // A later test packs a built-in bundle of its own. The resource manager's bundles stay, as its cache holds them.
    if (const Ref<Bundle> builtin = Resources::BuiltinBundle())
        builtin->Unload(false);
    Empty(Application::packagePath());
    Empty(Application::persistentDataPath());
    StepFrames();
}

namespace {

// Initialized as a constant, before any constructor runs, so a namespace-scope object in another
// source file can set it without its being reset later.
bool quits = false;

} // namespace

QuitAfterEachTest::QuitAfterEachTest() {
    quits = true;
}

bool QuitsAfterEachTest() {
    return quits;
}

ClearAfterEachTest::ClearAfterEachTest() {
    // The static runs its initializer once, so several of these objects still append one listener,
    // which the framework then owns and deletes.
    [[maybe_unused]] static const bool installed = [] {
        testing::UnitTest::GetInstance()->listeners().Append(new Clearer);
        return true;
    }();
}

} // namespace Vesk::Testing
