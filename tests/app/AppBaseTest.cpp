/*
 * Checks that AppBase survives changes to its module list made from inside a module's own Update.
 * Recorder modules append their letter to a shared string, with > before a late update and ~
 * before a destroy, so one string comparison covers both which calls came and their order.
 */
#include "app/modules/AppBase.h"

#include "platform/scene/FrameLoop.h"
#include "platform/scene/ManualFrames.h"

#include <gtest/gtest.h>

#include <map>

namespace Vesk {

namespace {

struct Recorder final : CAppModule {
    Recorder(std::string& calls, char letter) : calls(calls), letter(letter) {}

    void Update() override {
        calls += letter;
        // Emptied before it runs, so the action fires once, and the local keeps it alive even if
        // it destroys the host.
        if (const Action once = std::exchange(onUpdate, {}))
            once();
    }
    void LateUpdate() override { calls += {'>', letter}; }
    void Destroy() override { calls += {'~', letter}; }

    std::string& calls;
    char letter;
    Action onUpdate;
};

} // namespace

TEST(AppBaseTest, ModulesMayAddModulesAndDestroyTheHost) {
    std::string calls;
    const auto app = SceneObject::Create()->AddComponent<AppBase>();
    const auto first = New<Recorder>(calls, 'a');
    first->onUpdate = [&] { app->AddModule(New<Recorder>(calls, 'b'), true, false, false); };
    app->AddModule(first, true, true, false);
    StepFrames(2);
    // The first frame gives a>a, as b joins too late for that pass; the second gives ab>a.
    EXPECT_EQ(std::exchange(calls, ""), "a>aab>a");

    first->onUpdate = [&] { DestroyImmediate(app); };
    StepFrames(2);
    FrameLoop::Quit();
    EXPECT_EQ(calls, "a~b~a");
}

TEST(AppBaseTest, AModuleRemovedDuringAPassIsNotCalledWhileTheOthersAre) {
    struct Case {
        char remover, removed;
        const char* calls;
    };
    // When a removes itself, b must not be skipped: abc, then bc. When a removes b, b misses even
    // the current pass: ac, then ac.
    for (const Case& test :
         {Case{'a', 'a', "abc bc"}, Case{'b', 'a', "abc bc"}, Case{'a', 'b', "ac ac"}, Case{'c', 'b', "abc ac"}}) {
        std::string calls;
        const auto app = SceneObject::Create()->AddComponent<AppBase>();
        std::map<char, Ref<Recorder>> modules;
        for (const char letter : {'a', 'b', 'c'})
            app->AddModule(modules[letter] = New<Recorder>(calls, letter), true, false, false);
        modules[test.remover]->onUpdate = [&] { app->RemoveModule(modules[test.removed]); };
        StepFrames();
        calls += ' ';
        StepFrames();
        EXPECT_EQ(calls, test.calls) << test.remover << " removes " << test.removed;
        DestroyImmediate(app);
    }
}

} // namespace Vesk
