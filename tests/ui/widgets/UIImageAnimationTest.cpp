/*
 * Runs a flip-book, which steps an image through the sprite names of an atlas, and checks its
 * index, its image and the number of users of each atlas. That count and the turn interval are
 * shared by all flip-books, so what one test or object leaves behind can reach the next; the tests
 * therefore use atlas names of their own and let go of what they took. Time is driven by hand: a
 * frame is stepped, then the time cache is refreshed, and the following frame is the one that
 * reads it.
 */
#include "ui/widgets/UIImageAnimation.h"

#include "core/game/TimeHelper.h"
#include "platform/canvas/Sprite.h"
#include "platform/device/Time.h"
#include "platform/graphics/Texture2D.h"
#include "resources/atlases/UIResLoadMgr.h"
#include "support/CanvasFixture.h"
#include "support/ResourceManager.h"

#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <functional>

namespace Vesk {
namespace {

using namespace Testing;

// The index starts at 0 and is moved on before a name is shown, so the first turn already shows
// index 1. Two flip-books on one atlas make the count 2, which lets the later disposals be told
// apart.
TEST(UIImageAnimationTest, TheSecondNameShowsFirstAndAtlasUsersAreCounted) {
    const Ref<UIImageAnimation> first = SceneObject::Create()->AddComponent<UIImageAnimation>();
    const Ref<UIImageAnimation> second = SceneObject::Create()->AddComponent<UIImageAnimation>();
    EXPECT_FALSE(first->curImg->enabled());
    first->SetSpritesInfo("Icon_Walk", "walk{0}", 4, 0.1f, false);
    // This later call replaces the 0.1 s that the first flip-book asked for, so the first one now
    // also turns every 0.25 s.
    second->SetSpritesInfo("Icon_Walk", std::vector<std::string>{"a", "b"}, 0.25f, true);
    EXPECT_EQ(UIImageAnimation::intervalTime(), 0.25f) << "one interval for all";
    EXPECT_EQ(UIImageAnimation::UsersOf("Icon_Walk"), 2);

    std::vector<int> shown;
    // Primes the time cache with a frame of 0.3 s. Without it the first step of the loop would
    // read an older frame time and might not turn.
    StepFrames(1, 0.3f);
    TimeHelper::Update();
    for (int i = 0; i < 5; ++i) {
        StepFrames(1, 0.3f);
        TimeHelper::Update();
        shown.push_back(first->curIndex);
    }
    // Each frame of 0.3 s outlasts the interval of 0.25 s, so each gives one turn: 0 to 1, 2 and
    // 3. Index 3 is the last of four names and this flip-book does not loop, so it stays there and
    // stops playing.
    EXPECT_THAT(shown, testing::ElementsAre(1, 2, 3, 3, 3));
    EXPECT_FALSE(first->bPlay);

    first->Dispose();
    first->Dispose();
    EXPECT_EQ(UIImageAnimation::UsersOf("Icon_Walk"), 1) << "a second dispose counts nothing";
    // Play after a disposal must not start the flip-book again, as it no longer holds a share in
    // the atlas.
    first->Play();
    EXPECT_FALSE(first->bPlay);

    second->SetSpritesInfo("Icon_Walk", std::vector<std::string>{}, 0.25f, true);
    EXPECT_FALSE(second->bPlay) << "an empty list stops play";
    second->Dispose();
    EXPECT_EQ(UIImageAnimation::UsersOf("Icon_Walk"), 0);
}

// Each case sets an odd count or start index and lists the index expected after each of three
// frames.
TEST(UIImageAnimationTest, ReturnsAndStaysWithinItsNamesWhateverTheCountOrIndex) {
    struct Case {
        const char* what;
        int count;
        bool isLoop;
        int index;
        std::vector<int> shown;
    };
    // The index is moved on first and checked afterwards: -1 becomes 0, a valid start, while -5 is
    // still out of range after the step, so a flip-book that does not loop ends on its last name,
    // 2. One that loops goes back to 0 instead. With the largest count, names built ahead of time
    // would take many gigabytes.
    const Case cases[] = {
        {"the largest count", INT_MAX, false, 0, {1, 2, 3}},
        {"an index set past the last name", 3, true, INT_MAX, {0, 1, 2}},
        {"an index set below the first name", 3, false, -5, {2, 2, 2}},
        {"an index set just before the first name", 3, false, -1, {0, 1, 2}},
        {"a count below 0", -4, true, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The frame times that the flip-book reads are those of the frame before.
        StepFrames(1, 0.15f);
        TimeHelper::Update();
        const Ref<UIImageAnimation> animation = SceneObject::Create()->AddComponent<UIImageAnimation>();
        animation->SetSpritesInfo("Icon_Count", "frame{0}", c.count, 0.1f, c.isLoop);
        // Set after the names, so that the set-up cannot overwrite the index of the case.
        animation->curIndex = c.index;
        std::vector<int> shown;
        for (int i = 0; i < 3; ++i) {
            // A frame of 0.15 s outlasts the interval of 0.1 s. Three frames make 0.45 s, room for
            // four intervals, yet three steps are expected: a frame gives one turn at most.
            StepFrames(1, 0.15f);
            TimeHelper::Update();
            shown.push_back(animation->curIndex);
        }
        EXPECT_EQ(shown, c.shown) << c.what;
        animation->Dispose();
        EngineObject::DestroyImmediate(animation->sceneObject());
    }
    EXPECT_EQ(UIImageAnimation::UsersOf("Icon_Count"), 0);
}

// However a flip-book ends, it must give back exactly one share. The cases cross disposal,
// destruction and an image that is missing because it was destroyed first or never made.
TEST(UIImageAnimationTest, AScreenThatClosesWithoutDisposingLetsGoOfItsAtlas) {
    struct Case {
        const char* what;
        bool disposedFirst;
        bool imageFirst;
        /// Made under a hidden screen, it never woke and has no image.
        bool hidden = false;
        /// The screen shows before it closes, and the flip-book wakes.
        bool shown = false;
    };
    const Case cases[] = {
        {"the object destroyed", false, false},
        {"disposed, then destroyed", true, false},
        {"its image destroyed before it", false, true},
        {"never woke, destroyed", false, false, true},
        {"never woke, disposed, then destroyed", true, false, true},
        {"woke when its screen showed, destroyed", false, false, true, true},
    };
    for (const Case& c : cases) {
        // Holds one share throughout, so the count should come back to 1. A share given up twice
        // then shows as a count that is too low, which might go unnoticed if the count were
        // expected to be 0.
        const Ref<UIImageAnimation> kept = SceneObject::Create()->AddComponent<UIImageAnimation>();
        kept->SetSpritesInfo("Icon_Closed", std::vector<std::string>{"a"}, 0.25f, true);
        const Ref<SceneObject> screen = SceneObject::Create();
        // Hidden before the flip-book is added beneath it, so that the flip-book does not wake and
        // makes no image.
        screen->SetActive(!c.hidden);
        // Opened three times, so that a share left behind on each closing would add up.
        for (int opened = 0; opened < 3; ++opened) {
            const Ref<SceneObject> go = SceneObject::Create();
            go->transform()->SetParent(screen->transform(), false);
            const Ref<UIImageAnimation> animation = go->AddComponent<UIImageAnimation>();
            ASSERT_EQ(bool(animation->curImg), !c.hidden) << c.what;
            animation->SetSpritesInfo("Icon_Closed", std::vector<std::string>{"a", "b"}, 0.25f, true);
            if (c.shown) {
                screen->SetActive(true);
                ASSERT_TRUE(animation->curImg) << c.what;
                // One share is the kept flip-book's and one is this one's, taken while it was
                // still hidden. Waking must not take another.
                EXPECT_EQ(UIImageAnimation::UsersOf("Icon_Closed"), 2) << c.what;
                screen->SetActive(false);
            }
            if (c.disposedFirst)
                animation->Dispose();
            if (c.imageFirst)
                EngineObject::DestroyImmediate(animation->curImg);
            EngineObject::DestroyImmediate(animation->sceneObject());
        }
        EXPECT_EQ(UIImageAnimation::UsersOf("Icon_Closed"), 1) << c.what;
        EngineObject::DestroyImmediate(screen);
        EngineObject::DestroyImmediate(kept->sceneObject());
        EXPECT_EQ(UIImageAnimation::UsersOf("Icon_Closed"), 0) << c.what;
    }
}

// A flip-book that let go of its atlas and let go again, or was then disposed or destroyed, took a second share: the
// atlas went from under another flip-book that still showed it.
TEST(UIImageAnimationTest, LettingGoTwiceGivesUpOneShareOnly) {
    using Release = void (UIImageAnimation::*)();
    struct Case {
        const char* what;
        std::vector<Release> releases;
    };
    // The pairs mix the ways of letting go, because each must notice that another has already
    // given up the share, not just that it has run before itself.
    const Case cases[] = {
        {"managed twice", {&UIImageAnimation::CancelSpriteManagement, &UIImageAnimation::CancelSpriteManagement}},
        {"cancelled twice", {&UIImageAnimation::CancelSetSpriteByAtlas, &UIImageAnimation::CancelSetSpriteByAtlas}},
        {"cancelled, then managed",
         {&UIImageAnimation::CancelSetSpriteByAtlas, &UIImageAnimation::CancelSpriteManagement}},
        {"managed, then disposed", {&UIImageAnimation::CancelSpriteManagement, &UIImageAnimation::Dispose}},
    };
    for (const Case& c : cases) {
        const Ref<UIImageAnimation> kept = SceneObject::Create()->AddComponent<UIImageAnimation>();
        kept->SetSpritesInfo("Icon_Twice", std::vector<std::string>{"a"}, 0.25f, true);
        const Ref<UIImageAnimation> animation = SceneObject::Create()->AddComponent<UIImageAnimation>();
        animation->SetSpritesInfo("Icon_Twice", std::vector<std::string>{"a", "b"}, 0.25f, true);
        ASSERT_EQ(UIImageAnimation::UsersOf("Icon_Twice"), 2) << c.what;
        for (const Release release : c.releases)
            (animation.get()->*release)();
        // The two releases together take the count from 2 to 1; what is left belongs to the kept
        // flip-book.
        EXPECT_EQ(UIImageAnimation::UsersOf("Icon_Twice"), 1) << c.what;
        EngineObject::DestroyImmediate(animation->sceneObject());
        EXPECT_EQ(UIImageAnimation::UsersOf("Icon_Twice"), 1) << c.what << ", then destroyed";

        // Given its atlas again, it holds a share once more.
        const Ref<UIImageAnimation> again = SceneObject::Create()->AddComponent<UIImageAnimation>();
        again->SetSpritesInfo("Icon_Twice", std::vector<std::string>{"a"}, 0.25f, true);
        // Letting go must not mark the flip-book for good: set up again, it counts again, and its
        // destruction below has to give that new share back.
        again->CancelSpriteManagement();
        again->SetSpritesInfo("Icon_Twice", std::vector<std::string>{"a"}, 0.25f, true);
        EXPECT_EQ(UIImageAnimation::UsersOf("Icon_Twice"), 2) << c.what;
        EngineObject::DestroyImmediate(again->sceneObject());
        EngineObject::DestroyImmediate(kept->sceneObject());
        EXPECT_EQ(UIImageAnimation::UsersOf("Icon_Twice"), 0) << c.what;
    }
}

// A flip-book in a list's cell is given the next item's names: until its first turn it showed the last frame of the
// item it held before.
TEST(UIImageAnimationTest, AFlipBookGivenOtherNamesShowsNothingOfTheItemBefore) {
    const Ref<UIImageAnimation> animation = SceneObject::Create()->AddComponent<UIImageAnimation>();
    // The first pass covers a flip-book that had no names yet, the second one that moves from one
    // atlas to another.
    for (const char* atlas : {"Icon_Before", "Icon_After"}) {
        SCOPED_TRACE(atlas);
        // Puts a visible sprite in place by hand, as if the item before had been shown. No frame
        // is stepped before the checks, so the set-up call itself has to clear it.
        animation->curImg->setSprite(Sprite::Create(New<Texture2D>(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f}));
        animation->curImg->setEnabled(true);
        animation->SetSpritesInfo(atlas, std::vector<std::string>{"a", "b"}, 0.25f, true);
        EXPECT_FALSE(animation->curImg->enabled());
        EXPECT_EQ(animation->curImg->sprite(), nullptr);
    }
    animation->Dispose();
    EngineObject::DestroyImmediate(animation->sceneObject());
}

// A list's cell shows item after item, each with an atlas of its own: every atlas it had shown stayed loaded, its count
// at 0, until the UI was released at shutdown.
TEST(UIImageAnimationTest, ACellGivenAnotherAtlasLetsGoOfTheOneNoFlipBookUses) {
    const std::vector<std::string> atlases = {"Icon_Item1", "Icon_Item2", "Icon_Item3", "Icon_Item4"};
    Sources sources;
    for (const std::string& atlas : atlases) {
        const std::string folder = "ArborThemePark/cn/Arbor/UI/Atlas/" + atlas + ".ab/";
        sources.emplace_back(folder + "Sheet.png", std::string(AsText(New<Texture2D>(64, 64)->EncodeToPNG())));
        // The sprites are listed under the atlas name, such as Icon_Item1#a, so the asset's file
        // name has to match it. Doubled braces come out of Format as single ones.
        sources.emplace_back(folder + atlas + ".asset",
                             Format(R"({{"$type": "SpriteAtlas", "texture": "Sheet", "sprites": ["{0}#a", "{0}#b"],
                                    "$subAssets": [{{"$type": "Sprite", "$name": "a", "rect": [0, 0, 8, 8]}},
                                                   {{"$type": "Sprite", "$name": "b", "rect": [0, 0, 8, 8]}}]}})",
                                    atlas));
    }
    StartResourceManager(sources);
    const Ref<UIResLoadMgr> ui = UIResLoadMgr::Instance();
    // Tells whether an atlas is loaded by whether its sprite can be had from the manager.
    const auto isLoaded = [&](const std::string& atlas) { return static_cast<bool>(ui->GetSprite(atlas, "a")); };

