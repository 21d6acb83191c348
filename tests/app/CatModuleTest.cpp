#include "app/modules/CatModule.h"

#include "battle/actors/Cat.h"
#include "battle/actors/CatMgr.h"
#include "core/game/UMainData.h"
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
    const Ref<CatMgr> factory = CatMgr::Instance();
    ASSERT_TRUE(factory);
    EXPECT_TRUE(factory->catPool()->parent() == UMainData::keepme_tr());
    const Ref<SceneObject> actor = factory->GenCat(1)->sceneObject();
    module->Destroy();
    EXPECT_FALSE(actor);
    EXPECT_FALSE(factory->catPool());
}

} // namespace
} // namespace Vesk
