/*
 * Takes CatModule through Init and Destroy in a bare scene. The test supplies the keepme root and
 * the DuckLoadMgr pool itself, both before Init, then makes an actor and a line grid while the
 * module is up.
 */
#include "app/modules/CatModule.h"

#include "battle/actors/Cat.h"
#include "battle/actors/CatMgr.h"
#include "battle/appearance/MatUtil.h"
#include "core/game/UMainData.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "world/pool/DuckLoadMgr.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

TEST(CatModuleTest, MakesTheFactoryUnderKeepmeAndTearsItDown) {
    UMainData::setKeepme(SceneObject::Create("keepme"));
    DuckLoadMgr::Init();
    const auto module = New<CatModule>();
    module->Init();
    // This reference keeps the factory readable after Destroy, when its pool must be gone.
    const Ref<CatMgr> factory = CatMgr::Instance();
    ASSERT_TRUE(factory);
    EXPECT_TRUE(factory->catPool()->parent() == UMainData::keepme_tr());
    const Ref<SceneObject> actor = factory->GenCat(1)->sceneObject();
    const Ref<SceneObject> grid = SceneObject::Create("grid");
    grid->AddComponent<MeshFilter>();
    grid->AddComponent<MeshRenderer>();
    const Ref<SceneObject> drawn =
        MatUtil::DrawMatLineGrid({{0, 0, 0}, {2, 0, 0}}, 1, New<MaterialPropertyBlock>(), grid);
    // Two points give 8 vertices, four a point.
    EXPECT_EQ(drawn->GetComponent<MeshFilter>()->sharedMesh->vertexCount(), 8);
    module->Destroy();
    EXPECT_FALSE(actor);
    EXPECT_FALSE(factory->catPool());
}

} // namespace
} // namespace Vesk
