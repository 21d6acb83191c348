#pragma once

#include "app/modules/CAppModule.h"

namespace Vesk {

/// The actor module: it runs the touch manager and the instance pool that actors and their input need.
class SCRIPT_CLASS("Vesk") DuckModule final : public CAppModule {
public:
    /// The touch manager, then the pool.
    NO_SCRIPT void Init() override;
    /// Ticks the touch manager, then the pool with the unscaled frame time.
    NO_SCRIPT void Update() override;
    NO_SCRIPT void Destroy() override;
};

} // namespace Vesk
