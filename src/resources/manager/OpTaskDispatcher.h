#pragma once

#include "resources/manager/LoadTaskBatch.h"

#include <unordered_set>

namespace Vesk {

class ResCachePool;
class ResDepender;
class ResVarianter;

/// The front stage of a request: serves it from the cache, or queues it as soon as its dependencies have been loaded.
/// A dependency that fails takes down every load that waits for it.
class OpTaskDispatcher {
public:
    OpTaskDispatcher(const ResVarianter& varianter, const ResDepender& depender, LoadTaskBatch& batch,
                     ResCachePool& pool);

    /// A cache hit calls back before this returns.
    void AddTask(const Ref<LoadParam>& loadParam);

    /// Gives the number of requests withdrawn. A load with dependencies goes on, and still fills the cache.
    int CancelTask(const std::string& resPath, const LoadFinished& onLoaded);
    int CancelWaitTask(const std::string& resPath, const LoadFinished& onLoaded);

private:
    /// The wait of one load for its dependencies.
    struct DependLoadedData {
        /// Queued once they are all there.
        Ref<LoadParam> upResLoadParam;
        size_t dependResCount = 0;
        /// Those that have arrived, each with one reference.
        std::vector<Ref<ResItem>> dependResItems;
        bool hasFailed = false;
    };
    using Waiter = std::shared_ptr<DependLoadedData>;

    /// A running load that has dependencies, or is one.
    struct DependTypeLoadData {
        std::string resPath;
        /// The loads that wait for this one.
        std::vector<Waiter> upDatas;
        /// Its own wait; null without dependencies.
        Waiter dnData;
        /// The callers that have not been answered yet.
        ArrivedRequests requestLoadParams;
    };

    void OpCacheResItemTask(const Ref<LoadParam>& loadParam, const Ref<ResItem>& resItem);
    void CheckDepend(const Ref<LoadParam>& loadParam, const Waiter& upData);
    DependTypeLoadData& Join(const Ref<LoadParam>& loadParam, const Waiter& upData);
    /// Joins the request to a load of its path, or queues it, or gives the wait for its dependencies to request.
    std::optional<std::pair<Waiter, std::vector<std::string>>> Enter(const Ref<LoadParam>& loadParam,
                                                                     const Waiter& upData);
    void RequestDependencies(const Waiter& waiter, const std::vector<std::string>& dependencies);

    /// The callback of the dispatcher's own requests, whose caller object is their path.
    void OnDependTypeResLoaded(const LoadResult& result);
    void Succeed(DependTypeLoadData& load, const Ref<ResItem>& item);
    void Fail(DependTypeLoadData& load);
    void FillSlot(DependLoadedData& waiter, const Ref<ResItem>& dependency);
    void FailWaiter(DependLoadedData& waiter);

    const ResVarianter& _resVarianter;
    const ResDepender& _resDepender;
    LoadTaskBatch& _loadTaskBatch;
    ResCachePool& _cachePool;
    const LoadFinished _onDependTypeResLoaded{this, &OpTaskDispatcher::OnDependTypeResLoaded};

    std::unordered_map<std::string, DependTypeLoadData> _dependLoadDatas;
    /// The loads that have ended and whose callers are being answered, innermost last.
    std::vector<DependTypeLoadData*> _answering;
    /// The paths whose dependencies are being requested. To meet one of them again is to have found a cycle.
    std::unordered_multiset<std::string> _expanding;
};

} // namespace Vesk
