#pragma once

#include "resources/items/ResItem.h"

namespace Vesk {

/// The upgrades of bare bundles to a richer content that are queued or running. Each holds a reference on its item.
class ResUpRICTLoadHelper final : public Object {
public:
    static const Ref<ResUpRICTLoadHelper>& Instance() { return SharedInstance<ResUpRICTLoadHelper>(); }

    /// Does nothing for a path that is recorded already.
    void AddUpRICTLoadTask(const std::string& resPath, const Ref<ResItem>& curRI);
    void EndUpRICTLoadTask(const std::string& resPath);
    /// For an upgrade whose every request was withdrawn before a slot began it.
    void DropUpRICTLoadTask(const std::string& resPath);

    /// None for a path that is not recorded.
    Ref<ResItem> GetUpRICTResItem(const std::string& resPath) const;
    /// Whether a slot works on it.
    bool GetUpRICTLoadTaskLoadState(const std::string& resPath) const;
    /// Gives false for a path that is not recorded.
    bool SetUpRICTLoadTaskLoadState(const std::string& resPath, bool lState);

private:
    struct UpRICTLoadInfo {
        Ref<ResItem> resItem;
        bool loadingState = false;
    };

    std::unordered_map<std::string, UpRICTLoadInfo> _upRICTLoadData;
};

} // namespace Vesk
