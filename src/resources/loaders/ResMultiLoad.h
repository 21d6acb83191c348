#pragma once

#include "resources/loaders/BasicResLoad.h"

namespace Vesk {

/// Gets a bundle for each path, in their order; none where the load failed.
using SimMultiLoadFinished = Delegate<void(const std::vector<Ref<EngineObject>>& assets)>;

/// Loads several bundles past the queues and the cache. The receiver owns them, and the paths are used as they are.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResMultiLoad : public Object {
public:
    /// Does nothing without paths.
    void BeginLoad();

protected:
    /// `simOnSingleLoaded` gets each bundle with its path as it arrives.
    ResMultiLoad(std::vector<std::string> resPaths, SimMultiLoadFinished simOnMultiLoaded,
                 SimLoadWithParamFinished simOnSingleLoaded, bool isSequential);

private:
    void Start(size_t index);
    void OnLoaded(size_t index, const Ref<EngineObject>& asset);

    std::vector<std::string> _resPaths;
    SimMultiLoadFinished _simMultiLoadFinished;
    SimLoadWithParamFinished _simSingleLoadFinished;
    bool _isSequential;
    std::vector<Ref<EngineObject>> _assets;
    size_t _curLoadNum = 0;
};

/// One after another.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResMultiLoadSeq final : public ResMultiLoad {
public:
    ResMultiLoadSeq(std::vector<std::string> resPaths, SimMultiLoadFinished simOnMultiLoaded,
                    SimLoadWithParamFinished simOnSingleLoaded = {})
        : ResMultiLoad(std::move(resPaths), std::move(simOnMultiLoaded), std::move(simOnSingleLoaded), true) {}
};

/// All at once.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResMultiLoadCon final : public ResMultiLoad {
public:
    ResMultiLoadCon(std::vector<std::string> resPaths, SimMultiLoadFinished simOnMultiLoaded,
                    SimLoadWithParamFinished simOnSingleLoaded = {})
        : ResMultiLoad(std::move(resPaths), std::move(simOnMultiLoaded), std::move(simOnSingleLoaded), false) {}
};

} // namespace Vesk
