#include "app/modules/CatModule.h"

#include "battle/actors/CatMgr.h"

namespace Vesk {

void CatModule::Init() {
    CatMgr::Init();
}

void CatModule::Destroy() {
    if (const Ref<CatMgr>& factory = CatMgr::Instance())
        factory->Destroy();
}

} // namespace Vesk
