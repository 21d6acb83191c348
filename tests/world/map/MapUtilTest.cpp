/*
 * Checks the map helpers against small hierarchies built by hand: turning ground points into
 * minimap pixels and back, reading and writing a camera record, switching objects and scenes, and
 * restoring lightmap data onto a copy. Each test builds its objects, calls the helper and compares
 * what it returned with what it changed. The active scene and the names kept on MapUtil outlive a
 * test, so the scene tests unload what they create and make the starting scene active again.
 */
#include "world/map/MapUtil.h"

#include "core/layers/LayerType.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipAnimation.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/TrailRenderer.h"
#include "platform/io/Binary.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/Script.h"
#include "world/map/LightMapRenderInfo.h"
#include "world/map/MinimapJson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace Vesk {
namespace {

// The call order fixes the sibling index, which the lightmap path check further down depends on.
Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string name) {
    const Ref<SceneObject> child = SceneObject::Create(std::move(name));
    child->transform()->SetParent(parent->transform());
    return child;
}

// The single curve runs from value 0 at time 0 to value 1 at `seconds`, and its last key is what
// gives the clip its length. The empty path binds it to the animated object itself, so playing the
// clip moves that object along x.
Ref<AnimationClip> Clip(std::string name, float seconds) {
    const Ref<AnimationClip> clip = New<AnimationClip>();
    clip->setName(std::move(name));
    clip->AddCurve("", "Transform", "localPosition.x", AnimationCurve::Linear(0, 0, seconds, 1));
    return clip;
}

TEST(MapUtilTest, AMinimapPixelAndItsGroundPointLeadToEachOther) {
    const Ref<Camera> camera = SceneObject::Create()->AddComponent<Camera>();
    // The camera hangs 50 above the ground and looks straight down, with world z pointing up in
    // the picture. At 90 degrees the view reaches 50 units up and down from the centre, and with
    // an aspect of 2 it reaches 100 units left and right.
    camera->transform()->setPosition({0, 50, 0});
    camera->transform()->setEulerAngles({90, 0, 0});
    camera->fieldOfView = 90;
    camera->setAspect(2);
    // The record goes through text and back, so the checks below also cover what is lost or
    // rounded in the JSON.
    const Ref<MinimapJson> record = MinimapJson::FromJson(*MinimapJson::ToJson(camera));

    // The point (20, 0, 10) lies at 20/100 of the half width and 10/50 of the half height, so 0.2
    // on both axes. In a picture of 200 by 100 that is (1 + 0.2) / 2 * 200 = 120 and (1 + 0.2) / 2
    // * 100 = 60.
    const Vector2 pixel = MapUtil::OnScreenPos(record->worldToCamera, record->projection, {20, 0, 10}, 200, 100);
    EXPECT_NEAR(pixel.x, 120, 1e-3);
    EXPECT_NEAR(pixel.y, 60, 1e-3);

    const Ref<BoxCollider> ground = SceneObject::Create()->AddComponent<BoxCollider>();
    // The box is almost flat, so a hit on its top face lies 0.001 above y = 0 and stays within the
    // tolerance used below.
    ground->setSize({500, 0.002f, 500});
    Vector3 point;
    // The collider is already under the ray here, but its layer is not the walkable one, so the
    // ray must pass through it. The same call succeeds once the layer is changed.
    EXPECT_FALSE(MapUtil::RayFromMatrix4x4(record->cameraToWorld, record->fov, 120, 60, 200, 100, point));
    ground->sceneObject()->setLayer(LayerType::Layer_Walkable_L());
    EXPECT_TRUE(MapUtil::RayFromMatrix4x4(record->cameraToWorld, record->fov, 120, 60, 200, 100, point));
    // In this view one pixel covers one unit of ground. The expected point therefore sits half a
    // pixel from (20, 0, 10) on each axis, and the tolerance of 0.05 is tight enough to tell the
    // two apart.
    EXPECT_LT(Vector3::Distance(point, {20.5f, 0, 9.5f}), 0.05f) << point.ToString();
    // An empty matrix with a field of view of 0 gives no usable ray. `point` still holds the
    // earlier hit, so finding zero in it shows that a miss overwrites the output.
    EXPECT_FALSE(MapUtil::RayFromMatrix4x4({}, 0, 120, 60, 200, 100, point));
    EXPECT_EQ(point, Vector3::zero());

    const Quaternion turn = Quaternion::Euler(-20, 130, 45);
    // The translation is there to show that it does not leak into the rotation read back from the
    // matrix.
    EXPECT_EQ(MapUtil::QuaternionFromMatrix(Matrix4x4::TRS({1, 2, 3}, turn, Vector3::one())), turn);
}

