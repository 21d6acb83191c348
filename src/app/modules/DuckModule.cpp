/*
 * Starts the touch manager, pool and factory, keeps references to the first two for its tick, and
 * lets go of both on teardown.
 */
#include "app/modules/DuckModule.h"

#include "battle/actors/CatMgr.h"
#include "battle/appearance/MatUtil.h"
#include "core/game/TimeHelper.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "ui/input/EasyDuck.h"
#include "world/pool/DuckLoadMgr.h"

namespace Vesk {

void DuckModule::Init() {
    easy_instance = EasyDuck::Instance();
    DuckLoadMgr::Init();
    MatUtil::lineGridMesh = UltraRuntimeUtilities::GenLineGridMeshFrame;
    CatMgr::Init();
    load_instance = DuckLoadMgr::Instance();
}

void DuckModule::Update() {
    easy_instance->Update();
    load_instance->Update(TimeHelper::curRealDeltaTime());
}

void DuckModule::Destroy() {
    if (const Ref<CatMgr>& factory = CatMgr::Instance())
        factory->Destroy();
    // The member is emptied before the pool's Destroy runs, so a second call finds null and skips
    // the pool.
    if (const Ref<DuckLoadMgr> pool = std::exchange(load_instance, nullptr))
        pool->Destroy();
    easy_instance = nullptr;
}

} // namespace Vesk
