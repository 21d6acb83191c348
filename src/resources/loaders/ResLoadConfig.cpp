/*
 * Turns a loader type into a loader: one function makes a fresh object per call, the other keeps
 * one per type in a static map.
 */
#include "resources/loaders/ResLoadConfig.h"

#include "core/logging/ZLogger.h"
#include "resources/loaders/BundleLoads.h"

namespace Vesk {

Ref<BasicResLoad> ResLoadConfig::GetResLoad(BaseResLoadType brtype) {
    switch (brtype) {
    case BaseResLoadType::BRLT_ResourceLoad:
        return New<ResourceResLoad>();
    case BaseResLoadType::BRLT_ABLoad:
        return New<ABResLoad>();
    case BaseResLoadType::BRLT_ABCacheLoad:
        return New<ABResCacheLoad>();
    default:
        ZLogger::Error("not correct ResLoadType");
        return nullptr;
    }
}

Ref<BasicResLoad> ResLoadConfig::GetGlobalResLoad(BaseResLoadType brtype) {
    static std::unordered_map<BaseResLoadType, Ref<BasicResLoad>> shared;
    Ref<BasicResLoad>& loader = shared[brtype];
    // A type without a loader leaves a null entry, so the next call tries it, and logs it, again.
    if (!loader)
        loader = GetResLoad(brtype);
    return loader;
}

} // namespace Vesk