    // Another list shows the second item's atlas the whole time.
    const Ref<UIImageAnimation> other = SceneObject::Create()->AddComponent<UIImageAnimation>();
    other->SetSpritesInfo(atlases[1], std::vector<std::string>{"a", "b"}, 0.1f, true);
    const Ref<UIImageAnimation> cell = SceneObject::Create()->AddComponent<UIImageAnimation>();
    for (size_t item = 0; item < atlases.size(); ++item) {
        cell->SetSpritesInfo(atlases[item], std::vector<std::string>{"a", "b"}, 0.1f, true);
        // Loading may take several frames. The set-up has cleared the cell's sprite, so a sprite
        // here belongs to the new item and the wait cannot end on the old one.
        RunUntil([&] { return cell->curImg->sprite() && other->curImg->sprite(); });
        // At the last item, atlases 0 and 2 must be gone, while atlas 1 stays loaded because the
        // other flip-book still uses it.
        for (size_t before = 0; before < item; ++before)
            EXPECT_EQ(isLoaded(atlases[before]), before == 1) << "shown item " << item << ", atlas " << before;
    }
    EXPECT_EQ(UIImageAnimation::UsersOf(atlases[1]), 1);
    cell->Dispose();
    other->Dispose();
    for (const std::string& atlas : atlases) {
        // Disposing the last user unloads an atlas too, which covers the fourth, still shown by
        // the cell until then, and the second, held by the other list.
        EXPECT_FALSE(isLoaded(atlas)) << atlas;
        EXPECT_EQ(UIImageAnimation::UsersOf(atlas), 0) << atlas;
    }
    EngineObject::DestroyImmediate(cell->sceneObject());
    EngineObject::DestroyImmediate(other->sceneObject());
}

