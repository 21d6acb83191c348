/*
 * Loads a list of paths and gathers the results by path index. `BeginLoad` resets the counters and
 * calls `Start`, the loader answers the subclass's callback, and that finds the index and passes
 * it to `OnLoaded`. The sequential form starts the next path from there; the concurrent one has
 * started them all and just counts.
 */
#include "resources/loaders/ResMultiLoad.h"

#include "core/logging/ZLogger.h"
#include "platform/assets/Bundle.h"
#include "resources/loaders/ResLoadConfig.h"

namespace Vesk {

// The sizes are read from the member, as the argument has been moved from by then, so `_resPaths`
// must stay declared before `_assets` and `_isReported`.
ResMultiLoad::ResMultiLoad(std::vector<std::string> resPaths, SimMultiLoadFinished simOnMultiLoaded,
                           SimLoadWithParamFinished simOnSingleLoaded, bool isSequential)
    : _resPaths(std::move(resPaths)), _simMultiLoadFinished(std::move(simOnMultiLoaded)),
      _simSingleLoadFinished(std::move(simOnSingleLoaded)), _isSequential(isSequential), _assets(_resPaths.size()),
      _isReported(_resPaths.size()) {
    ZLogger::Assert(!_resPaths.empty());
}

void ResMultiLoad::BeginLoad() {
    if (_isLoading)
        return ZLogger::Error(
            "[ResMultiLoad] BeginLoad of {0} paths from {1} came while they still load, and is ignored",
            _resPaths.size(), _resPaths.front());
    // A callback may drop the last outside reference while this function still runs.
    const Ref self(this);
    _isLoading = !_resPaths.empty();
    _curLoadNum = 0;
    _isReported.assign(_resPaths.size(), false);
    // Whoever waits for the list is answered also when there is nothing to load.
    if (_resPaths.empty() && _simMultiLoadFinished)
        _simMultiLoadFinished(_assets);
    for (size_t i = 0; i < _resPaths.size() && (i == 0 || !_isSequential); ++i)
        Start(i);
}

void ResMultiLoad::OnLoaded(size_t index, const Ref<EngineObject>& asset) {
    ZLogger::Assert(!_isReported[index], "[ResMultiLoad] {0} has reported already", _resPaths[index]);
    if (_isReported[index])
        return;
    _isReported[index] = true;
    // A bundle that nobody is told of would stay open for good.
    if (const Ref<Bundle> bundle = As<Bundle>(asset); bundle && !_simMultiLoadFinished && !_simSingleLoadFinished)
        bundle->Unload(true);
    else
        _assets[index] = asset;
    if (_simSingleLoadFinished)
        Guarded([&] { _simSingleLoadFinished(asset, _resPaths[index]); });

    // `_curLoadNum` counts answers. In a sequence of three paths, the first answer makes it 1 and
    // starts index 1, and the third makes it 3 and ends the list. A failed load counts too, with a
    // null entry.
    if (++_curLoadNum < _resPaths.size()) {
        if (_isSequential)
            Start(_curLoadNum);
    } else {
        // The final callback may start the paths again.
        _isLoading = false;
        if (_simMultiLoadFinished)
            _simMultiLoadFinished(_assets);
    }
}

void ResMultiLoadSeq::OnSeqLoad(Ref<EngineObject> asset) {
    ZLogger::Assert(_curLoadNum < _resPaths.size(), "[ResMultiLoadSeq] every path has been loaded");
    // The answer carries no index, but one load runs at a time, so the count of answers is the
    // index.
    if (_curLoadNum < _resPaths.size())
        OnLoaded(_curLoadNum, asset);
}

void ResMultiLoadSeq::Start(size_t index) {
    ResLoadConfig::GetResLoad()->BeginLoad(_resPaths[index], {this, &ResMultiLoadSeq::OnSeqLoad});
}

void ResMultiLoadCon::OnConLoad(Ref<EngineObject> asset, Any param) {
    const auto index = param.TryGet<int64_t>();
    // With three paths, 0 to 2 pass; -1, 3 or a param of another type is dropped.
    const bool isKnown = index && *index >= 0 && *index < std::ssize(_resPaths);
    ZLogger::Assert(isKnown, "[ResMultiLoadCon] {0} is no index of a path", param);
    if (isKnown)
        OnLoaded(static_cast<size_t>(*index), asset);
}

void ResMultiLoadCon::Start(size_t index) {
    ResLoadConfig::GetResLoad()->BeginLoad(_resPaths[index], {this, &ResMultiLoadCon::OnConLoad},
                                           Any(static_cast<int64_t>(index)));
}

} // namespace Vesk
