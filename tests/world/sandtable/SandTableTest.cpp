/*
 * Runs the sand table's script-facing helpers mostly from Lua, as scripts would use them, and
 * compares the results with values worked out by hand. The camera, light and terrain helpers are
 * reached through Instance and follow one pattern: Load binds them to scene objects, setters and
 * getters work through that binding, and some values can still be read once it is gone. Packed
 * templates supply the light and terrain objects. The last test turns values into Lua text and
 * loads that text back.
 */
#include "platform/assets/Resources.h"
#include "platform/physics/Physics.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "support/Script.h"
#include "world/sandtable/SandTableFacades.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

TEST(SandTableTest, TheVirtualCameraMovesTheRenderingOneAndBlendsToTheNext) {
    // Declared before the script runs, so that it captures what the helper logs during it.
    Testing::LogCapture log;
    // The rotation is 90 degrees about x, which turns the offset (0, 0, -5) into (0, 5, 0), so the
    // eye stands at 10 + 5 = 15. Other is left at y 0 and takes over with a blend time of 1; 30
    // steps are half of it, hence 7.5. Clearing the previous state before control takes over again
    // makes the camera jump back to 15 in one step instead of blending, and that step marks the
    // state valid again. After Unload the zoom, which is the offset's z, and the position are
    // remembered, but the field of view reads 0.
    Testing::Script().Run(R"(
        local helper = native.SandTableLuaVirtualCameraHelper.Instance
        local control, eye = native.SceneObject("Control"), native.SceneObject("Eye")
        local camera = eye:AddComponent(native.Camera)
        eye:AddComponent(native.CameraBlender)
        control:AddComponent(native.VirtualCamera)
        helper:Load(control, eye)
        -- Without the offset extension the helper keeps what an earlier user wrote through it.
        local remembered = helper:GetZoom()
        helper:SetOffset(0, 0, -5)
        check.equal(helper:GetZoom(), remembered)

        control:AddComponent(native.CameraOffset)
        helper:Load(control, eye)
        helper:SetVirtualCameraPos(0, 10, 0)
        helper:SetVirtualCameraRot(0.70710678, 0, 0, 0.70710678)
        helper:SetOffset(0, 0, -5)
        helper:SetFOV(30)
        helper:SetFarPlane(300)
        helper:ManualUpdate()
        check.near(eye.transform.position.y, 15)
        check.equal({camera.fieldOfView, camera.farClipPlane}, {30, 300})

        helper:SetBlendTime(1)
        local other = native.SceneObject("Other"):AddComponent(native.VirtualCamera)
        helper:ManualUpdate()
        step(30)
        check.near(eye.transform.position.y, 7.5, 0.01)
        other.enabled = false
        helper:SetPreviousStateIsValid(false)
        step(1)
        check.near(eye.transform.position.y, 15)
        check.equal(helper:GetPreviousStateIsValid(), true)

        helper:Unload()
        check.equal({helper:GetZoom(), helper:GetVirtualCameraPos().y, helper:GetFOV()}, {-5, 10, 0})
    )");
    // Exactly one message for the whole script: once CameraOffset is added, the second Load and
    // the calls after it must not log it again.
    EXPECT_EQ(log.Count("CameraOffset component is null"), 1);
}

TEST(SandTableTest, ScriptsReachTheLightAndTheTerrain) {
    // Heights run from 0 to 1 across the terrain and are scaled by 4, so its middle, (105, 5) in
    // the world, is 0.5 * 4 = 2. The table's own y of 7 is not part of a sampled height.
    Testing::Pack({{"builtin.ab/Table.template", R"({"position": [100, 7, 0], "components": [{"$type": "Light"},
        {"$type": "Terrain", "terrainData": {"size": [10, 4, 10], "heights": [[0, 1], [0, 1]]}}]})"}});
    // SampleHeight gives 0 until Load. Shadow type 3 is not taken, so the 2 set before it stays.
    // Once the table is destroyed the helpers must still answer: the colour is remembered, while
    // intensity and height fall back to 0.
    Testing::Script().Run(R"(
        local table = native.EngineObject.Instantiate(native.Resources.Load("Table"))
        local light, terrain = native.SandTableLuaLightHelper.Instance, native.SandTableLuaTerrainHelper.Instance
        check.equal(terrain:SampleHeight(105, 0, 5), 0)
        terrain:Load(table)
        check.near(terrain:SampleHeight(105, 0, 5), 2)

        light:Load(table)
        light:SetColor(1, 0.5, 0, 1)
        light:SetShadowType(2)
        light:SetShadowType(3)
        check.equal({table:GetComponent(native.Light).color.g, light:GetShadowType()}, {0.5, 2})
        native.EngineObject.DestroyImmediate(table)
        check.equal({light:GetColor().g, light:GetIntensity(), terrain:SampleHeight(105, 0, 5)}, {0.5, 0, 0})
    )");
}

