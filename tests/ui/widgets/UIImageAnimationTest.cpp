#include "ui/widgets/UIImageAnimation.h"

#include "core/game/TimeHelper.h"
#include "support/CanvasFixture.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

TEST(UIImageAnimationTest, TheSecondNameShowsFirstAndAtlasUsersAreCounted) {
    const Ref<UIImageAnimation> first = SceneObject::Create()->AddComponent<UIImageAnimation>();
    const Ref<UIImageAnimation> second = SceneObject::Create()->AddComponent<UIImageAnimation>();
    EXPECT_FALSE(first->curImg->enabled());
    first->SetSpritesInfo("Icon_Walk", "walk{0}", 4, 0.1f, false);
    second->SetSpritesInfo("Icon_Walk", std::vector<std::string>{"a", "b"}, 0.25f, true);
    EXPECT_EQ(UIImageAnimation::intervalTime(), 0.25f) << "one interval for all";
    EXPECT_EQ(UIImageAnimation::UsersOf("Icon_Walk"), 2);

    std::vector<int> shown;
    StepFrames(1, 0.3f);
    TimeHelper::Update();
    for (int i = 0; i < 5; ++i) {
        StepFrames(1, 0.3f);
        TimeHelper::Update();
        shown.push_back(first->curIndex);
    }
    EXPECT_THAT(shown, testing::ElementsAre(1, 2, 3, 3, 3));
    EXPECT_FALSE(first->bPlay);

    first->Dispose();
    first->Dispose();
    EXPECT_EQ(UIImageAnimation::UsersOf("Icon_Walk"), 1) << "a second dispose counts nothing";
    first->Play();
    EXPECT_FALSE(first->bPlay);

    second->SetSpritesInfo("Icon_Walk", std::vector<std::string>{}, 0.25f, true);
    EXPECT_FALSE(second->bPlay) << "an empty list stops play";
    second->Dispose();
    EXPECT_EQ(UIImageAnimation::UsersOf("Icon_Walk"), 0);
}

} // namespace
} // namespace Vesk
