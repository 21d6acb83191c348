#pragma once

#include "resources/handles/LoadGoItem.h"

namespace Vesk {

/// The handle of a UI template: it loads at high priority, can be started late, and drops the template from the cache
/// as soon as the last user is gone.
class SCRIPT_CLASS("Brenn.BrennEngine.Utils") LoadUIItem final : public LoadGoItem {
public:
    CONSTRUCTOR static Ref<LoadUIItem> Create(std::string path, Success successCallback, Action failCallBack,
                                              Action disposeCallback, bool instanceGO, bool autoStartLoad);

    /// Gives false while a load is running, and after `Dispose`.
    bool PreparedAndStartLoad();

    /// Does not cancel: a running load is disposed of when it arrives, or reports its failure instead.
    void Dispose() override;

private:
    LoadUIItem(std::string path, Success success, Action fail, Action dispose, bool instanceGO)
        : LoadGoItem(path, success, fail, instanceGO), _dispose(std::move(dispose)) {}

    void StartLoad() override { Request(LoadParam::UINormalLoadParam); }
    void OnLoadedSuccess() override;
    void OnLoadedFail() override;
    void OnLoadedDispose();

    bool _isDispose = false;
    Action _dispose;
};

} // namespace Vesk