// Time that piles up during a long frame or under an unusable interval must be dropped, not played
// back as one turn per frame afterwards.
TEST(UIImageAnimationTest, ALongFrameOrABadIntervalLeavesNoBacklogToRaceThrough) {
    struct Case {
        const char* what;
        bool scaled;
        std::function<void()> before;
    };
    // Frames that refresh the time cache after them, as the game's frame does.
    const auto frames = [](int count, float seconds) {
        for (int i = 0; i < count; ++i) {
            StepFrames(1, seconds);
            TimeHelper::Update();
        }
    };
    // The interval is shared, so another flip-book's set-up changes it for all.
    const Ref<UIImageAnimation> other = SceneObject::Create()->AddComponent<UIImageAnimation>();
    // Goes through a flip-book that is not measured, so the measured one keeps its index and its
    // elapsed time.
    const auto setInterval = [&](float seconds) {
        other->SetSpritesInfo("Icon_Other", std::vector<std::string>{"a"}, seconds, true);
    };
    // At 0.25 s a turn, 30 s would leave 120 turns waiting. At a time scale of 100, each frame of
    // 1/60 s counts as about 1.67 s, far more than one turn can use up, so the surplus would grow
    // for 3600 frames.
    const Case cases[] = {
        {"a frame of 30 s in real time", false, [&] { frames(1, 30); }},
        {"a minute at a time scale of 100", true,
         [&] {
             Time::setTimeScale(100);
             frames(3600, 1.0f / 60);
             // Put back before measuring, as the scale is global and would speed up the frames
             // counted below.
             Time::setTimeScale(1);
         }},
        {"an interval that was no number", true,
         [&] {
             // Sums with a NaN stay NaN and comparisons with it are false, so elapsed time once
             // mixed with it would not recover when a good interval returns.
             setInterval(std::nanf(""));
             frames(3, 0.1f);
         }},
        {"an interval of 0 for a second", true,
         [&] {
             setInterval(0);
             frames(60, 1.0f / 60);
         }},
    };
    for (const Case& c : cases) {
        const Ref<UIImageAnimation> animation = SceneObject::Create()->AddComponent<UIImageAnimation>();
        animation->SetSpritesInfo("Icon_Hitch", "frame{0}", 4, 0.25f, true);
        animation->SetTimeScaleFlag(c.scaled);
        frames(1, 0.01f);
        c.before();
        // Every case is measured at the same interval, whatever it set before.
        setInterval(0.25f);
        int turns = 0;
        for (int i = 0; i < 20; ++i) {
            const int index = animation->curIndex;
            frames(1, 0.02f);
            // Counts the frames on which the index moved. With four names, the wrap from 3 to 0
            // counts as well.
            turns += animation->curIndex != index;
        }
        // Twenty frames of 0.02 s make 0.4 s: one whole interval of 0.25 s and 0.15 s of the next,
        // which time carried over may complete. A backlog would turn on nearly every frame, close
        // to 20 times; the lower bound catches a flip-book that has stalled.
        EXPECT_LE(turns, 2) << c.what << ": 0.4 s shows at most two names";
        EXPECT_GE(turns, 1) << c.what;
        animation->Dispose();
        EngineObject::DestroyImmediate(animation->sceneObject());
    }
    other->Dispose();
}

} // namespace
} // namespace Vesk
