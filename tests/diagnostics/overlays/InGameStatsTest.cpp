#include "diagnostics/overlays/InGameStats.h"

#include "diagnostics/overlays/RenderTiming.h"
#include "platform/device/Application.h"
#include "platform/device/Screen.h"
#include "platform/device/Settings.h"
#include "platform/graphics/GL.h"
#include "platform/graphics/Graphics.h"
#include "platform/io/File.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/scene/ManualFrames.h"
#include "support/Allocations.h"
#include "support/FreshState.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/Script.h"

#include <gmock/gmock.h>

#include <bitset>

namespace Vesk {
namespace {

using namespace testing;

/// The glyphs as 3 × 5 cells, read row by row from the top.
const std::array<const char*, 10> Glyphs = {
    "###"
    "#.#"
    "#.#"
    "#.#"
    "###",
    ".#."
    ".#."
    ".#."
    ".#."
    ".#.",
    "###"
    "..#"
    "###"
    "#.."
    "###",
    "###"
    "..#"
    "###"
    "..#"
    "###",
    "#.#"
    "#.#"
    "###"
    "..#"
    "..#",
    "###"
    "#.."
    "###"
    "..#"
    "###",
    "#.."
    "#.."
    "###"
    "#.#"
    "###",
    "###"
    "..#"
    "..#"
    "..#"
    "..#",
    "###"
    "#.#"
    "###"
    "#.#"
    "###",
    "###"
    "#.#"
    "###"
    "..#"
    "..#",
};

/// Reads the overlay's panel back from a picture of the screen: each cell of the grid is lit when it is brighter than
/// the darkened panel.
class PanelReader {
public:
    PanelReader(Ref<Texture2D> picture, float scale, float originX, float originY)
        : _picture(std::move(picture)), _scale(scale), _originX(originX), _originY(originY) {}

    bool Lit(int gridX, int gridY) const {
        const int x = int(std::trunc(_scale * (float(gridX) + 0.5f) + _originX));
        const int y = int(std::trunc(_scale * (float(gridY) + 0.5f) + _originY));
        const Color pixel = _picture->GetPixel(x, y);
        return pixel.r + pixel.g + pixel.b > 0.3f;
    }

    /// The digit whose cell starts at this grid point, or '?'.
    char Digit(int gridX, int gridY) const {
        std::string cells;
        for (int row = 4; row >= 0; --row)
            for (int column = 0; column < 3; ++column)
                cells += Lit(gridX + column, gridY + row) ? '#' : '.';
        for (int digit = 0; digit < 10; ++digit)
            if (cells == Glyphs[digit])
                return char('0' + digit);
        return '?';
    }

    /// A number of `count` whole digits with one decimal, from grid x 3.
    std::string Number(int gridY, int count) const {
        std::string text;
        int x = 3;
        for (int k = 0; k < count; ++k, x += 4)
            text += Digit(x, gridY);
        text += Lit(x, gridY) && !Lit(x, gridY + 2) ? "." : "_";
        return text + Digit(x + 2, gridY);
    }

private:
    Ref<Texture2D> _picture;
    float _scale, _originX, _originY;
};

class InGameStatsTest : public Test {
protected:
    void SetUp() override {
        Testing::DestroyLoadedSceneObjects();
        Screen::SetSize(320, 240);
        camera = Testing::MakeCamera("Main");
    }

    void TearDown() override {
        for (const char* setting : {"graphics.gpuTiming", "application.platform", "screen.dpi"})
            Settings::Set(setting, {});
        InGameStats::ScreenUtil::Init();
    }

