#include "app/modules/DuckModule.h"

#include "ui/input/EasyDuck.h"

namespace Vesk {

void DuckModule::Update() {
    EasyDuck::Instance()->Update();
}

} // namespace Vesk
