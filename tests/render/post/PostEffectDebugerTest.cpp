#include "render/post/PostEffectDebuger.h"

#include "platform/assets/Resources.h"
#include "render/RenderFixture.h"
#include "render/core/LumoUniforms.h"
#include "render/post/PostEffectManager.h"
#include "render/post/PostEffectVolume.h"
#include "render/post/Vignette.h"
#include "support/LogCapture.h"

#include <fstream>

namespace Vesk {
namespace {

using namespace Testing;

/// The counters of a buffer that the device filled.
std::vector<uint32_t> Counts(const Ref<ComputeBuffer>& buffer) {
    const Bytes bytes = buffer->GetData();
    std::vector<uint32_t> counts(bytes.size() / 4);
    std::memcpy(counts.data(), bytes.data(), counts.size() * 4);
    return counts;
}

void Save(const Ref<Texture2D>& picture, const std::string& name) {
    if (const char* folder = std::getenv("VESK_PICTURES")) {
        const Bytes png = picture->EncodeToPNG();
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::ssize(png));
    }
}

class PostEffectDebugerTest : public RenderFixture {
protected:
    void SetUp() override {
        // Black on the left half of the 64 by 32 screen, white on the right.
        const Ref<Camera> camera = MakePipelineCamera("Main Camera", 0, Color::white());
        pipeline = camera->sceneObject()->AddComponent<UltraRenderPipeline>();
        pipeline->postEffectWeight = 1;
        pipeline->resources = Resources::Load<UltraResources>("UltraResources");
        MakeSquare({-1, 0, 0}, 2, Color::black());
    }

    /// Whether the frame's last buffer asks for the half-size copy of the frame.
    bool MakesHalfSizeCopy() const {
        const Ref<CommandBuffer>& buffer = pipeline->context()->mainRenderCameraData->ultraRPFinalBlit();
        return std::ranges::any_of(buffer->commands(), [](const Command& command) {
            const auto* temporary = std::get_if<Commands::GetTemporary>(&command);
            return temporary && temporary->id == LumoUniforms::_HalfResFinalCopy;
        });
    }

    static PostEffectDebuger& Debugger() { return *PostEffectManager::Instance()->debugLayer; }
    static const Ref<UltraLogHistogram>& Luminance() {
        return PostEffectManager::Instance()->postContext().logHistogram;
    }
};

TEST_F(PostEffectDebugerTest, BothMonitorsCountThePictureAndDrawItsHistogram) {
    ASSERT_TRUE(pipeline->resources);
    ASSERT_TRUE(Graphics::supportsComputeShaders());
    pipeline->lightMeter = true;
    pipeline->histogram = true;
    const Ref<Texture2D> picture = Frame(2);
    // Nothing reaches the frame's picture.
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::black()));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::white()));
    EXPECT_TRUE(MakesHalfSizeCopy());

    // The half-size copy has 32 by 16 pixels, half black and half white: gamma values 0 and 1.
    const std::vector<uint32_t> gamma = Counts(Debugger().histogram->data());
    ASSERT_EQ(gamma.size(), 256u);
    EXPECT_EQ(gamma[0], 256u);
    EXPECT_EQ(gamma[255], 256u);
    EXPECT_EQ(std::accumulate(gamma.begin(), gamma.end(), 0u), 512u);
    // In log2 luminance from -9 to 9 EV, black falls to the lowest bin and white, at 0 EV, to the middle one.
    const std::vector<uint32_t> luminance = Counts(Luminance()->data);
    ASSERT_EQ(luminance.size(), 128u);
    EXPECT_EQ(luminance[0], 256u);
    EXPECT_EQ(luminance[64], 256u);
    EXPECT_EQ(std::accumulate(luminance.begin(), luminance.end(), 0u), 512u);

    // The histogram's bars stand at both ends, full height, with nothing between.
    const Ref<Texture2D> bars = Graphics::Capture(Debugger().histogram->output());
    Save(bars, "histogram-monitor.png");
    EXPECT_EQ(bars->width(), 512);
    EXPECT_EQ(bars->height(), 256);
    EXPECT_TRUE(Shows(bars, {0.001f, 0.95f}, Color::white()));
    EXPECT_TRUE(Shows(bars, {0.999f, 0.95f}, Color::white()));
    EXPECT_TRUE(Shows(bars, {0.5f, 0.05f}, Color::black()));
    // The light meter's bars stand at its left end and at 0 EV, in its middle, up to 90 % of its height.
    const Ref<Texture2D> meter = Graphics::Capture(Debugger().lightMeter->output());
    Save(meter, "light-meter.png");
    const Color bar = meter->GetPixel(258, 100);
    EXPECT_GT(bar.r, 0.9f);
    EXPECT_LT(bar.b, 0.5f);
    EXPECT_EQ(meter->GetPixel(2, 200), bar);
    EXPECT_LT(meter->GetPixel(258, 240).r, 0.5f);
    EXPECT_LT(meter->GetPixel(128, 100).r, 0.5f);
}

