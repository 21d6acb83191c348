#pragma once

#include "resources/loaders/BasicResLoad.h"

namespace Vesk {

/// Makes the loaders. A type that has none is logged, and gives none.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResLoadConfig {
public:
    static Ref<BasicResLoad> GetResLoad(BaseResLoadType brtype = BaseResLoadType::BRLT_ABCacheLoad);
    /// The one shared loader of that type.
    static Ref<BasicResLoad> GetGlobalResLoad(BaseResLoadType brtype = BaseResLoadType::BRLT_ABCacheLoad);
};

} // namespace Vesk
