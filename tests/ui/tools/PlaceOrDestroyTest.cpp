/*
 * Gives four different makers of child objects a parent at the depth limit and checks that each
 * throws and leaves nothing behind, neither under that parent nor as a stray root of the scene.
 */
#include "ui/tools/PlaceOrDestroy.h"

#include "platform/scene/SceneManager.h"
#include "support/CanvasFixture.h"
#include "ui/text/ChickenText.h"
#include "ui/text/UMultiImageBehavior.h"
#include "ui/tools/CanvasTools.h"
#include "ui/tools/UniBG.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using namespace Testing;

TEST(PlaceOrDestroyTest, AParentTooDeepForWhatAWidgetMakesKeepsNothingOfIt) {
    // The text names the case in failure messages, and the function must try to put a child under
    // the object it gets.
    struct Case {
        const char* what;
        std::function<void(const Ref<SceneObject>&)> make;
    };
    const Case cases[] = {
        {"a link's underline and click area",
         [](const Ref<SceneObject>& deepest) {
             UMultiImageText::InitColorValue({{"#L", "00ff00"}, {"C_S_P", "<color=#"}, {"C_S_E", ">"}});
             deepest->AddComponent<Text>();
             const Ref<UMultiImageBehavior> chat = deepest->AddComponent<UMultiImageBehavior>();
             chat->Init();
             chat->setMsg("\\<a=x>go</a>");
         }},
        {"a material run's graphic",
         [](const Ref<SceneObject>& deepest) { deepest->AddComponent<ChickenText>()->SetOriginText("<glow>a"); }},
        {"a script's child", [](const Ref<SceneObject>& deepest) { CanvasTools::AddChild(deepest, false); }},
        {"a shared background",
         [](const Ref<SceneObject>& deepest) { UniBG::Instance()->AddBG(deepest->transform()); }},
    };
    for (const Case& c : cases) {
        // The tree takes 256 levels: the deepest object has room for no child.
        const Ref<SceneObject> top = MakeCanvas();
        Ref<SceneObject> deepest = top;
        // The canvas is level 1, so 255 passes bring the deepest object to level 256.
        for (int depth = 1; depth < 256; ++depth)
            deepest = AddElement<RectTransform>(deepest, "Level")->sceneObject();
        // Counted once the tree stands, so any increase comes from the maker.
        const size_t roots = SceneManager::GetActiveScene()->GetRootObjects().size();
        EXPECT_THROW(c.make(deepest), Error) << c.what;
        // Gives objects whose destruction was deferred a frame to disappear before the counts are
        // taken.
        StepFrames(1);
        EXPECT_EQ(SceneManager::GetActiveScene()->GetRootObjects().size(), roots) << c.what;
        EXPECT_EQ(deepest->transform()->childCount(), 0) << c.what;
        DestroyImmediate(top);
    }
}

} // namespace
} // namespace Vesk
