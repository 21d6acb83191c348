/*
 * Checks the CatUtil helpers for headings, area tests, movement, mirroring, ray casts,
 * conversions, generated meshes, material edits and UI lookups. Much of it concerns two spaces
 * kept side by side: the logic half in DetVector3, compared exactly, and the view half in float
 * Vector3, compared with a tolerance. The fixture sets up the loader and the actor manager that
 * the actors come from, and switches the static mirror off after each test. Other static hooks are
 * put back by the test that changes them.
 */
#include "battle/combat/CatUtil.h"

#include "battle/actors/Cat.h"
#include "battle/actors/CatMgr.h"
#include "core/game/StrForCS.h"
#include "core/layers/LayerType.h"
#include "platform/canvas/Image.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/io/Binary.h"
#include "platform/object/Error.h"
#include "platform/scene/SceneObject.h"
#include "support/CanvasFixture.h"
#include "world/pool/DuckLoadMgr.h"

#include <gtest/gtest.h>

// Variadic because the preprocessor splits the coordinates at their commas; they are joined again
// as the arguments of one Vector3.
#define EXPECT_AT(actual, ...) EXPECT_LT(Vector3::Distance(actual, Vector3(__VA_ARGS__)), 1e-3f)

namespace Vesk {
namespace {

/// A point given in hundredths.
DetVector3 At(int x, int y, int z) {
    // Each coordinate is built as a ratio, so 410 becomes 4.1 without passing through a float.
    return {DetNumber(x, 100), DetNumber(y, 100), DetNumber(z, 100)};
}

class CatUtilTest : public testing::Test {
protected:
    CatUtilTest() {
        DuckLoadMgr::Init();
        CatMgr::Init();
    }
    ~CatUtilTest() override {
        // The mirror flag is static, so a test that fails halfway would otherwise leave the next
        // one mirrored.
        CatUtil::setIsMirror(false);
        CatMgr::Instance()->Destroy();
    }