TEST(MapUtilTest, AMinimapRecordOfTheWrongShapeSaysWhatIsWrong) {
    const Ref<MinimapJson> sparse = MinimapJson::FromJson(R"({"fov": 40, "projection": {"e00": 2}})");
    EXPECT_EQ(sparse->fov, 40);
    EXPECT_EQ(sparse->projection.Get(0, 0), 2) << "what is missing reads as 0";
    EXPECT_EQ(sparse->projection.Get(1, 1), 0);
    struct Case {
        const char* text;
        const char* error;
    };
    // The cases go from the whole text inwards: no document, a document that is no object, a
    // member of the wrong kind, and a single wrong matrix element. The message has to name the
    // member, down to `cameraToWorld.e12`.
    for (const Case& c : {
             Case{"", "The document is empty"},
             Case{"[1, 2]", "A minimap record is a JSON object"},
             Case{"5", "A minimap record is a JSON object"},
             Case{R"({"fov": "wide"})", "The minimap record's fov is no number"},
             Case{R"({"worldToCamera": 5})", "The minimap record's worldToCamera is no matrix"},
             Case{R"({"projection": [1, 2]})", "The minimap record's projection is no matrix"},
             Case{R"({"cameraToWorld": {"e12": true}})", "The minimap record's cameraToWorld.e12 is no number"},
         }) {
        SCOPED_TRACE(c.text);
        try {
            MinimapJson::FromJson(c.text);
            // Reached only when the bad text was accepted. Without this line a case that throws
            // nothing would pass unnoticed.
            ADD_FAILURE() << "read";
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(c.error));
        }
    }
}

// JSON has no way to write infinity or NaN, so writing has to stop with an error that names the
// first bad element.
TEST(MapUtilTest, AMinimapCameraWhoseNumbersAreNotFiniteIsNotWritten) {
    struct Case {
        std::function<void(Camera&)> spoil;
        const char* error;
    };
    // A field of view of 0 makes the tangent 0, and e00 divides by it. Equal clip planes make the
    // depth range 0, which e22 divides by. A NaN angle simply carries through into e00.
    for (const Case& c : {
             Case{[](Camera& camera) { camera.fieldOfView = 0; }, "projection.e00 is not finite"},
             Case{[](Camera& camera) { camera.farClipPlane = camera.nearClipPlane; }, "projection.e22 is not finite"},
             Case{[](Camera& camera) { camera.fieldOfView = NAN; }, "projection.e00 is not finite"},
         }) {
        SCOPED_TRACE(c.error);
        const Ref<Camera> camera = SceneObject::Create()->AddComponent<Camera>();
        c.spoil(*camera);
        try {
            MinimapJson::ToJson(camera);
            ADD_FAILURE() << "written";
        } catch (const ArgumentError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(c.error));
        }
        // Removes this case's camera before the next one is built, so that the spoiled cameras do
        // not pile up in the scene.
        DestroyImmediate(camera->sceneObject());
    }
}

TEST(MapUtilTest, FindsObjectsAndSwitchesWalls) {
    // An empty object of the same name comes first. A lookup that settled for the first
    // "Obstacles" would find none of the children used below.
    SceneObject::Create("Obstacles");
    const Ref<SceneObject> root = SceneObject::Create("Obstacles");
    const Ref<SceneObject> gate = Child(root, "Gate"), fence = Child(root, "Fence");
    Child(fence, "Eye")->AddComponent<Camera>();

    EXPECT_EQ(MapUtil::GetGoByPath("Obstacles/Fence/Eye"), MapUtil::GetCamGo());
    // Guards the comparison above, which two null results would satisfy as well.
    EXPECT_TRUE(MapUtil::GetCamGo());
    EXPECT_FALSE(MapUtil::GetGoByPath("Obstacles", "Nowhere"));
    // Walls named in the list stay on and the others go off. Fence is not in the list, so Eye
    // below it reads as inactive and its camera is no longer found.
    MapUtil::SetWalls({"Gate"});
    EXPECT_TRUE(MapUtil::GetGoActiveState("Obstacles/Gate"));
    EXPECT_FALSE(MapUtil::GetGoActiveState("Obstacles/Fence/Eye"));
    EXPECT_FALSE(MapUtil::GetCamGo());
}

