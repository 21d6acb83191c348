/*
 * Ends an asset once: `OnDestroy` runs guarded, and a nested call returns early.
 */
#include "platform/scene/Asset.h"

#include "platform/object/Console.h"

namespace Vesk {

void Asset::DestroyNow() {
    if (std::exchange(_isDestroying, true))
        return;
    Guarded([this] { OnDestroy(); });
    Bury();
}

} // namespace Vesk
