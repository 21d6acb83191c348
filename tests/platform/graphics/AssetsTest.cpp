/*
 * Checks graphics objects through their public calls: textures through image files, materials
 * loaded from packed content, camera projections, mesh storage and loans of temporary render
 * textures. The tests share no fixture, and each builds what it needs. Several compare a state
 * before and after an action, since the allocation count and the number of loans belong to the
 * whole process.
 */
#include "platform/assets/Resources.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/Texture2D.h"
#include "support/Allocations.h"
#include "support/Content.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

TEST(Texture2DTest, FilesKeepRowOrderAndDamagedOnesChangeNothing) {
    const Ref<Texture2D> original = New<Texture2D>(16, 32);
    // Fills rows 0 to 15, the lower half. If saving or loading alone reversed the rows, the
    // samples at heights 2 and 29 would trade places.
    original->SetPixels(0, 0, 16, 16, std::vector(256, Color::red()));
    for (const Bytes& file : {original->EncodeToPNG(), original->EncodeToJPG(95)}) {
        const Ref<Texture2D> loaded = New<Texture2D>(1, 1);
        // 40 bytes are too few for the image. The load reports this by its result, without
        // raising, and the texture keeps its old size.
        EXPECT_FALSE(loaded->LoadImage(ByteView(file).first(40)));
        EXPECT_EQ(loaded->height(), 1);
        ASSERT_TRUE(loaded->LoadImage(file));
        EXPECT_NEAR(loaded->GetPixel(8, 2).r, 1, 0.02);
        EXPECT_NEAR(loaded->GetPixel(8, 29).r, 0, 0.02);
    }
    // 8 + 9 reaches column 17 of a texture 16 wide.
    EXPECT_THROW(original->GetPixels(8, 0, 9, 1), ArgumentError);
}

TEST(MaterialTest, LoadsFromContentAndARendererCopiesItOnce) {
    Testing::Pack({{"builtin.ab/Glow.shader", R"({"name": "Test/Glow", "queue": 3000, "properties": {"_Power": 2}})"
                                              "\n#glsl\n"},
                   {"builtin.ab/Lamp.asset", R"({"$type": "Material", "shader": "Glow", "colors": {"_Color": "#F00"},
                                                 "keywords": ["HOT"]})"}});
    EXPECT_TRUE(Shader::Find("Test/Glow"));
    const Ref<Material> shared = Resources::Load<Material>("Lamp");
    EXPECT_EQ(Instantiate(shared)->color(), Color::red());

    const Ref<MeshRenderer> renderer = SceneObject::Create()->AddComponent<MeshRenderer>();
    renderer->setSharedMaterial(shared);
    // The first call of material() gives the renderer its own copy, and later calls return that
    // copy. The write therefore misses the shared material, which keeps the shader's 2.
    renderer->material()->SetFloat("_Power", 5);
    EXPECT_EQ(renderer->material()->name(), "Lamp (Instance)");
    EXPECT_TRUE(renderer->material()->IsKeywordEnabled("HOT"));
    EXPECT_EQ(renderer->material()->renderQueue(), 3000);
    EXPECT_EQ(shared->GetFloat("_Power"), 2);
}

TEST(CameraTest, ScreenPointsAndRaysAgreeInBothProjections) {
    const Ref<Camera> camera = SceneObject::Create()->AddComponent<Camera>();
    camera->transform()->setPosition({3, 10, -10});
    camera->transform()->LookAt({3, 0, 0});
    const Vector3 point(5, 0, 1);
    for (const bool orthographic : {false, true}) {
        camera->orthographic = orthographic;
        const Vector3 onScreen = camera->WorldToScreenPoint(point);
        // The camera looks down at (3, 0, 0); the point lies 2 to the right and 1 further away, so
        // it appears right of and above the centre of the screen, 640 by 360.
        EXPECT_GT(onScreen.x, 640);
        EXPECT_GT(onScreen.y, 360);
        EXPECT_LT(Vector3::Distance(camera->ScreenToWorldPoint(onScreen), point), 1e-3);
        const Ray ray = camera->ScreenPointToRay(onScreen);
        // Walking the distance from the ray's origin arrives at the point only if the ray passes
        // through it and its direction has length one.
        EXPECT_LT(Vector3::Distance(ray.GetPoint(Vector3::Distance(ray.origin, point)), point), 1e-3);
    }
}

TEST(MeshTest, AMeshRebuiltEachFrameGrowsByDoubling) {
    const Ref<Mesh> mesh = New<Mesh>();
    mesh->setVertices(std::vector<Vector3>(100));
    mesh->setVertices(std::vector<Vector3>(101));
    // Built before the count is read, so that its own memory is not counted.
    const std::vector<Vector3> larger(190);
    const int64_t before = Testing::AllocationCount();
    // Outgrowing 100 by doubling makes room for 200, which holds 190; room for just 101 would have
    // to grow again.
    mesh->setVertices(larger);
    EXPECT_EQ(Testing::AllocationCount(), before) << "a frame a little larger than the last needs no new memory";
    EXPECT_EQ(mesh->vertexCount(), 190);
    // The mesh is given its own vertices, which must survive being both source and target.
    mesh->setVertices(mesh->vertices());
    EXPECT_EQ(mesh->vertexCount(), 190);
}

TEST(RenderTextureTest, ALoanEndsWhenTheTemporaryIsHandedBackOrFreed) {
    struct Case {
        const char* ending;
        std::function<void(Ref<RenderTexture>&)> end;
        int stillOnLoan;
    };
    const Case cases[] = {
        {"kept", [](Ref<RenderTexture>&) {}, 1},
        {"handed back", [](Ref<RenderTexture>& texture) { RenderTexture::ReleaseTemporary(texture); }, 0},
        {"handed back twice",
         [](Ref<RenderTexture>& texture) {
             RenderTexture::ReleaseTemporary(texture);
             RenderTexture::ReleaseTemporary(texture);
         },
         0},
        {"dropped", [](Ref<RenderTexture>& texture) { texture = nullptr; }, 0},
        {"storage freed, then dropped",
         [](Ref<RenderTexture>& texture) {
             texture->Release();
             texture = nullptr;
         },
         0},
        {"destroyed", [](Ref<RenderTexture>& texture) { DestroyImmediate(texture); }, 0},
    };
    for (const Case& c : cases) {
        // Read anew for each case, so loans made elsewhere do not matter.
        const int before = RenderTexture::temporariesOnLoan();
        Ref<RenderTexture> texture = RenderTexture::GetTemporary(8, 8);
        c.end(texture);
        EXPECT_EQ(RenderTexture::temporariesOnLoan(), before + c.stillOnLoan) << c.ending;
        // Ends the loan of the case that kept its texture; a dropped one is null here.
        if (texture)
            RenderTexture::ReleaseTemporary(texture);
    }
}

} // namespace
} // namespace Vesk
