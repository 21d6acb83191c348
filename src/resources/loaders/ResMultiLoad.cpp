#include "resources/loaders/ResMultiLoad.h"

#include "core/logging/ZLogger.h"
#include "resources/loaders/ResLoadConfig.h"

namespace Vesk {

ResMultiLoad::ResMultiLoad(std::vector<std::string> resPaths, SimMultiLoadFinished simOnMultiLoaded,
                           SimLoadWithParamFinished simOnSingleLoaded, bool isSequential)
    : _resPaths(std::move(resPaths)), _simMultiLoadFinished(std::move(simOnMultiLoaded)),
      _simSingleLoadFinished(std::move(simOnSingleLoaded)), _isSequential(isSequential), _assets(_resPaths.size()) {
    ZLogger::Assert(!_resPaths.empty());
}

void ResMultiLoad::BeginLoad() {
    _curLoadNum = 0;
    for (size_t i = 0; i < _resPaths.size() && (i == 0 || !_isSequential); ++i)
        Start(i);
}

void ResMultiLoad::Start(size_t index) {
    ResLoadConfig::GetResLoad()->BeginLoad(
        _resPaths[index], [self = Ref(this), index](Ref<EngineObject> asset) { self->OnLoaded(index, asset); });
}

void ResMultiLoad::OnLoaded(size_t index, const Ref<EngineObject>& asset) {
    _assets[index] = asset;
    if (_simSingleLoadFinished)
        Guarded([&] { _simSingleLoadFinished(asset, _resPaths[index]); });

    if (++_curLoadNum < _resPaths.size()) {
        if (_isSequential)
            Start(_curLoadNum);
    } else if (_simMultiLoadFinished) {
        _simMultiLoadFinished(_assets);
    }
}

} // namespace Vesk
