#include "render/post/PostEffectTrack.h"

#include "platform/animation/timeline/Director.h"
#include "render/RenderFixture.h"
#include "render/post/PostEffectManager.h"
#include "render/post/Vignette.h"

namespace Vesk {
namespace {

using namespace Testing;

/// A named profile that switches the vignette on at this strength.
Ref<PostEffectProfile> VignetteProfile(const std::string& name, float intensity) {
    const Ref<PostEffectProfile> profile = New<PostEffectProfile>();
    profile->setName(name);
    profile->AddSettings<Vignette>()->vignetteIndensity.Override(intensity);
    return profile;
}

Ref<PostEffectClip> Clip(double start, double duration, Ref<PostEffectProfile> profile) {
    const Ref<PostEffectClip> clip = New<PostEffectClip>();
    clip->start = start;
    clip->duration = duration;
    clip->postEffectProfile = std::move(profile);
    return clip;
}

class PostEffectTrackTest : public RenderFixture {
protected:
    void SetUp() override {
        const Ref<Camera> camera = MakePipelineCamera("Main Camera", 0, Color::white());
        pipeline = camera->sceneObject()->AddComponent<UltraRenderPipeline>();
        pipeline->postEffectWeight = 1;
    }

    static std::vector<Ref<PostEffectVolume>> Volumes() { return PostEffectManager::Instance()->volumes(); }
};

TEST_F(PostEffectTrackTest, OverlappingClipsFadeTheirProfilesByTheirBlendWeights) {
    // Two clips that overlap from 1 to 2 seconds, so the first fades out while the second fades in.
    const Ref<PostEffectTrack> track = New<PostEffectTrack>();
    track->name = "Grade";
    track->clips = {Clip(0, 2, VignetteProfile("Dusk", 2)), Clip(1, 2, VignetteProfile("Night", 4))};
    const Ref<TimelineAsset> timeline = New<TimelineAsset>();
    timeline->tracks = {track};
    const Ref<Director> director = SceneObject::Create("Cut-scene")->AddComponent<Director>();
    director->updateMode = DirectorUpdateMode::Manual;
    director->setTimeline(timeline);

    director->setTime(1.25);
    director->Evaluate();
    const std::vector<Ref<PostEffectVolume>> volumes = Volumes();
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0]->sceneObject()->name(), "PostEffectClip.CreatePlayable:QuickVolume[Dusk]");
    EXPECT_EQ(volumes[1]->sceneObject()->name(), "PostEffectClip.CreatePlayable:QuickVolume[Night]");
    for (const Ref<PostEffectVolume>& volume : volumes) {
        EXPECT_TRUE(volume->isGlobal);
        EXPECT_EQ(volume->priority, 1);
    }
    // The clip's profile itself drives its volume.
    EXPECT_EQ(volumes[0]->profileRef(), As<PostEffectClip>(track->clips[0])->postEffectProfile);
    EXPECT_FLOAT_EQ(volumes[0]->weight, 0.75f);
    EXPECT_FLOAT_EQ(volumes[1]->weight, 0.25f);

    // In registration order: the default 0.2 goes 0.75 of the way to 2, then that 0.25 of the way to 4.
    Frame();
    const float dusk = 0.2f + (2 - 0.2f) * 0.75f;
    EXPECT_NEAR(PostEffectManager::Instance()->GetSettings<Vignette>()->vignetteIndensity.value,
                dusk + (4 - dusk) * 0.25f, 1e-5f);

    // Past the first clip its volume stays but no longer counts.
    director->setTime(2.5);
    director->Evaluate();
    EXPECT_FLOAT_EQ(volumes[0]->weight, 0);
    EXPECT_FLOAT_EQ(volumes[1]->weight, 1);

    // Stopping the director ends the clips: the volumes and their objects go, the profiles stay.
    const Ref<SceneObject> object = volumes[0]->sceneObject();
    director->Stop();
    Frame();
    EXPECT_TRUE(Volumes().empty());
    EXPECT_FALSE(object);
    EXPECT_FALSE(volumes[0]);
    EXPECT_TRUE(As<PostEffectClip>(track->clips[0])->postEffectProfile);
    EXPECT_FALSE(PostEffectManager::Instance()->GetSettings<Vignette>()->enabled.value);
}

TEST_F(PostEffectTrackTest, AClipWithoutAProfileGivesAVolumeThatTheBlendSkips) {
    const Ref<PostEffectTrack> track = New<PostEffectTrack>();
    track->clips = {Clip(0, 1, nullptr)};
    const Ref<TimelineAsset> timeline = New<TimelineAsset>();
    timeline->tracks = {track};
    const Ref<Director> director = SceneObject::Create("Cut-scene")->AddComponent<Director>();
    director->updateMode = DirectorUpdateMode::Manual;
    director->setTimeline(timeline);
    director->Evaluate();
    ASSERT_EQ(Volumes().size(), 1u);
    EXPECT_EQ(Volumes()[0]->sceneObject()->name(), "PostEffectClip.CreatePlayable:QuickVolume[Default]");
    const Ref<Texture2D> picture = Frame(2);
    EXPECT_TRUE(Shows(picture, {0.02f, 0.02f}, Color::white()));
}

} // namespace
} // namespace Vesk