// The chain's last pass applies the built-in effects on the way to the screen: the histogram counts what it drew, and
// not the frame before it.
TEST_F(PostEffectDebugerTest, TheHistogramCountsThePictureWithItsEffects) {
    const Ref<PostEffectVolume> volume = SceneObject::Create("Volume")->AddComponent<PostEffectVolume>();
    volume->isGlobal = true;
    static_cast<Vignette&>(*volume->profile()->AddSettings("Vignette")).vignetteIndensity.Override(3);
    pipeline->histogram = true;
    const Ref<Texture2D> picture = Frame(2);
    double shown = 0;
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            shown += picture->GetPixel(x, y).r * 255;
    shown /= picture->width() * picture->height();
    ASSERT_LT(shown, 110) << "the vignette darkens the white half";

    const std::vector<uint32_t> gamma = Counts(Debugger().histogram->data());
    double counted = 0;
    for (size_t bin = 0; bin < gamma.size(); ++bin)
        counted += double(bin) * gamma[bin];
    EXPECT_EQ(std::accumulate(gamma.begin(), gamma.end(), 0u), 512u);
    EXPECT_NEAR(counted / 512, shown, 3);
    EXPECT_LT(gamma[255], 128u);
}

TEST_F(PostEffectDebugerTest, RequestsLastOneFrameAndOnlyTheHistogramMakesAHalfSizeCopy) {
    pipeline->lightMeter = true;
    Frame(2);
    EXPECT_FALSE(MakesHalfSizeCopy());
    EXPECT_TRUE(Debugger().lightMeter->output());
    EXPECT_TRUE(Luminance()->data);
    EXPECT_FALSE(Debugger().histogram->output());
    EXPECT_FALSE(Debugger().histogram->data());
    EXPECT_FALSE(Debugger().lightMeter->requested);

    // Without a request the counts stay those of the last frame that made them.
    pipeline->lightMeter = false;
    MakeSquare({0, 0, -1}, 8, Color::white());
    Frame(2);
    EXPECT_EQ(Counts(Luminance()->data)[0], 256u);

    // The histogram alone makes the copy, and leaves the luminance uncounted.
    pipeline->histogram = true;
    Frame(2);
    EXPECT_TRUE(MakesHalfSizeCopy());
    EXPECT_EQ(Counts(Debugger().histogram->data())[255], 512u);
    EXPECT_EQ(Counts(Luminance()->data)[0], 256u);
}

TEST_F(PostEffectDebugerTest, NothingIsDrawnOnAndroidsOpenGlOrWithoutTheComputePrograms) {
    pipeline->lightMeter = true;
    pipeline->histogram = true;
    Settings::Set("graphics.androidOpenGL", Json(true));
    Frame(2);
    EXPECT_FALSE(Debugger().lightMeter->output());
    EXPECT_FALSE(Debugger().histogram->output());
    EXPECT_FALSE(Luminance()->data);

    // Resources without their programs cannot count anything either, and the frames go on.
    Settings::Set("graphics.androidOpenGL", Json(false));
    pipeline->resources = New<UltraResources>();
    const Ref<Texture2D> picture = Frame(2);
    EXPECT_FALSE(Debugger().lightMeter->output());
    EXPECT_FALSE(Debugger().histogram->output());
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::white()));
}

// Programs that lack the kernels asked for are logged each frame; the picture still comes out, and no buffer is left
// with a sample begun and never ended.
TEST_F(PostEffectDebugerTest, ProgramsWithoutTheirKernelsAreLoggedAndTheFramesGoOn) {
    const Ref<UltraResources> loaded = pipeline->resources;
    ASSERT_TRUE(loaded);
    const Ref<UltraResources> swapped = New<UltraResources>();
    swapped->computeShaders.exposureHistogram = loaded->computeShaders.gammaHistogram;
    swapped->computeShaders.gammaHistogram = loaded->computeShaders.exposureHistogram;
    pipeline->resources = swapped;
    const auto balanced = [](const CommandBuffer& buffer) {
        int open = 0;
        for (const Command& command : buffer.commands())
            if (const auto* sample = std::get_if<Commands::Sample>(&command))
                open += sample->begins ? 1 : -1;
        return open == 0;
    };
    struct Case {
        bool lightMeter, histogram;
        const char* missing;
    };
    for (const Case test : {Case{true, false, "gammaHistogram has no kernel \"KEyeHistogramClear\""},
                            Case{false, true, "exposureHistogram has no kernel \"KHistogramClear\""}}) {
        SCOPED_TRACE(test.missing);
        pipeline->lightMeter = test.lightMeter;
        pipeline->histogram = test.histogram;
        const LogCapture log;
        const Ref<Texture2D> picture = Frame();
        EXPECT_EQ(log.Count(test.missing), 1);
        EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::black()));
        EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::white()));
        UltraCameraData& main = *pipeline->context()->mainRenderCameraData;
        EXPECT_TRUE(balanced(*main.ultraRPFinalBlit()));
        EXPECT_TRUE(balanced(*main.ultraRPAfterAlpha()));
    }
}

} // namespace
} // namespace Vesk