    Ref<Camera> camera;
};

TEST_F(InGameStatsTest, TheDigitsInThePixelsAreTheAverages) {
    Settings::Set("graphics.gpuTiming", "unsupported");
    // The timer of an earlier test would go on closing intervals, and a measurement that arrives late would change the
    // shown figure between the drawing and the check.
    DestroyImmediate(RenderTiming::instance()->sceneObject());
    const Ref stats = camera->sceneObject()->AddComponent<InGameStats>();
    // Half a second a frame, which the clock keeps exactly: every frame costs 500 ms, all of it between frames.
    StepFrames(12, 0.5f);
    ASSERT_GT(GL::PendingQuadCount(), 0);
    StepFrames(1, 0.5f);
    const Ref<Texture2D> picture = Graphics::Capture();
    if (const char* folder = std::getenv("VESK_PICTURES"))
        WriteFileAtomically(std::string(folder) + "/frame-cost.png", picture->EncodeToPNG());

    EXPECT_EQ(stats->panelScale(), 2) << "two pixels a grid unit on a desktop";
    // The panel's origin: 320 − 24 × 2 across, and 0.6 × 240 − 12.5 × 2 up.
    const PanelReader panel(picture, 2, 272, 119);
    EXPECT_EQ(panel.Number(0, 3), "500.0") << "the whole frame";
    EXPECT_EQ(panel.Number(-7, 2), "00.0") << "the tens digit always stands";
    EXPECT_EQ(panel.Number(-42, 3), "500.0") << "from the end of one frame to the start of the next";
    // No GPU timing here: the plug-in shows what it measured last, in an earlier test of this process for one.
    const float gpu = RenderTiming::instance()->deltaTime() * 1000;
    EXPECT_EQ(panel.Number(-51, 2), Format("{0:00}.{1}", int(gpu), int(gpu * 10) % 10));
}

TEST_F(InGameStatsTest, DrawsFlatColourOverAnyDepthAndCountsTheCollectorApartFromTheScripts) {
    Testing::Script script;
    script.Run("held = string.rep('x', 20 * 1000 * 1000)");
    const Ref stats = camera->sceneObject()->AddComponent<InGameStats>();
    StepFrames(1);

    const Ref<Material>& material = stats->drawMaterial();
    const ShaderPass& pass = material->shader->passes().at(0);
    const auto resolved = [&](ShaderPass::State state) {
        return state.property ? material->GetInt(state.property) : state.value;
    };
    EXPECT_EQ(resolved(pass.zTest), int(CompareFunction::Always));
    EXPECT_EQ(resolved(pass.zWrite), 0);
    EXPECT_FALSE(material->HasProperty("_MainTex")) << "vertex colour alone";

    const std::vector<std::string> figures = Split(stats->monoMemDesc(), '/');
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_GE(*ParseInt64(figures[1]), 20) << "the scripts' heaps";
#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer)
    // The sanitizers' allocators keep no such figures.
    EXPECT_GT(*ParseInt64(figures[0]), *ParseInt64(figures[1])) << "everything allocated, the scripts' part in it";
#endif
}

TEST_F(InGameStatsTest, NumbersKeepTheirHundredsDigitAndClamp) {
    const Ref stats = camera->sceneObject()->AddComponent<InGameStats>();
    StepFrames(1);
    // Only the numbers drawn here are counted.
    stats->setEnabled(false);
    StepFrames(1);
    struct Case {
        float value;
        bool fraction;
        int next;
        int quads;
    };
    // Quads per glyph: 0 → 4, 1 → 1, 2 → 5, 3 → 4, 5 → 5, 7 → 2, 9 → 4; the dot is one.
    for (const auto& [value, fraction, next, quads] : {
             Case{12.34f, true, 17, 1 + 5 + 1 + 4},
             Case{7.0f, true, 17, 4 + 2 + 1 + 4},
             Case{1005, false, 19, 1 + 4 + 4 + 5},
             Case{12345, true, 25, 4 * 4 + 1 + 4},
             Case{1e30f, false, 19, 4 * 4},
             Case{-1, true, 3, 0},
         }) {
        GL::Begin(GL::QUADS);
        EXPECT_EQ(stats->DrawNum(3, 0, value, fraction, Color::white()), next) << value;
        GL::End();
        StepFrames(1);
        EXPECT_EQ(GL::PendingQuadCount(), quads) << value;
    }
}

TEST_F(InGameStatsTest, AveragesSkipSlotZeroAndTheSlotInProgress) {
    const Ref stats = camera->sceneObject()->AddComponent<InGameStats>();
    StepFrames(1, 0.5f);
    const int start = stats->currentFrameIndex();
    StepFrames(4, 0.01f);
    float max = 0;
    const float average = stats->GetAvgValAndUpdateMaxVal(stats->totalTimes(), max);
    EXPECT_EQ(stats->currentFrameIndex(), start + 4);
    EXPECT_NEAR(average, 10, 1) << "slot 0 and the frame in progress stay out";
    EXPECT_GE(max, 10);

    // The stamps of a frame allocate nothing.
    const int64_t allocations = Testing::AllocationCount();
    for (int frame = 0; frame < 3; ++frame)
        stats->BeginOfFrame();
    stats->GetAvgValAndUpdateMaxVal(stats->drawingTimes(), max);
    EXPECT_EQ(Testing::AllocationCount(), allocations);
}

TEST_F(InGameStatsTest, TheServerPicksACameraByDepth) {
    camera->depth = 0;
    const Ref low = Testing::MakeCamera("Low");
    low->depth = -1;
    const Ref high = Testing::MakeCamera("High");
    high->depth = 5;
    const Ref host = SceneObject::Create("Stats");
    InGameStatsServer::AddMe(host, -1, false, 0.5f, 0.5f);
    const Ref server = InGameStatsServer::instance();
    ASSERT_TRUE(server);
    StepFrames(2);
    const auto carrier = [&] {
        std::string names;
        for (const Ref<Camera>& each : {low, camera, high})
            if (const Ref<InGameStats> stats = each->GetComponent<InGameStats>(); stats && !stats->IsDestroyed())
                names += each->sceneObject()->name();
        return names;
    };
    EXPECT_EQ(carrier(), "High");
    for (const auto& [index, name] :
         std::vector<std::pair<int, std::string>>{{1, "Main"}, {7, "High"}, {-9, "Low"}, {0, "Low"}}) {
        server->UpdateCameraCondition(index, false);
        StepFrames(2);
        EXPECT_EQ(carrier(), name) << index;
    }
    EXPECT_EQ(low->GetComponent<InGameStats>()->X, 0.5f);

    server->UpdateCameraCondition(-1, true);
    StepFrames(2);
    high->depth = -5;
    StepFrames(2);
    EXPECT_EQ(carrier(), "Main") << "picked again every frame";
    server->RemoveCameraState();
    StepFrames(2);
    EXPECT_EQ(carrier(), "");
    server->UpdateXY(1, 0.6f);
    StepFrames(2);
    EXPECT_EQ(carrier(), "Main");
}

// A scene re-entered makes a new host and switches the overlay on again, while the first host lives on under the
// persistent root: the scripts steer the newer one, and the older must not fight it for the cameras each frame.
TEST_F(InGameStatsTest, AServerThatTheScriptsNoLongerHoldLeavesThePickToTheirs) {
    camera->depth = 0;
    const Ref high = Testing::MakeCamera("High");
    high->depth = 5;
    const Ref first = SceneObject::Create("Stats");
    InGameStatsServer::AddMe(first, -1, true, 0.5f, 0.5f);
    StepFrames(2);
    const Ref again = SceneObject::Create("Stats again");
    InGameStatsServer::AddMe(again, 0, true, 0.5f, 0.5f);
    ASSERT_NE(InGameStatsServer::instance(), first->GetComponent<InGameStatsServer>());
    StepFrames(2);
    const Ref<InGameStats> shown = camera->GetComponent<InGameStats>();
    ASSERT_TRUE(shown);
    StepFrames(3);
    EXPECT_EQ(camera->GetComponent<InGameStats>(), shown) << "kept, not made again each frame";
    EXPECT_FALSE(high->GetComponent<InGameStats>());

    InGameStatsServer::instance()->RemoveCameraState();
    StepFrames(2);
    EXPECT_FALSE(camera->GetComponent<InGameStats>());
    EXPECT_FALSE(high->GetComponent<InGameStats>());

    // The scripts close their overlays with their host: the older server, replaced, stays out of the pick.
    EngineObject::DestroyImmediate(again);
    ASSERT_FALSE(InGameStatsServer::instance());
    StepFrames(3);
    EXPECT_FALSE(camera->GetComponent<InGameStats>());
    EXPECT_FALSE(high->GetComponent<InGameStats>()) << "the replaced server took the overlay back";
}

// Cameras from templates that carried the overlay already, one of them twice: the pick and the removal left the
// copies, which went on drawing the same digits over each other, and after the removal too.
TEST_F(InGameStatsTest, ThePickAndTheRemovalTakeEveryCopyOfTheOverlay) {
    camera->depth = 0;
    const Ref high = Testing::MakeCamera("High");
    high->depth = 5;
    const auto copies = [](const Ref<Camera>& on) { return on->sceneObject()->GetComponents<InGameStats>().size(); };
    for (const Ref<Camera>& each : {camera, high, high})
        each->sceneObject()->AddComponent<InGameStats>();
    InGameStatsServer::AddMe(SceneObject::Create("Stats"), -1, false, 0.5f, 0.5f);
    StepFrames(2);
    EXPECT_EQ(copies(camera), 0u);
    EXPECT_EQ(copies(high), 1u);
    camera->sceneObject()->AddComponent<InGameStats>();
    high->sceneObject()->AddComponent<InGameStats>();
    InGameStatsServer::instance()->RemoveCameraState();
    StepFrames(2);
    EXPECT_EQ(copies(camera), 0u);
    EXPECT_EQ(copies(high), 0u);
}

// The camera drawn last carries the statistics. One whose depth is no number draws at the default depth, and compared
// as it stood it was neither below nor above any other: it came out last, and carried them, in front of one at depth 5.
TEST_F(InGameStatsTest, ACameraDepthThatIsNoNumberCountsAsTheDefaultWhenTheServerPicks) {
    camera->depth = 0;
    const Ref high = Testing::MakeCamera("High");
    high->depth = 5;
    const Ref unset = Testing::MakeCamera("Unset");
    unset->depth = std::numeric_limits<float>::quiet_NaN();
    Testing::MakeCamera("Low")->depth = -1;
    InGameStatsServer::AddMe(SceneObject::Create("Stats"), -1, false, 0.5f, 0.5f);
    StepFrames(2);
    EXPECT_TRUE(high->GetComponent<InGameStats>());
    EXPECT_FALSE(unset->GetComponent<InGameStats>());
}

/// Five hours after the overlay started, a reading kept in a float would hold only every other millisecond.
TEST_F(InGameStatsTest, AnOverlayOpenForHoursStillCountsEveryMillisecond) {
    const Ref stats = camera->sceneObject()->AddComponent<InGameStats>();
    StepFrames(2);
    StepFrames(1, 5 * 3600);
    StepFrames(4, 0.125f);
    std::vector<float> totals;
    for (int back = 3; back >= 1; --back)
        totals.push_back(stats->totalTimes()[(stats->currentFrameIndex() + InGameStats::StatsFrameNum - back) %
                                             InGameStats::StatsFrameNum]);
    EXPECT_THAT(totals, Each(125));
}

TEST_F(InGameStatsTest, APhoneScalesTheGridByItsDensity) {
    Settings::Set("application.platform", "android");
    // A phone that does not know its density keeps one pixel a unit, rather than a panel shrunk to a point.
    for (const auto& [dpi, scale] : {std::pair{450.0f, 3.0f}, {300, 2}, {0, 1}, {-96, 1}}) {
        Settings::Set("screen.dpi", dpi);
        InGameStats::ScreenUtil::Init();
        const Ref stats = camera->sceneObject()->AddComponent<InGameStats>();
        StepFrames(1);
        EXPECT_FLOAT_EQ(stats->panelScale(), scale) << dpi;
        DestroyImmediate(stats);
    }
}

} // namespace
} // namespace Vesk
