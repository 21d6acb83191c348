/*
 * Gives the material helper its mesh builder before the actor factory starts, and destroys the
 * factory only if there is one.
 */
#include "app/modules/CatModule.h"

#include "battle/actors/CatMgr.h"
#include "battle/appearance/MatUtil.h"
#include "render/core/UltraRuntimeUtilities.h"

namespace Vesk {

void CatModule::Init() {
    MatUtil::lineGridMesh = UltraRuntimeUtilities::GenLineGridMeshFrame;
    CatMgr::Init();
}

void CatModule::Destroy() {
    if (const Ref<CatMgr>& factory = CatMgr::Instance())
        factory->Destroy();
}

} // namespace Vesk
