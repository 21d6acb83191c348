#include "platform/graphics/gles/Device.h"
#include "render/AllocationMark.h"
#include "render/RenderFixture.h"

namespace Vesk {
namespace {

using namespace Testing;

class PipelineCostTest : public RenderFixture {
protected:
    PipelineCostTest() {
        MakeStack();
        volume->hdr = true;
        volume->antialiasing = Antialiasing::MutilSamplerAntialiasing4x;
    }
};

TEST_F(PipelineCostTest, ASteadyFrameCompilesCreatesAndAllocatesNothingWhileRecording) {
    const Ref<AllocationMark> before = SceneObject::Create()->AddComponent<AllocationMark>();
    StartPipeline();
    const Ref<AllocationMark> after = SceneObject::Create()->AddComponent<AllocationMark>();
    const Ref<DepthAskingPass> pass = New<DepthAskingPass>();
    pipeline->AddUltraRenderer(pass);
    // Multisampled, and then with the own depth target, its copy and FXAA.
    for (const bool ownDepth : {false, true}) {
        SCOPED_TRACE(ownDepth);
        pipeline->lowPowerMode = pass->wantsDepth = ownDepth;
        StepFrames(3);
        const Device::Statistics warm = Device::statistics();
        for (int frame = 0; frame < 10; ++frame) {
            StepFrames();
            EXPECT_EQ(after->reading - before->reading, 0) << "frame " << frame;
        }
        EXPECT_EQ(Device::statistics().programsCompiled, warm.programsCompiled);
        EXPECT_EQ(Device::statistics().objectsCreated, warm.objectsCreated);
        EXPECT_TRUE(Shows(Graphics::Capture(), {0.75f, 0.75f}, Color::green()));
    }
    EXPECT_EQ(pipeline->context()->antialiasing, Antialiasing::FastApproximateAntialiasing);

    // The marks do bracket the pipeline: a rebuild of the shared target allocates.
    volume->hdr = false;
    StepFrames();
    EXPECT_GT(after->reading - before->reading, 0);
}

TEST_F(PipelineCostTest, SwitchingThePipelineOnAndOffLeaksNoDeviceObject) {
    StartPipeline();
    // Also the spares that earlier tests of the same process returned to the pool, which it frees once idle.
    StepFrames(10);
    const int liveAtFirst = Device::statistics().liveObjects;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        pipeline->setEnabled(false);
        StepFrames();
        pipeline->setEnabled(true);
        StepFrames();
    }
    // Spares that the pool has not freed yet are still alive; give it the frames that it waits.
    StepFrames(10);
    EXPECT_EQ(Device::statistics().liveObjects, liveAtFirst);
    EXPECT_TRUE(Shows(Graphics::Capture(), {0.25f, 0.5f}, Color::red()));
}

} // namespace
} // namespace Vesk
