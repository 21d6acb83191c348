/*
 * Checks how the volumes of a scene and the manager's global limits become the settings of one
 * frame. Each test adds volumes, calls Resolve and reads the result from the context or from the
 * returned profile. The manager is reached through its static Instance, while gtest builds the
 * context anew with each fixture. Several tests resolve twice, because the change flags compare a
 * call with the one before it.
 */
#include "platform/device/Screen.h"
#include "platform/object/TypeOf.h"
#include "render/core/RenderSettingManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

using Testing::LogCapture;

class QualityTest : public testing::Test {
protected:
    QualityTest() { Screen::SetSize(1280, 720); }

    static Ref<RenderSettingsVolume> AddVolume(float priority, Antialiasing antialiasing) {
        const Ref<RenderSettingsVolume> volume = SceneObject::Create()->AddComponent<RenderSettingsVolume>();
        volume->priority = priority;
        volume->antialiasing = antialiasing;
        return volume;
    }

    // Resets the context before the manager fills it. A useGlobalLimit set by a test has to
    // survive that reset, as the test of the global limits relies on it.
    const Ref<UltraRendererProfile>& Resolve() { return manager->UpdateRenderPipelineSettings(context.Reset()); }

    const Ref<RenderSettingManager>& manager = RenderSettingManager::Instance();
    UltraRenderPipelineContext context;
};

// Two volumes tie at 2, and the one added later wins. The volume of priority 5 is disabled, so it
// does not compete. The winner is taken whole: mutilLight from the first volume and visualEffect
// from the third are not merged in.
TEST_F(QualityTest, TheLastVolumeOfTheHighestPriorityWins) {
    AddVolume(2, Antialiasing::FastApproximateAntialiasing)->mutilLight = true;
    AddVolume(2, Antialiasing::MutilSamplerAntialiasing2x)->distortionDownScaleFactor = 3;
    AddVolume(1, Antialiasing::MutilSamplerAntialiasing4x)->visualEffect = true;
    AddVolume(5, Antialiasing::MutilSamplerAntialiasing4x)->setEnabled(false);
    Resolve();
    EXPECT_EQ(context.antialiasing, Antialiasing::MutilSamplerAntialiasing2x);
    EXPECT_EQ(context.distortionDownScaleFactor, 3);
    EXPECT_FALSE(context.mutilLight);
    EXPECT_FALSE(context.visualEffect);
}

// Even as the only volume, one of priority -1 leaves the defaults in place, while the width still
// comes from the screen. Priority 0 is enough to win, as the test of the render sizes shows.
TEST_F(QualityTest, ANegativePriorityNeverWins) {
    const Ref<RenderSettingsVolume> volume = AddVolume(-1, Antialiasing::MutilSamplerAntialiasing4x);
    volume->hdr = true;
    volume->mutilLight = true;
    volume->renderTargteMode = RenderTargetMode::MultiRenderTarget;
    EXPECT_EQ(Resolve(), Resolve());
    EXPECT_FALSE(context.hdr);
    EXPECT_FALSE(context.mutilLight);
    EXPECT_EQ(context.antialiasing, Antialiasing::None);
    EXPECT_EQ(context.renderTargetMode, RenderTargetMode::Nomral);
    EXPECT_EQ(context.distortionDownScaleFactor, 1);
    EXPECT_EQ(context.width, 1280);
    EXPECT_FALSE(context.hasCameraOverrideInRPNames);
}

TEST_F(QualityTest, APriorityThatIsNotANumberNeverWins) {
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float first;
        float second;
        Antialiasing wins;
    };
    // Comparisons with NaN are false, so the order of the volumes could matter. NaN therefore
    // comes both before and after a valid priority: with 1 then NaN the first volume stays, with
    // NaN then 2 the second still wins, and with NaN then -1 neither does.
    for (const Case& one : {Case{NaN, -1, Antialiasing::None}, Case{1, NaN, Antialiasing::FastApproximateAntialiasing},
                            Case{NaN, 2, Antialiasing::MutilSamplerAntialiasing2x}}) {
        SCOPED_TRACE(testing::Message() << one.first << " " << one.second);
        const Ref<RenderSettingsVolume> first = AddVolume(one.first, Antialiasing::FastApproximateAntialiasing);
        const Ref<RenderSettingsVolume> second = AddVolume(one.second, Antialiasing::MutilSamplerAntialiasing2x);
        Resolve();
        EXPECT_EQ(context.antialiasing, one.wins);
        // Both go at once, or a volume left over from this case would compete in the next.
        DestroyImmediate(first->sceneObject());
        DestroyImmediate(second->sceneObject());
    }
}

