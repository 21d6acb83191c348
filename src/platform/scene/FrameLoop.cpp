/*
 * Fixes the order of work within a frame and at exit. `Step` runs input, fixed steps, updates and
 * late updates, then destroys what is due before layout and rendering, and frees the buried at the
 * end. Notifications go down from the scene roots at once, outside that order.
 */
#include "platform/scene/FrameLoop.h"

#include "platform/device/Time.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/SceneManager.h"
#include "platform/tasks/FrameHook.h"
#include "platform/tasks/Workers.h"

namespace Vesk {
namespace {

bool isInFrame = false;

} // namespace

void FrameLoop::Step(float seconds) {
    if (std::exchange(isInFrame, true))
        throw Error("A frame cannot run inside a frame");

    // Set up only after the check, so that a refused nested call leaves the outer frame's flag
    // alone.
    const ScopeExit leaveFrame([] { isInFrame = false; });

    Time::BeginFrame(seconds);
    FrameHook::RunAll(FramePhase::Input);
    FrameHook::RunAll(FramePhase::Operations);
    RunFixedSteps();

    Component::CallRunning(&Component::Update);
    Task::ResumeAll(false);
    FrameHook::RunAll(FramePhase::AfterUpdate);
    FrameHook::RunAll(FramePhase::Animation);
    Component::CallRunning(&Component::LateUpdate);
    EngineObject::DestroyPending();

    // Components enabled since the last walk get their `Start` before they are laid out and drawn.
    Component::StartNewcomers();
    FrameHook::RunAll(FramePhase::Layout);
    FrameHook::RunAll(FramePhase::Render);
    FrameHook::RunAll(FramePhase::Overlay);
    Task::ResumeAll(true);
    FrameHook::RunAll(FramePhase::Present);

    // Takes what was queued while drawing or by the tasks resumed after it. Releasing comes
    // second, so that these objects are let go in this same frame.
    EngineObject::DestroyPending();
    EngineObject::ReleaseBuried();
}

void FrameLoop::NotifyFocus(bool hasFocus) {
    Broadcast([&](Component& component) { component.OnApplicationFocus(hasFocus); });
}

void FrameLoop::NotifyPause(bool isPaused) {
    Broadcast([&](Component& component) { component.OnApplicationPause(isPaused); });
}

void FrameLoop::NotifyLowMemory() {
    Broadcast(&Component::OnLowMemory);
}

void FrameLoop::Quit() {
    Broadcast(&Component::OnApplicationQuit);

    // A dying component may make objects in its turn, such as a singleton's host. One that always does must not hang
    // the exit.
    constexpr int MostRounds = 8;
    // Each round destroys what the one before it left or created.
    for (int round = 0; round < MostRounds; ++round) {
        for (const Ref<Scene>& scene : SceneManager::GetScenes())
            SceneManager::UnloadScene(scene);
        for (const Ref<SceneObject>& root : SceneManager::AllRoots())
            DestroyImmediate(root);
    }
    // Tasks stop after the rounds, which may still have started some.
    Task::StopAll();
    EngineObject::DestroyPending();
    FrameHook::RunAll(FramePhase::Quit);
    EngineObject::ReleaseBuried();
    Workers::Stop();
}

void FrameLoop::RunFixedSteps() {
    // Due `Start` calls come before the first fixed step, and also when this frame has none.
    Component::StartNewcomers();
    while (Time::NextFixedStep()) {
        Component::CallRunning(&Component::FixedUpdate);
        FrameHook::RunAll(FramePhase::Physics);
    }
}

void FrameLoop::Broadcast(const std::function<void(Component&)>& call) {
    for (const Ref<SceneObject>& root : SceneManager::AllRoots())
        root->Broadcast(SceneObject::Reach::Down, call);
}

} // namespace Vesk