    Ref<Cat> ActorAt(DetVector3 lpos) {
        const Ref<Cat> cat = CatMgr::Instance()->GenCat(0);
        cat->PosTo(lpos);
        return cat;
    }
};

TEST_F(CatUtilTest, HeadingsRunFromPlusZTowardPlusXAndNeverGiveNaN) {
    // The angles run from 0 to 360, so -X gives 270 and not -90. Height is ignored, and a
    // direction with no ground part, straight up or zero, gives 0.
    const std::pair<Vector3, float> headings[] = {{{-1, 0, 0}, 270}, {{1, 0, 0}, 90}, {{0, 5, 1}, 0},
                                                  {{0, 0, -1}, 180}, {{0, 1, 0}, 0},  {{0, 0, 0}, 0}};
    for (const auto& [dir, angle] : headings)
        EXPECT_NEAR(CatUtil::CalcYAngle(dir), angle, 1e-3f) << dir.x << " " << dir.y << " " << dir.z;
    // The pitch is positive upwards: straight up is 90, and one down for one along is -45. A zero
    // vector gives 0.
    EXPECT_NEAR(CatUtil::CalcYDeep({0, 1, 0}), 90, 1e-3f);
    EXPECT_NEAR(CatUtil::CalcYDeep({1, -1, 0}), -45, 1e-3f);
    EXPECT_EQ(CatUtil::CalcYDeep({0, 0, 0}), 0);
}

TEST_F(CatUtilTest, AreaTestsWorkOnTheGroundAndCountTheirBounds) {
    const DetVector3 center(0, 0, 0);
    const DetVector3 north(0, 0, 1);
    // The margins `body` and `radius` are 0.5 each and together widen an area by 1: range 3 takes
    // in an actor at exactly 4 but not one at 4.1. Heights do not count, which is why the first
    // case stands 9 up.
    const DetNumber body(1, 2);
    const DetNumber radius(1, 2);
    struct Case {
        const char* what;
        DetVector3 at;
        std::function<bool(const Ref<Cat>&)> test;
        bool inside;
    };
    // The sector opens 45 degrees to either side of +Z. The actor at (2.3, 2) stands at about 49
    // degrees, but only 0.21 from the edge line, within the margins, so it counts; the one at (3,
    // 1) is 1.41 away and does not. An opening of 360 still leaves out an actor straight behind.
    // The rectangle starts 0.25 behind its centre, so -0.25 is in and -0.30 is out; sideways, 2.3
    // is past 1 + 0.5 + 0.5 = 2.
    const Case cases[] = {
        {"range at its edge, above", At(0, 900, 400),
         [&](auto& c) { return CatUtil::InRange(c, center, DetNumber(3), body, radius); }, true},
        {"range just past it", At(0, 0, 410),
         [&](auto& c) { return CatUtil::InRange(c, center, DetNumber(3), body, radius); }, false},
        {"ring between", At(0, 0, 300),
         [&](auto& c) { return CatUtil::InRing(c, center, DetNumber(4), DetNumber(3), body, radius); }, true},
        {"ring inside the hole", At(0, 0, 100),
         [&](auto& c) { return CatUtil::InRing(c, center, DetNumber(4), DetNumber(3), body, radius); }, false},
        {"ring with a hole past the rim", At(0, 0, 400),
         [&](auto& c) { return CatUtil::InRing(c, center, DetNumber(4), DetNumber(7), body, radius); }, false},
        {"cross behind the centre", At(0, 0, -500),
         [&](auto& c) { return CatUtil::InCross(c, center, north, DetNumber(4), DetNumber(2), body, radius); }, true},
        {"cross on the other bar", At(-500, 0, 0),
         [&](auto& c) { return CatUtil::InCross(c, center, north, DetNumber(4), DetNumber(2), body, radius); }, true},
        {"cross between the bars", At(300, 0, 300),
         [&](auto& c) { return CatUtil::InCross(c, center, north, DetNumber(4), DetNumber(2), body, radius); }, false},
        {"rect on its base line", At(0, 0, -25),
         [&](auto& c) { return CatUtil::InRect(c, center, north, DetNumber(4), DetNumber(2), body, radius); }, true},
        {"rect behind its base line", At(0, 0, -30),
         [&](auto& c) { return CatUtil::InRect(c, center, north, DetNumber(4), DetNumber(2), body, radius); }, false},
        {"rect too wide", At(230, 0, 100),
         [&](auto& c) { return CatUtil::InRect(c, center, north, DetNumber(4), DetNumber(2), body, radius); }, false},
        {"sector on its apex", At(0, 0, 0),
         [&](auto& c) { return CatUtil::InSector(c, center, north, DetNumber(4), DetNumber(90), body, radius); }, true},
        {"sector of 360 behind", At(0, 0, -100),
         [&](auto& c) { return CatUtil::InSector(c, center, north, DetNumber(4), DetNumber(360), body, radius); },
         false},
        {"sector within the opening", At(100, 0, 300),
         [&](auto& c) { return CatUtil::InSector(c, center, north, DetNumber(4), DetNumber(90), body, radius); }, true},
        {"sector near its edge", At(230, 0, 200),
         [&](auto& c) { return CatUtil::InSector(c, center, north, DetNumber(4), DetNumber(90), body, radius); }, true},
        {"sector far from its edge", At(300, 0, 100),
         [&](auto& c) { return CatUtil::InSector(c, center, north, DetNumber(4), DetNumber(90), body, radius); },
         false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.test(ActorAt(test.at)), test.inside) << test.what;
}

TEST_F(CatUtilTest, OffsetsGoRightOfTheDirectionInBothSpaces) {
    Vector3 pos1, dir1;
    DetVector3 pos2, dir2;
    // Facing +Z, the right side is +X, so the offset (1, 0, 0) lands at x = 1. The 90 degrees turn
    // the direction from +Z to +X as well.
    CatUtil::CalcCachePosCacheDir({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 90, pos1, dir1, pos2, dir2);
    EXPECT_AT(pos1, 1, 0, 0);
    EXPECT_AT(dir1, 1, 0, 0);
    EXPECT_EQ(pos2, DetVector3(1, 0, 0));
    EXPECT_EQ(dir2, DetVector3(1, 0, 0));

    const Ref<Cat> cat = ActorAt({0, 0, 0});
    cat->DirTo({0, 0, 1});
    const Ref<Transform> anchor = SceneObject::Create("anchor")->transform();
    Vector3 view;
    // The same offset, now taken from a transform for the view and from the actor for the logic.
    // Both stand at the origin and face +Z, so the two results must agree.
    CatUtil::BindTrOffsetPosAndDir(anchor, cat, {1, 0, 0}, 0, pos2, dir2, pos1, view);
    EXPECT_EQ(pos2, DetVector3(1, 0, 0));
    EXPECT_AT(pos1, 1, 0, 0);
}

TEST_F(CatUtilTest, ANegativeHeightLiftsTheViewOnly) {
    const Ref<Cat> cat = ActorAt({0, 0, 0});
    cat->DirTo({0, 0, 1});
    cat->setHeight(DetNumber(2));
    Vector3 pos1, dir1;
    DetVector3 pos2, dir2;
    // The height of -0.5 is read as a share of the actor's height: 0.5 of 2 lifts the view by 1.
    // The logic position stays on the ground, and the 1 along Z applies to both.
    const DetVector3 posFix(DetNumber(), DetNumber(-1, 2), DetNumber(1));
    CatUtil::CalcRolePosRoleDir(cat, posFix, 0, false, pos1, dir1, pos2, dir2);
    EXPECT_AT(pos1, 0, 1, 1);
    EXPECT_EQ(pos2, DetVector3(0, 0, 1));
}

TEST_F(CatUtilTest, MoversStepTurnAndArrive) {
    const Ref<Cat> cat = ActorAt({0, 0, 0});
    // The result says whether the target is reached. The first step covers 1 of 4, and the step of
    // 3 below covers the rest.
    EXPECT_FALSE(CatUtil::TranslatePos(cat, {0, 0, 4}, {0, 0, 4}, DetNumber(1)));
    EXPECT_EQ(cat->lpos(), DetVector3(0, 0, 1));
    EXPECT_AT(cat->pos(), 0, 0, 1);
    EXPECT_EQ(cat->ldir(), DetVector3(0, 0, 1));
    EXPECT_TRUE(CatUtil::TranslatePos(cat, {0, 0, 4}, {0, 0, 4}, DetNumber(3)));
    // The actor already stands on the target, so there is no direction left to take; it must count
    // as arrived and keep its old heading.
    EXPECT_TRUE(CatUtil::TranslatePos(cat, {0, 0, 4}, {0, 0, 4}, DetNumber(0)));
    EXPECT_EQ(cat->ldir(), DetVector3(0, 0, 1));

    // A step below 0 backs away in both spaces alike: the view once stayed where the logic had left.
    const Ref<Cat> backing = ActorAt({0, 0, 0});
    EXPECT_FALSE(CatUtil::TranslatePos(backing, {0, 0, 4}, {0, 0, 4}, DetNumber(-1)));
    EXPECT_EQ(backing->lpos(), DetVector3(0, 0, -1));
    EXPECT_AT(backing->pos(), 0, 0, -1);

    // The view half turns from the reference, the logic half from the actor itself.
    const Ref<Cat> reference = ActorAt({0, 0, 0});
    reference->DirTo({1, 0, 0});
    // The actor faces +Z and its logic direction turns to +X. The reference faces +X, so the view
    // direction turns on to -Z.
    CatUtil::RotateByAngle(cat, reference, 90);
    EXPECT_EQ(cat->ldir(), DetVector3(1, 0, 0));
    EXPECT_AT(cat->dir(), 0, 0, -1);

    // A script that passes no reference gets an error, and the actor has not been half turned.
    EXPECT_THROW(CatUtil::RotateByAngle(cat, nullptr, 90), MissingObjectError);
    EXPECT_EQ(cat->ldir(), DetVector3(1, 0, 0));

    // A target on the reference leaves the logic direction as it was.
    reference->PosTo({2, 0, 0});
    CatUtil::OffsetByTarget(cat, reference, {2, 0, 0}, {0, 0, 1});
    EXPECT_EQ(cat->ldir(), DetVector3(1, 0, 0));
    // The offset of 1 ahead is laid along the kept direction +X, not along Z: 2 + 1 = 3.
    EXPECT_EQ(cat->lpos(), DetVector3(3, 0, 0));
}

TEST_F(CatUtilTest, TheMirrorSwitchesOnlyItsOwnHooks) {
    // Set by the test and not by the mirror switch, to see below that switching the mirror off
    // leaves this hook alone.
    CatUtil::AgentPos = CatUtil::MirrorAgentPos;
    CatUtil::setIsMirror(true);
    // Switching on twice must have the effect of once; a hook wrapped a second time would mirror
    // back to the original point.
    CatUtil::setIsMirror(true);
    CatUtil::centerXVec = 2;
    // The view is mirrored about x = 2: 2 * 2 - 1 = 3. A direction only changes its sign, and the
    // logic position is mirrored about 0, whatever the centre is.
    EXPECT_AT(CatUtil::posFunc({1, 2, 3}), 3, 2, 3);
    EXPECT_AT(CatUtil::dirFunc({1, 0, 0}), -1, 0, 0);
    EXPECT_EQ(CatUtil::posFunc2({1, 2, 3}), DetVector3(-1, 2, 3));
    EXPECT_AT(CatUtil::Mirror3({1, 2, 3}, 0), 3, 2, 3);
    CatUtil::setIsMirror(false);
    EXPECT_AT(CatUtil::posFunc({1, 2, 3}), 1, 2, 3);
    EXPECT_TRUE(CatUtil::AgentPos == CatUtil::AgentPosFunc(CatUtil::MirrorAgentPos));
    // The fixture resets only the mirror flag, so the centre and the agent hook are put back here.
    CatUtil::centerXVec = 0;
    CatUtil::AgentPos = CatUtil::OriginAgentPos;
}

TEST_F(CatUtilTest, RaysReportTheUidsOfTheActorsThatTheyHit) {
    const int role = LayerType::Layer_Role_L();
    ASSERT_GE(role, 0);
    const Ref<Cat> near = ActorAt({0, 0, 2});
    const Ref<Cat> far = ActorAt({0, 0, 6});
    const Ref<Cat> unnamed = ActorAt({0, 0, 4});
    near->BindCollider(1001);
    // Too large for a 32-bit integer. It must come through the collider's name and back as a
    // double without losing a digit.
    far->BindCollider(12345678901234.0);
    unnamed->BindCollider(7);
    // A name that is no number has no uid: the numeric casts skip this actor, while the string
    // cast returns the name as it is.
    unnamed->headGo()->setName("seven");
    for (const Ref<Cat>& cat : {near, far, unnamed})
        cat->setLayer(role + 32);
    // The layer was set to `role + 32` and wraps around at 32, so it ends up as the role layer
    // that the casts look for.
    EXPECT_EQ(near->layer(), role);
    EXPECT_EQ(far->headGo()->name(), "12345678901234");

    const Ray ray({0, 1, -5}, {0, 0, 1});
    // The plain cast does not put the nearest first: the far actor leads here. Only the sorting
    // variant below orders by distance.
    EXPECT_EQ(CatUtil::RayCastRay(ray), (std::vector<double>{12345678901234.0, 1001}));
    EXPECT_EQ(CatUtil::StrRayCastRay(ray), (std::vector<std::string>{"12345678901234", "seven", "1001"}));
    EXPECT_EQ(CatUtil::RayCastSortRay(ray, role, 100), (std::vector<double>{1001, 12345678901234.0}));
    // The ray starts at z = -5, so a length of 8 ends at z = 3: past the near actor at 2, short of
    // the far one at 6.
    EXPECT_EQ(CatUtil::RayCastSortRay(ray, role, 8), (std::vector<double>{1001}));
    EXPECT_EQ(CatUtil::RayCastWorld({0, 0, 2}), (std::vector<double>{1001}));
    EXPECT_EQ(CatUtil::RayCastOneHit(ray, 0).ToString(), "False");
    EXPECT_TRUE(CatUtil::RayCast({1, 1}).empty()) << "there is no main camera";
    // A cast from a screen point needs the main camera. Without one the list is empty and the
    // single uid is 0.
    EXPECT_EQ(CatUtil::RayCastOne({1, 1}), 0);
}

TEST_F(CatUtilTest, NumbersAndBytesConvertWhateverTheLocale) {
    EXPECT_EQ(CatUtil::FormatNum(1234.5), "1,234.50");
    // Rounds to zero at two places, and the minus sign must go with the lost digits.
    EXPECT_EQ(CatUtil::FormatNum(-0.004), "0.00");
    const Bytes bytes{0, 1, 254, 255};
    EXPECT_EQ(CatUtil::CodeToBase64(bytes), "AAH+/w==");
    EXPECT_EQ(CatUtil::CodeToBytes("AAH+/w=="), bytes);
    EXPECT_THROW(CatUtil::CodeToBytes("AA*"), DataError);
}

TEST_F(CatUtilTest, SectorsAreFansThatMayFallShortOfTheirEdge) {
    // 90 degrees in steps of 10 give 9 triangles, so 27 indices, and 10 rim points plus the centre
    // make 11 vertices. The rim starts at -45 degrees, hence the first rim point at (-√2, 0, √2).
    const Ref<SceneObject> sector = CatUtil::CreateSector(2, 90, Color::red(), 10);
    EXPECT_EQ(sector->name(), "Sector");
    const Ref<Mesh> mesh = sector->GetComponent<MeshFilter>()->sharedMesh;
    EXPECT_EQ(mesh->name(), "Sector Mesh");
    EXPECT_EQ(mesh->vertexCount(), 11);
    EXPECT_EQ(mesh->triangles().size(), 27u);
    EXPECT_AT(mesh->vertices()[1], -std::sqrt(2.0f), 0, std::sqrt(2.0f));
    EXPECT_EQ(mesh->uv()[1], Vector2(0, 1));
    EXPECT_EQ(mesh->uv()[2], Vector2(1, 0));
    EXPECT_EQ(sector->GetComponent<MeshRenderer>()->sharedMaterial()->GetColor("Tint Color"), Color::red());

    // The sign of the angle is dropped. Only 4 whole steps of 20 fit into 90, which gives 5 rim
    // points and the centre. The rim runs from -45 to +35 degrees and leaves the last 10 open.
    const Ref<Mesh> shorter = CatUtil::CreateSector(2, -90, Color::red(), 20)->GetComponent<MeshFilter>()->sharedMesh;
    EXPECT_EQ(shorter->vertexCount(), 6);
    EXPECT_AT(shorter->vertices().back(), 2 * std::sin(35 * Mathf::Deg2Rad), 0, 2 * std::cos(35 * Mathf::Deg2Rad));

    // Besides zero and negative steps, these pairs include ones that are valid numbers but ask for
    // millions of triangles: 90 / 1e-5 is 9 million.
    for (const auto& [angle, step] :
         std::vector<std::pair<float, float>>{{90, 0}, {0, 10}, {90, -1}, {1e9f, 1}, {1.6e7f, 1}, {90, 1e-5f}})
        EXPECT_THROW(CatUtil::CreateSector(1, angle, Color::red(), step), ArgumentError) << angle << " " << step;
}

TEST_F(CatUtilTest, AMaterialEditHandsBackWhatUndoesIt) {
    const Ref<SceneObject> object = SceneObject::Create("edited");
    const Ref<Material> material = New<Material>(
        New<Shader>(R"({"name": "Test/Tinted", "properties": {"_Power": 2}})"
                    "\n#glsl\n#ifdef VERTEX\nvoid main() { gl_Position = ObjectToClip(inPosition); }\n#else\n"
                    "void main() { outColor = vec4(1); }\n#endif\n"));
    object->AddComponent<MeshRenderer>()->setSharedMaterial(material);
    Any old;
    EXPECT_TRUE(CatUtil::CatSetTrMaterialProperty(object->transform(), "_Power", "Float", 5, old));
    EXPECT_EQ(material->GetFloat("_Power"), 5);
    // `old` is both the new value and the place for the replaced one, so the value has to be read
    // before the output is written.
    EXPECT_TRUE(CatUtil::CatSetTrMaterialProperty(object->transform(), "_Power", "Float", old, old));
    EXPECT_EQ(material->GetFloat("_Power"), 2);
    // The type name is matched with its case, so "float" is unknown. A refused edit clears `old`,
    // so that a stale value cannot be mistaken for one to restore.
    EXPECT_FALSE(CatUtil::CatSetTrMaterialProperty(object->transform(), "_Power", "float", 7, old));
    EXPECT_TRUE(old.IsNone());
    EXPECT_FALSE(CatUtil::CatSetTrMaterialProperty(object->transform(), "_Missing", "Float", 7, old));
    EXPECT_FALSE(CatUtil::CatSetTrMaterialProperty(nullptr, "_Power", "Float", 7, old));
    EXPECT_EQ(material->GetFloat("_Power"), 2);

    const Ref<Cat> cat = ActorAt({0, 0, 0});
    object->transform()->SetParent(cat->sceneObject()->transform());
    // The search covers the actor's children and takes the shader name as an id of the string
    // table; "Tinted" is enough to match "Test/Tinted".
    EXPECT_EQ(CatUtil::FindMats(cat, StrForCS::AddStr("Tinted")), (std::vector<Ref<Material>>{material}));
    EXPECT_TRUE(CatUtil::FindMats(cat, StrForCS::AddStr("Glow")).empty());
}

// Helpers that need something the scene does not have must raise an error that names it, and must
// do so before they move anything.
TEST_F(CatUtilTest, ViewHelpersSayWhatTheyLack) {
    const Ref<Cat> cat = ActorAt({0, 0, 0});
    const Ref<Transform> label = SceneObject::Create("label")->transform();
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* error;
    };
    const Case cases[] = {
        {"materials by a shader id outside the table", [&] { CatUtil::FindMats(cat, 1 << 20); },
         "The shader name 1048576 is no id of the string table"},
        {"a point on the UI plane",
         [] {
             CatUtil::PosFunc({0, 0, 0}, 0);
         },
         "camera rig"},
        {"a floating number",
         [&] {
             CatUtil::FlyNumCachePosFunc(label, {0, 0, 0}, {1, 1, 1});
         },
         "camera rig"},
        {"a data label",
         [] {
             CatUtil::FlyDataPosFunc({0, 0, 0}, 1, 1, {0, 0}, 0);
         },
         "camera rig"},
    };
    for (const Case& test : cases) {
        // Caught by hand, not with EXPECT_THROW, because the message has to be searched for the
        // expected words.
        try {
            test.call();
            ADD_FAILURE() << test.what << " was made";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(test.error), std::string::npos)
                << test.what << ": " << error.what();
        }
    }
    // The floating number call failed before it touched the label, which is still where it was
    // created.
    EXPECT_EQ(label->position(), Vector3::zero());
}

TEST_F(CatUtilTest, UIPositionLooksPastTheIgnoredLayer) {
    Vector2 position;
    EXPECT_FALSE(CatUtil::UIPosition({50, 50}, "Button", position)) << "without an event system";
    const Ref<SceneObject> canvas = Testing::MakeCanvas();
    Testing::AddElement<Image>(canvas, "Button");
    // Added after the button, so it lies on top and takes the hit at the same point.
    const Ref<Image> veil = Testing::AddElement<Image>(canvas, "Veil");
    EXPECT_FALSE(CatUtil::UIPosition({50, 50}, "Button", position));
    EXPECT_EQ(position, Vector2(0, 0));
    // Elements on the ignored layer are passed over, so the button below becomes the first hit.
    veil->sceneObject()->setLayer(CatUtil::ignoreLayer());
    EXPECT_TRUE(CatUtil::UIPosition({50, 50}, "Button", position));
    EXPECT_EQ(position, Vector2(50, 50));
    EXPECT_FALSE(CatUtil::UIPosition({500, 500}, "Button", position));
}

} // namespace
} // namespace Vesk