TEST_F(QualityTest, RenderSizesFollowTheScaleMode) {
    struct Case {
        RenderScaleMode mode;
        int screenWidth, screenHeight;
        float width, height, scale;
    };
    const Ref<RenderSettingsVolume> volume = AddVolume(0, Antialiasing::None);
    volume->renderScale = 0.75f;
    // At 0.75 the 2560 by 1440 screen gives 1920 by 1080, but the screens 1080 and 720 high keep
    // their full size and still report a scale of 0.75. The other two modes ignore the 0.75 and
    // report 1.
    for (const Case& one : {Case{RenderScaleMode::LightWeightRenderScale, 2400, 1080, 2400, 1080, 0.75f},
                            Case{RenderScaleMode::LightWeightRenderScale, 2560, 1440, 1920, 1080, 0.75f},
                            Case{RenderScaleMode::LightWeightRenderScale, 1280, 720, 1280, 720, 0.75f},
                            Case{RenderScaleMode::SourceRenderScale, 2560, 1440, 2560, 1440, 1},
                            Case{RenderScaleMode::StandarRenderScale, 1280, 720, 1920, 1080, 1}}) {
        SCOPED_TRACE(one.screenWidth);
        volume->renderScaleMode = one.mode;
        Screen::SetSize(one.screenWidth, one.screenHeight);
        Resolve();
        // Neighbouring cases differ in both screen size and render size, so the flags must rise in
        // each. Keep that when adding or reordering cases.
        EXPECT_TRUE(context.resolutionChange);
        EXPECT_TRUE(context.ultraRenderTargetDescChange);
        EXPECT_EQ(context.width, one.width);
        EXPECT_EQ(context.height, one.height);
        EXPECT_EQ(context.renderScale, one.scale);
        Resolve();
        EXPECT_FALSE(context.resolutionChange);
    }
    // A scale of 0 or less, or not a number, is taken as 1, rather than as a target of one pixel (remade every frame
    // for the one that equals nothing), and said once.
    volume->renderScaleMode = RenderScaleMode::LightWeightRenderScale;
    for (const float refused : {std::numeric_limits<float>::quiet_NaN(), 0.0f, -0.5f}) {
        SCOPED_TRACE(refused);
        LogCapture log;
        volume->renderScale = refused;
        Resolve();
        EXPECT_EQ(context.renderScale, 1);
        Resolve();
        EXPECT_FALSE(context.ultraRenderTargetDescChange);
        EXPECT_EQ(log.Count("not above 0"), 1);
        // Resolving once with a valid scale lets the next refused value be reported again.
        volume->renderScale = 0.75f;
        Resolve();
    }
}

TEST_F(QualityTest, GlobalLimitsOnlyLowerWhatAVolumeAsks) {
    const Ref<RenderSettingsVolume> volume = AddVolume(1, Antialiasing::MutilSamplerAntialiasing4x);
    volume->hdr = true;
    volume->mutilLight = true;
    volume->renderScaleMode = RenderScaleMode::LightWeightRenderScale;
    volume->renderScale = 0.8f;
    volume->sharedProfile = New<UltraRendererProfile>();
    volume->sharedProfile->shadowSetting->setEnabled(true);
    volume->sharedProfile->shadowSetting->SetShadowMode(UltraShadowMode::Mix);
    volume->sharedProfile->reflectionSetting->setEnabled(true);
    volume->sharedProfile->photoGraphySetting->setSettings({.fixedFactor = 2});
    manager->globalAntialiasing = Antialiasing::FastApproximateAntialiasing;
    manager->globalHDREnable = false;
    manager->globalMaxRenderScale = 0.5f;
    manager->globalShadowMode = UltraShadowMode::CastShadow;
    manager->mutliLight = false;
    manager->distortionDownScaleFactor = 2;
    manager->SetRendererGlobalLimitState<ReflectionSetting>(false);

    // The limits are already set on the manager, but without useGlobalLimit they must change
    // nothing.
    const UltraRendererProfile& unlimited = *Resolve();
    EXPECT_EQ(context.antialiasing, Antialiasing::MutilSamplerAntialiasing4x);
    EXPECT_TRUE(unlimited.reflectionSetting->enabled());
    EXPECT_EQ(unlimited.shadowSetting->settings().shadowMode, UltraShadowMode::Mix);

    context.useGlobalLimit = true;
    const UltraRendererProfile& limited = *Resolve();
    EXPECT_EQ(context.antialiasing, Antialiasing::FastApproximateAntialiasing);
    EXPECT_FALSE(context.hdr);
    EXPECT_FALSE(context.mutilLight);
    EXPECT_EQ(context.renderScale, 0.5f);
    // The volume sets no factor of its own, and the limit still brings it to 2.
    EXPECT_EQ(context.distortionDownScaleFactor, 2);
    EXPECT_FALSE(limited.reflectionSetting->enabled());
    // A limited mode differs from a limited state: the shadow stays enabled and only drops from
    // Mix to CastShadow, while the reflection is switched off.
    EXPECT_TRUE(limited.shadowSetting->enabled());
    EXPECT_EQ(limited.shadowSetting->settings().shadowMode, UltraShadowMode::CastShadow);
    EXPECT_EQ(limited.photoGraphySetting->settings().fixedFactor, 2);
    // The profile itself is left as it was.
    EXPECT_TRUE(volume->sharedProfile->reflectionSetting->enabled());
}

TEST_F(QualityTest, EverySettingsClassIsFoundAndOthersAreRefused) {
    EXPECT_EQ(manager->rendererTypes.size(), 6u);
    EXPECT_TRUE(manager->GetRendererGlobalLimitState<FogSetting>());
    EXPECT_THROW(manager->SetRendererGlobalLimitState<RenderSettingsVolume>(false), ArgumentError);
    // The common base of the settings classes is no setting itself, so it is refused like an
    // unrelated component.
    EXPECT_THROW(manager->GetRendererGlobalLimitState<UltraRendererSetting>(), ArgumentError);
}

} // namespace
} // namespace Vesk
