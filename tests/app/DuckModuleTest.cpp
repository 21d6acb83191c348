/*
 * Takes DuckModule from Init through one Update to Destroy, with only the keepme root set up
 * beforehand. Init has to bring up the pool manager as well as the cat factory, so the test never
 * calls DuckLoadMgr::Init. An actor is still live when Destroy runs, which makes the order of the
 * teardown matter.
 */
#include "app/modules/DuckModule.h"

#include "battle/actors/Cat.h"
#include "battle/actors/CatMgr.h"
#include "battle/appearance/MatUtil.h"
#include "core/game/UMainData.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "ui/input/EasyDuck.h"
#include "world/pool/DuckLoadMgr.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

TEST(DuckModuleTest, MakesThePoolAndTheFactoryUnderKeepmeAndTearsTheFactoryDownFirst) {
    UMainData::setKeepme(SceneObject::Create("keepme"));
    const auto module = New<DuckModule>();
    module->Init();
    EXPECT_TRUE(module->easy_instance == EasyDuck::Instance());
    ASSERT_TRUE(module->load_instance);
    EXPECT_TRUE(module->load_instance == DuckLoadMgr::Instance());
    const Ref<CatMgr> factory = CatMgr::Instance();
    ASSERT_TRUE(factory);
    EXPECT_TRUE(factory->catPool()->parent() == UMainData::keepme_tr());
    // Held as an object reference, which tests false once the teardown has destroyed the object.
    const Ref<SceneObject> actor = factory->GenCat(1)->sceneObject();
    const Ref<SceneObject> grid = SceneObject::Create("grid");
    grid->AddComponent<MeshFilter>();
    grid->AddComponent<MeshRenderer>();
    const Ref<SceneObject> drawn =
        MatUtil::DrawMatLineGrid({{0, 0, 0}, {2, 0, 0}}, 1, New<MaterialPropertyBlock>(), grid);
    // Two points at four vertices each.
    EXPECT_EQ(drawn->GetComponent<MeshFilter>()->sharedMesh->vertexCount(), 8);
    module->Update();
    // The live actor gives its object back to the pool as the factory goes, so the pool must still be there.
    module->Destroy();
    EXPECT_FALSE(actor);
    EXPECT_FALSE(factory->catPool());
    EXPECT_FALSE(module->load_instance);
}

} // namespace
} // namespace Vesk
