#pragma once

#include "app/modules/CAppModule.h"

namespace Vesk {

class DuckLoadMgr;
class EasyDuck;

/// The actor module: it runs the touch manager and the instance pool, and holds the actor factory, which is made after
/// the pool and torn down before it, since actors give their objects back to the pool.
class SCRIPT_CLASS("Vesk") DuckModule final : public CAppModule {
public:
    /// The touch manager, the pool, then the factory. It also gives the actors' material effects the pipeline's mesh
    /// builder.
    NO_SCRIPT void Init() override;
    /// Ticks the touch manager, then the pool with the unscaled frame time.
    NO_SCRIPT void Update() override;
    /// The factory, then the pool.
    NO_SCRIPT void Destroy() override;

    Ref<EasyDuck> easy_instance;
    Ref<DuckLoadMgr> load_instance;
};

} // namespace Vesk
