#include "app/modules/DuckModule.h"

#include "platform/device/Time.h"
#include "ui/input/EasyDuck.h"
#include "world/pool/DuckLoadMgr.h"

namespace Vesk {

void DuckModule::Init() {
    EasyDuck::Instance();
    DuckLoadMgr::Init();
}

void DuckModule::Update() {
    EasyDuck::Instance()->Update();
    DuckLoadMgr::Instance()->Update(Time::unscaledDeltaTime());
}

void DuckModule::Destroy() {
    if (const Ref<DuckLoadMgr>& pool = DuckLoadMgr::Instance())
        pool->Destroy();
}

} // namespace Vesk