TEST(MapUtilTest, SetsUpShowsAndMeasuresAScene) {
    const Ref<Scene> start = SceneManager::GetActiveScene();
    const Ref<Scene> stage = SceneManager::CreateScene("Stage");
    // New objects are created in the active scene, so Stage has to be active while its hierarchy
    // is built.
    SceneManager::SetActiveScene(stage);
    const Ref<SceneObject> root = SceneObject::Create("Root");
    const Ref<Animator> animator = Child(root, "Hero")->AddComponent<Animator>();
    // The only way out of "show" is the trigger "click", which leads to "rest". Finding the
    // animator in "rest" later therefore proves that the trigger was fired. State names and clip
    // names differ on purpose of the lookups: "show" plays the clip "Bow".
    animator->setController(New<AnimatorController>(
        std::vector<AnimatorParameter>{{.name = "click", .isTrigger = true}},
        std::vector<AnimatorState>{{.name = "rest", .clip = Clip("Rest", 1)},
                                   {.name = "show", .clip = Clip("Bow", 2), .transitions = {{"rest", "click"}}}}));
    const Ref<ClipAnimation> door = Child(root, "Door")->AddComponent<ClipAnimation>();
    door->clip = Clip("Open", 2.5f);
    const Ref<TrailRenderer> trail = animator->sceneObject()->AddComponent<TrailRenderer>();
    // The animator moves its object along x during these frames, which makes the trail lay down
    // points. The check that follows makes sure that there is something to clear later on.
    StepFrames(3, 0.25f);
    EXPECT_GT(trail->positionCount(), 1);
    // With another scene active, the later check of the active scene's name shows that the switch
    // was made by SetSceneActiveState.
    SceneManager::SetActiveScene(start);

    MapUtil::ShowAnimation = "show";
    MapUtil::ClickAnimation = "click";
    // A scene cannot be switched before InitScene has taken it in, even though it is loaded.
    EXPECT_FALSE(MapUtil::SetSceneActiveState("Stage", true, false));
    EXPECT_TRUE(MapUtil::InitScene("Stage", false, false));
    // The second set-up is refused and must also have no effect: it asks for the scene to be on,
    // yet the root stays off as the first call left it.
    EXPECT_FALSE(MapUtil::InitScene("Stage", true, false));
    EXPECT_FALSE(root->activeSelf());

    EXPECT_TRUE(MapUtil::SetSceneActiveState("Stage", true, false));
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Stage");
    // Switching the scene on clears the old trail and puts the door's clip at its end, where the
    // normalized time is 1. Both can be seen at once, while the animator needs a frame to enter
    // its state.
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_EQ(door->GetState()->normalizedTime(), 1);
    StepFrames();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("show"));
    MapUtil::ClickAnim("Stage");
    StepFrames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("rest"));

    EXPECT_EQ(MapUtil::GetGoAnimLen(root), 3);
    // The clip is looked up by its own name, not by the state that plays it. An unknown clip gives
    // a hugely negative number, but an unknown root gives a positive one, so the sign alone does
    // not tell a caller that the clip was found.
    EXPECT_EQ(MapUtil::GetAnimatorClipLen("Stage", "Root", "Bow"), 2);
    EXPECT_LT(MapUtil::GetAnimatorClipLen("Stage", "Root", "Jump"), -1e38f);
    EXPECT_GT(MapUtil::GetAnimatorClipLen("Stage", "Gone", "Bow"), 0);
    // The scene goes with the test, or a later one of the same name would find this one.
    SceneManager::UnloadScene(stage);
    // Stage was made active by the switch above, so later tests would otherwise not start from the
    // scene they expect.
    SceneManager::SetActiveScene(start);
}

// Scripts test these names for nil before they set them, and take one back by setting it to nil.
TEST(MapUtilTest, TheScriptsNamesAreNilUntilSetAndCanBeTakenBack) {
    Testing::Script script;
    for (const char* name :
         {"UGameStartScene_Name", "ShowEffect_Path", "ShowEffect_Path0", "ShowAnimation", "ClickAnimation"}) {
        SCOPED_TRACE(name);
        // The name is passed in as a script variable, so one script body can index MapUtil with
        // each name in turn. The final nil also leaves the value unset for whatever runs next.
        script.Set("name", name);
        script.Run(R"(
            local MapUtil = native.MapUtil
            MapUtil[name] = "set"
            check.equal(MapUtil[name], "set")
            MapUtil[name] = nil
            check.equal(MapUtil[name], nil)
        )");
    }
}

