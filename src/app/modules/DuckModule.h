#pragma once

#include "app/modules/CAppModule.h"

namespace Vesk {

/// The actor module: it runs the services that actors and their input need.
class SCRIPT_CLASS("Vesk") DuckModule final : public CAppModule {
public:
    NO_SCRIPT void Update() override;
};

} // namespace Vesk
