#include "render/passes/GrabDrawer.h"

namespace Vesk {

void GrabDrawer::OnEnable() {
    _grabRenderer = GetComponent<Renderer>();
    // An object without a renderer has nothing to hide, and no material to hand out.
    if (!_grabRenderer) {
        _grabMaterial = nullptr;
        return;
    }
    _grabRenderer->setEnabled(false);
    _grabMaterial = _grabRenderer->sharedMaterial();
}

} // namespace Vesk
