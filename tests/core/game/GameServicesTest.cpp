#include "core/game/ScreenResizeHelper.h"
#include "platform/device/Screen.h"
#include "support/FreshState.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <gtest/gtest.h>

namespace Vesk {

TEST(ScreenResizeHelperTest, FitsTheReferenceLayoutAndReportsEachChangeOnce) {
    int calls = 0;
    const Action count = [&] { ++calls; };
    ScreenResizeHelper::AddCallback(count);
    ScreenResizeHelper::AddCallback(count);

    const struct {
        int width, height;
        bool fitsWidth;
        Vector2 size;
        float side;
    } cases[] = {{2400, 1080, false, {2400, 1080}, 2402},
                 {1440, 1080, true, {1920, 1440}, 1922},
                 {1920, 1080, true, {1920, 1080}, 1922}};
    for (const auto& screen : cases) {
        Screen::SetSize(screen.width, screen.height);
        ScreenResizeHelper::Update();
        ScreenResizeHelper::Update();
        EXPECT_EQ(std::exchange(calls, 0), 2);
        EXPECT_EQ(ScreenResizeHelper::isFitWidth(), screen.fitsWidth);
        EXPECT_FLOAT_EQ(ScreenResizeHelper::ScreenSize().x, screen.size.x);
        EXPECT_FLOAT_EQ(ScreenResizeHelper::ScreenSize().y, screen.size.y);
        EXPECT_EQ(ScreenResizeHelper::BGSizeDelta().x, screen.side);
    }

    Screen::SetSize(0, 0);
    ScreenResizeHelper::Update();
    EXPECT_EQ(ScreenResizeHelper::BGSizeDelta().x, 2);
    ScreenResizeHelper::RemoveAllCallback();
}

TEST(ScreenResizeHelperTest, ACallbackThatRaisesCostsTheOthersNothing) {
    // The size outlives the test, and the watcher calls nobody for the size that it saw last.
    Screen::SetSize(640, 480);
    ScreenResizeHelper::Update();
    Testing::ForgetLoggedLines();
    const Testing::LogCapture log;
    Testing::Script script;
    script.Run("native.ScreenResizeHelper.AddCallback(function() error('broken layout') end)");
    int calls = 0;
    ScreenResizeHelper::AddCallback([&] { ++calls; });
    Screen::SetSize(800, 600);
    EXPECT_NO_THROW(ScreenResizeHelper::Update());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count("broken layout"), 1);
    ScreenResizeHelper::RemoveAllCallback();
}

TEST(RegexUtilsTest, SurvivesBadPatternsAndLongOrBrokenTexts) {
    // A run before logged the same warning, which would be held back as a repeat.
    Testing::ForgetLoggedLines();
    const Testing::LogCapture log;
    Testing::Script().Run(R"lua(
        local R = native.RegexUtils
        check.equal(R.CheckMatch("anything"), false)
        R.InitPatternList({"(", "^[\\u4e00-\\u9fa5]{2}$", "(a|b)*c", named = "."})
        check.equal(R.CheckMatch("你好"), true)
        check.equal(R.CheckMatch("你好吗"), false)
        check.equal(R.CheckMatch(("ab"):rep(100000) .. "c"), true)
        check.equal(R.CheckMatch("\xff bad", "bad"), true)
        check.fails("InitPatternList needs a table of patterns", R.InitPatternList, nil)
        check.equal(R.CheckMatch("你好"), true)
    )lua");
    EXPECT_EQ(log.Count("Exception content 你好 pattern ( e.Message"), 1);
}

} // namespace Vesk
