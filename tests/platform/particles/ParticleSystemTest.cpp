/*
 * Runs particle systems made from small JSON templates and checks their emission, their playing
 * time, their values over a lifetime and the quads drawn for them. A test packs a template,
 * instantiates it, moves time on with StepFrames or Simulate, and then reads the particles or the
 * mesh in a draw list. The expected numbers follow from those in the templates, so the two have to
 * change together.
 */
#include "platform/particles/ParticleSystem.h"

#include "platform/assets/Resources.h"
#include "platform/graphics/Camera.h"
#include "platform/object/Format.h"
#include "platform/particles/ParticleRenderer.h"
#include "platform/scene/ManualFrames.h"
#include "support/Allocations.h"
#include "support/Content.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Vesk {

namespace {

// Two bursts of four meet a limit of six, so the second can add just two. Size falls evenly from 4
// to 0 over a life of 2 s, the start speed moves particles by 3 a second along z, and the velocity
// over lifetime adds 1 along y. The child sets nothing but its lifetime and otherwise runs on
// defaults.
Ref<ParticleSystem> MakeSparks() {
    Testing::Pack({{"builtin.ab/Sparks.template", R"({"position": [5, 0, 0],
        "components": [{"$type": "ParticleSystem", "sizeOverLifetime": {"keys": [[0, 1, -1, -1], [1, 0, -1, -1]]},
            "main": {"duration": 1, "loop": false, "startLifetime": 2, "startSpeed": 3, "startSize": [4, 4],
                     "simulationSpace": "World", "maxParticles": 6},
            "emission": {"rateOverTime": 0, "bursts": [[0, 4], [0.5, 4]]},
            "velocityOverLifetime": {"enabled": true, "y": 1}}],
        "children": [{"components": [{"$type": "ParticleSystem", "main": {"startLifetime": 0.5}}]}]})"}});
    return Instantiate(Resources::Load<SceneObject>("Sparks"))->GetComponent<ParticleSystem>();
}

TEST(ParticleSystem, EmitsUpToItsLimitAndPlaysUntilTheLastParticleIsGone) {
    const Ref<ParticleSystem> sparks = MakeSparks();
    StepFrames(61);
    ASSERT_EQ(sparks->particleCount(), 6);
    const Particle oldest = sparks->particles().front();
    // After one second of life the particle has gone from x = 5 by 1 along y and 3 along z, and
    // its size is 4 * (1 - 1/2) = 2.
    EXPECT_NEAR(Vector3::Distance(oldest.position, {5, 1, 3}), 0, 1e-3);
    // The stored velocity is the start velocity alone; the part over lifetime moves the particle
    // without being added here.
    EXPECT_EQ(oldest.velocity, Vector3(0, 0, 3));
    EXPECT_NEAR(sparks->GetCurrentSize(oldest), 2, 1e-3);
    EXPECT_TRUE(sparks->isPlaying());

    // Emission ends with the duration of 1 s, but the system plays on until the particles born at
    // 0.5 s die at 2.5 s. These frames pass that moment, and none of them may allocate.
    const int64_t before = Testing::AllocationCount();
    StepFrames(100);
    EXPECT_EQ(Testing::AllocationCount(), before);
    EXPECT_FALSE(sparks->isPlaying());
}

TEST(ParticleSystem, AdvancingByHandStopsTheFramesFromAdvancingIt) {
    const Ref<ParticleSystem> sparks = MakeSparks();
    const auto child = sparks->transform()->GetChild(0)->GetComponent<ParticleSystem>();
    sparks->Simulate(0.25f);
    StepFrames(10);
    // The last argument makes it go on from the present state instead of starting over, so the
    // child reaches 0.25 + 0.125 = 0.375 s. The ten frames before it add nothing.
    sparks->Simulate(0.125f, true, false);
    EXPECT_NEAR(child->time(), 0.375f, 1e-4);
    EXPECT_EQ(child->particleCount(), 3);

    // Play gives the system back to the frames without rewinding: 0.375 + 0.25 = 0.625. Only the
    // Stop further down makes the next Play begin at 0.
    sparks->Play();
    StepFrames(1, 0.25f);
    EXPECT_NEAR(sparks->time(), 0.625f, 1e-4);
    sparks->Stop();
    sparks->Play();
    EXPECT_EQ(sparks->time(), 0);
}

TEST(ParticleSystem, QuadsFaceTheCameraOrLieAlongTheVelocity) {
    const Ref<ParticleSystem> sparks = MakeSparks();
    const auto renderer = sparks->sceneObject()->AddComponent<ParticleRenderer>();
    renderer->setSharedMaterial(New<Material>(Resources::Load<Shader>("Transparent")));
    const auto camera = SceneObject::Create()->AddComponent<Camera>();
    sparks->Simulate(0.01f);
    // Each look draws into a fresh list, because the render mode and the velocity change between
    // the calls. The 16 vertices are four corners for each of the four particles in the first
    // burst.
    const auto upperLeftCorner = [&] {
        DrawList draws;
        renderer->SubmitDraws(*camera, draws);
        EXPECT_EQ(draws.at(0).mesh->vertexCount(), 16);
        EXPECT_TRUE(renderer->bounds().Contains(draws[0].mesh->vertices()[1]));
        return draws[0].mesh->vertices()[1];
    };
    // The centre lies at x = 5 and a size of 4 reaches 2 to each side, so the corner is at 5 - 2
    // and 0 + 2.
    EXPECT_EQ(upperLeftCorner(), Vector3(3, 2, 0));
    renderer->renderMode = ParticleRenderMode::Stretch;
    // Moves the lifetime velocity from y to x and leaves 0 in y. The quad then lies along x: its
    // corner goes to x = 9, while it still reaches 2 across the motion.
    sparks->velocityOverLifetime->x = std::exchange(sparks->velocityOverLifetime->y, 0);
    EXPECT_EQ(upperLeftCorner(), Vector3(9, 2, 0));
}

TEST(ParticleSystem, SizesPerAxisShrinkAlikeAndShapeTheQuads) {
    // The startSize of 9 must show up in no result, since startSize3D puts the three separate
    // sizes in its place.
    Testing::Pack({{"builtin.ab/Slab.template", R"({"position": [0, 0, 5],
        "components": [{"$type": "ParticleSystem", "sizeOverLifetime": {"keys": [[0, 1, -1, -1], [1, 0, -1, -1]]},
            "main": {"startLifetime": 2, "startSpeed": 0, "startSize": 9,
                     "startSize3D": true, "startSizeX": 2, "startSizeY": [4, 4], "startSizeZ": 6},
            "emission": {"rateOverTime": 0, "bursts": [[0, 1]]}}]})"}});
    const Ref<ParticleSystem> slab = Instantiate(Resources::Load<SceneObject>("Slab"))->GetComponent<ParticleSystem>();
    const auto renderer = slab->sceneObject()->AddComponent<ParticleRenderer>();
    renderer->setSharedMaterial(New<Material>(Resources::Load<Shader>("Transparent")));
    const auto camera = SceneObject::Create()->AddComponent<Camera>();
    slab->Simulate(1);
    ASSERT_EQ(slab->particleCount(), 1);
    const Particle& particle = slab->particles()[0];
    EXPECT_EQ(particle.startSize3D, Vector3(2, 4, 6));
    // About halfway through its life the size over lifetime halves every axis; the uniform size is the X axis.
    const float factor = 1 - particle.normalizedAge();
    EXPECT_NEAR(factor, 0.5f, 0.02f);
    EXPECT_LT(Vector3::Distance(slab->GetCurrentSize3D(particle), Vector3(2, 4, 6) * factor), 1e-4f);
    EXPECT_NEAR(slab->GetCurrentSize(particle), 2 * factor, 1e-4f);

    DrawList draws;
    renderer->SubmitDraws(*camera, draws);
    ASSERT_EQ(draws.at(0).mesh->vertexCount(), 4);
    const Vector3 upperLeft = draws[0].mesh->vertices()[1];
    // The camera looks along z, so width 2 and height 4 shape the quad and the depth of 6 does
    // not. Half of each, times the factor, is the corner's offset from the centre at z = 5.
    EXPECT_LT(Vector3::Distance(upperLeft, Vector3(-1, 2, 0) * factor + Vector3(0, 0, 5)), 1e-4f);
}

// Content may list keys from the last: evaluated in that order, each of these gave its end value halfway through.
TEST(ParticleSystem, CurvesAndGradientsListedOutOfOrderAreTakenInOrder) {
    Testing::Pack({{"builtin.ab/Fading.template", R"({"components": [{"$type": "ParticleSystem",
        "main": {"loop": false, "startLifetime": 2, "startSpeed": 0, "startSize": 4},
        "emission": {"rateOverTime": 0, "bursts": [[0, 1]]},
        "sizeOverLifetime": {"keys": [[1, 0, -1, -1], [0, 1, -1, -1]]},
        "colorOverLifetime": {"colorKeys": [["#000000", 1], ["#FFFFFF", 0]]},
        "velocityOverLifetime": {"enabled": true, "y": {"constant": 2, "curve": {"keys": [[1, 0, -1, -1], [0, 1, -1, -1]]}}}}]})"}});
    // Capturing starts before the template is loaded, so the messages are caught whichever later
    // step reports them.
    const Testing::LogCapture log;
    const auto fading = Instantiate(Resources::Load<SceneObject>("Fading"))->GetComponent<ParticleSystem>();
    fading->Simulate(1);
    ASSERT_EQ(fading->particleCount(), 1);
    const Particle& particle = fading->particles().front();
    const float rest = 1 - particle.normalizedAge();
    ASSERT_NEAR(rest, 0.5f, 0.1f);
    // With rest near 0.5 the size is about 2, the y velocity about 1 and the red about 127.
    EXPECT_NEAR(fading->GetCurrentSize(particle), 4 * rest, 1e-3);
    EXPECT_NEAR(fading->GetCurrentVelocity(particle).y, 2 * rest, 1e-3);
    EXPECT_NEAR(fading->GetCurrentColor(particle).r, 255 * rest, 1);
    for (const char* field : {"velocityOverLifetime.y", "sizeOverLifetime", "colorOverLifetime"})
        EXPECT_GT(log.Count(Format("its {0} out of the order of their times", field)), 0) << field;
}

TEST(ParticleSystem, SheetTilesRunFromTheTopLeft) {
    ParticleSheet sheet;
    sheet.enabled = true;
    sheet.numTilesX = 4;
    sheet.numTilesY = 2;
    EXPECT_EQ(sheet.TileAt(0, 0), Rect(0, 0.5f, 0.25f, 0.5f));
    // Of 4 * 2 = 8 tiles, 0.7 selects number 5 (5.6 cut down): second row, second column. Rows
    // count from the top but the rectangle's y from the bottom, hence y = 0.
    EXPECT_EQ(sheet.TileAt(0.7f, 0), Rect(0.25f, 0, 0.25f, 0.5f));
    sheet.numTilesX = 0;
    // A tile count of 0 works as 1, and a time that is not a number gives the first tile.
    EXPECT_EQ(sheet.TileAt(NAN, 0), Rect(0, 0.5f, 1, 0.5f));
}

} // namespace

} // namespace Vesk
