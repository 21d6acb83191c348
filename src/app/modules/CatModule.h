#pragma once

#include "app/modules/CAppModule.h"

namespace Vesk {

/// The actor factory's part of the actor module. It comes after the instance pool, so that the factory is made after
/// the pool and torn down before it. It also gives the actors' material effects the pipeline's mesh builder.
class SCRIPT_CLASS("Vesk") CatModule final : public CAppModule {
public:
    NO_SCRIPT void Init() override;
    NO_SCRIPT void Destroy() override;
};

} // namespace Vesk