TEST(MapUtilTest, WhatWasTakenFromAnUnloadedSceneDoesNotAnswerForTheNextOfItsName) {
    const Ref<Scene> start = SceneManager::GetActiveScene();
    // Builds a fresh scene under the same name each time and hands its root back through the
    // parameter. The starting scene is made active again before returning, so the new one is not
    // active when it is set up.
    const auto stage = [&](Ref<SceneObject>& root) {
        const Ref<Scene> scene = SceneManager::CreateScene("Again");
        SceneManager::SetActiveScene(scene);
        root = SceneObject::Create("Root");
        root->AddComponent<TrailRenderer>();
        SceneManager::SetActiveScene(start);
        return scene;
    };
    // The second round asks for the scene while it is gone, the first does not. Stale entries must
    // be dropped either way, whether the next call to meet them is a query or a new InitScene.
    for (const bool askedWhileGone : {false, true}) {
        SCOPED_TRACE(askedWhileGone);
        Ref<SceneObject> root;
        const Ref<Scene> first = stage(root);
        ASSERT_TRUE(MapUtil::InitScene("Again", true, false));
        SceneManager::UnloadScene(first);
        if (askedWhileGone) {
            EXPECT_FALSE(MapUtil::SetRootGosState("Again", true));
            EXPECT_FALSE(MapUtil::SetTrailState("Again", false));
            EXPECT_FALSE(MapUtil::SetSceneActiveState("Again", true, false));
        }

        const Ref<Scene> second = stage(root);
        // The name was set up before, but for a scene that is now unloaded, so this counts as a
        // first set-up. It must act on the new root, which the active flag shows.
        EXPECT_TRUE(MapUtil::InitScene("Again", false, false));
        EXPECT_FALSE(root->activeSelf());
        EXPECT_TRUE(MapUtil::SetSceneActiveState("Again", true, false));
        EXPECT_TRUE(root->activeSelf());
        EXPECT_FALSE(MapUtil::InitScene("Again", true, false)) << "a scene is set up once";
        SceneManager::UnloadScene(second);
        SceneManager::SetActiveScene(start);
    }
}

TEST(LightMapRenderInfoTest, RestoresACopyUnderAnyParent) {
    Testing::LogCapture log;
    const Ref<SceneObject> root = SceneObject::Create();
    Child(root, "Unlit")->AddComponent<MeshRenderer>();
    const Ref<MeshRenderer> lit = Child(Child(root, "Group"), "Lit")->AddComponent<MeshRenderer>();
    // The copy is taken before the lightmap values are set, so whatever it shows later came from
    // the record. It also hangs under another parent, unlike the original.
    const Ref<SceneObject> copy = Instantiate(root, SceneObject::Create()->transform());
    const Ref<LightMapRenderInfo> info = New<LightMapRenderInfo>();
    // Nothing has been saved yet. Restoring from an empty record logs one message and does not
    // throw.
    info->RestoreSettings(copy->transform());
    EXPECT_EQ(log.Count("LightMapRenderInfo"), 1);

    lit->lightmapIndex = 3;
    lit->lightmapScaleOffset = {0.5f, 0.5f, 0.25f, 0};
    EXPECT_TRUE(info->SaveData(root));
    // The path is made of sibling indices: Group is child 1 of the root and Lit is child 0 of
    // Group. Names play no part in it.
    EXPECT_EQ(LightMapRenderInfo::GetFullPath(lit->transform()), "/1/0");
    info->RestoreSettings(copy->transform());
    const auto renderers = copy->GetComponentsInChildren<MeshRenderer>();
    // The unlit renderer comes first in the hierarchy and has to keep -1, which means no lightmap.
    EXPECT_EQ(renderers[0]->lightmapIndex, -1);
    EXPECT_EQ(renderers[1]->lightmapIndex, 3);
    EXPECT_EQ(renderers[1]->lightmapScaleOffset, lit->lightmapScaleOffset);
}

TEST(LightMapRenderInfoTest, RefusesADamagedRecordWithoutChangingAnything) {
    const Ref<SceneObject> root = SceneObject::Create();
    const Ref<MeshRenderer> lit = Child(root, "Lit")->AddComponent<MeshRenderer>();
    lit->lightmapIndex = 2;
    const Ref<SceneObject> copy = Instantiate(root, SceneObject::Create()->transform());
    const Ref<LightMapRenderInfo> info = New<LightMapRenderInfo>();
    ASSERT_TRUE(info->SaveData(root));
    // The mode and the index 7 are markers. They differ from what the checks expect and from what
    // was saved, so a restore that applied anything before noticing the damage would show.
    info->Mode = LightmapsMode::CombinedDirectional;
    const Ref<MeshRenderer> copied = copy->GetComponentInChildren<MeshRenderer>();
    copied->lightmapIndex = 7;

    // One renderer was saved, so a length of 2 claims more than the record holds, and -1 is no
    // length at all.
    for (const int length : {2, -1}) {
        SCOPED_TRACE(length);
        info->length = length;
        EXPECT_THROW(info->RestoreSettings(copy->transform()), DataError);
        EXPECT_EQ(copied->lightmapIndex, 7);
        EXPECT_EQ(LightmapSettings::lightmapsMode, LightmapsMode::NonDirectional);
    }
    // Now the length is right again but the ids are missing, so the lists have to be checked
    // against it as well.
    info->id.clear();
    info->length = 1;
    EXPECT_THROW(info->RestoreSettings(copy->transform()), DataError);
    EXPECT_EQ(copied->lightmapIndex, 7);
}

} // namespace
} // namespace Vesk