TEST(SandTableTest, AHeightSampledIsWhereARayMeetsTheTerrain) {
    // Cells that are not flat, so that the two ways of cutting a cell into triangles give other heights.
    const std::string field =
        R"("terrainData": {"size": [10, 4, 10], "heights": [[0, 0, 0.5], [0, 1, 0.2], [0.3, 0, 1]]})";
    // Terrain and collider get the same field, so any difference between sample and ray comes from
    // how a cell is cut, not from the data.
    const std::string components =
        R"({"$type": "Terrain", )" + field + R"(}, {"$type": "TerrainCollider", )" + field + "}";
    Testing::Pack({{"builtin.ab/Field.template", R"({"position": [100, 7, 0], "components": [)" + components + "]}"}});
    const Ref<SceneObject> table = Instantiate(Resources::Load<SceneObject>("Field"));
    const Ref<SandTableLuaTerrainHelper> terrain = SandTableLuaTerrainHelper::Instance();
    terrain->Load(table);
    // Each y here is a world z. Cells are 5 wide, so (102.5, 1.25) lies at (0.5, 0.25) in a cell
    // with corners 0, 0, 0 and 1: one diagonal gives 0.25 * 4 = 1 there, the other 0. The last two
    // points test the origin corner and a spot just inside the far edge.
    for (const Vector2 at : {Vector2(102.5f, 1.25f), Vector2(101.25f, 2.5f), Vector2(103.75f, 3.75f), Vector2(107, 6),
                             Vector2(108, 9), Vector2(106, 2), Vector2(100, 0), Vector2(109.9f, 9.9f)}) {
        SCOPED_TRACE(at.ToString());
        RaycastHit hit;
        // Starts above the highest possible ground, 7 + 4 = 11. A miss has to end the test, since
        // hit would hold no point to compare.
        ASSERT_TRUE(Physics::Raycast(Ray({at.x, 100, at.y}, Vector3::down()), hit, Mathf::Infinity, -1));
        // The ray's hit is in world space, so the table's y of 7 is taken off first.
        EXPECT_NEAR(terrain->SampleHeight(at.x, 0, at.y), hit.point.y - 7, 1e-4);
    }
    terrain->Unload();
}

TEST(SandTableTest, ExportedValuesLoadAsLua) {
    // Text with a quote, a backslash and line breaks must load back unchanged, and true must stay
    // distinct from "true". NaN is unequal to itself, so it is checked with ~= rather than
    // compared to an expected value.
    Testing::Script().Run(R"(
        local export = native.SandTableConvertToLua.GetLuaContent
        check.equal(export({}), "{}")
        check.equal(export({2.5, 3, native.Vector2(0, 1), native.Vector3(1, -2, 1000)}),
                    "{2.500,3,{x =0.000,y=1.000},{x=1.000,y=-2.000,z=1000.000},}")
        local text = "it's\\ two\r\nlines"
        check.equal(load("return " .. export({text, native.Color(1, 0, 0.5, 1), native.Quaternion(0, 0, 0, 1)}))(),
                    {text, {r = 1, g = 0, b = 0.5, a = 1}, {x = 0, y = 0, z = 0, w = 1}})
        check.equal(load("return " .. export({true, false, "true"}))(), {true, false, "true"})
        -- Numbers that Lua has no literal for still load, and come back as they were.
        local odd = export({0/0, 1/0, native.Vector3(-1/0, 0/0, 2), native.Color(1/0, 0, 0, 0/0)})
        check.equal(odd, "{0/0,1/0,{x=-1/0,y=0/0,z=2.000},{r=1/0,g=0.000,b=0.000,a=0/0},}")
        local back = load("return " .. odd)()
        check.equal({back[1] ~= back[1], back[2], back[3].x, back[3].y ~= back[3].y, back[4].r, back[4].a ~= back[4].a},
                    {true, math.huge, -math.huge, true, math.huge, true})
    )");
}

} // namespace
} // namespace Vesk
