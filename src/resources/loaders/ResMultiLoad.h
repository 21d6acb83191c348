#pragma once

#include "resources/loaders/BasicResLoad.h"

namespace Vesk {

/// Gets a bundle for each path, in their order; none where the load failed.
using SimMultiLoadFinished = Delegate<void(const std::vector<Ref<EngineObject>>& assets)>;

/// Loads several bundles past the queues and the cache. The receiver owns them, and the paths are used as they are.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResMultiLoad : public Object {
public:
    /// Without paths, reports the empty list at once. While its loads run, a new start is refused: their answers would
    /// be taken for those of the new one.
    void BeginLoad();

protected:
    /// `simOnSingleLoaded` gets each bundle with its path as it arrives.
    ResMultiLoad(std::vector<std::string> resPaths, SimMultiLoadFinished simOnMultiLoaded,
                 SimLoadWithParamFinished simOnSingleLoaded, bool isSequential);

    /// Starts the load of one path, which reports through `OnLoaded`.
    virtual void Start(size_t index) = 0;
    /// Keeps the bundle of that path and reports it; after the last path, reports them all. A path that has reported
    /// already is not counted again.
    void OnLoaded(size_t index, const Ref<EngineObject>& asset);

    std::vector<std::string> _resPaths;
    size_t _curLoadNum = 0;

private:
    SimMultiLoadFinished _simMultiLoadFinished;
    SimLoadWithParamFinished _simSingleLoadFinished;
    bool _isSequential;
    std::vector<Ref<EngineObject>> _assets;
    std::vector<bool> _isReported;
    bool _isLoading = false;
};

/// One after another.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResMultiLoadSeq final : public ResMultiLoad {
public:
    ResMultiLoadSeq(std::vector<std::string> resPaths, SimMultiLoadFinished simOnMultiLoaded,
                    SimLoadWithParamFinished simOnSingleLoaded = {})
        : ResMultiLoad(std::move(resPaths), std::move(simOnMultiLoaded), std::move(simOnSingleLoaded), true) {}

    /// The loader's callback: the bundle of the path whose turn it is.
    void OnSeqLoad(Ref<EngineObject> asset);

private:
    void Start(size_t index) override;
};

/// All at once.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResMultiLoadCon final : public ResMultiLoad {
public:
    ResMultiLoadCon(std::vector<std::string> resPaths, SimMultiLoadFinished simOnMultiLoaded,
                    SimLoadWithParamFinished simOnSingleLoaded = {})
        : ResMultiLoad(std::move(resPaths), std::move(simOnMultiLoaded), std::move(simOnSingleLoaded), false) {}

    /// The loaders' callback: `param` is the index of the path.
    void OnConLoad(Ref<EngineObject> asset, Any param);

private:
    void Start(size_t index) override;
};

} // namespace Vesk
