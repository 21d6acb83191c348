#pragma once

#include "resources/loaders/BasicResLoad.h"
#include "resources/manager/LoadTaskBatch.h"

namespace Vesk {

class ResCachePool;

/// The back stage of a request: a few slots, each of which loads one path, makes its item and answers its requests.
class DoTaskDispatcher {
public:
    static constexpr int BRLOADER_DEFAULT_COUNT = 3;

    DoTaskDispatcher(LoadTaskBatch& batch, ResCachePool& pool) : _loadTaskBatch(batch), _cachePool(pool) {}

    /// Starts at most one task.
    void Update();
    /// At least 1. Slots that are busy go when they have finished.
    void SetLoaderCount(int c);
    /// Withdraws requests that await their turn in a completion, and gives their number.
    int CancelTask(const std::string& resPath, const LoadFinished& onLoaded);

private:
    /// Lets a test reach the slots in states that no load makes, to see the dispatcher's own checks.
    friend struct DispatchProbe;

    struct BasicResLoader {
        /// Used again while the tasks want the same kind.
        Ref<BasicResLoad> resLoad;
        bool isInLoad = false;
        /// None while idle: a path may be empty.
        std::optional<std::string> inLoadResPath;
    };

    /// The requests of a finished path that have not been called yet.
    struct Completion {
        std::string resPath;
        std::deque<Ref<LoadParam>> reqs;
    };

    BasicResLoader* GetIdleBasicRes();
    void FreeSlot(const ResSetParam& rsParam);
    void FitLoaderCount();

    void StartUpgrade(const LoadParam& request);
    void StartLoad(BasicResLoader& slot, const Ref<LoadParam>& request);
    void OnLoaded(Ref<EngineObject> asset, Any param);
    void OnResSetted(ResSetParam rsParam);
    void TaskOnLoaded(const ResSetParam& rsParam);
    void AnswerAll(const std::string& resPath, const LoadTaskBatch::Requests& reqs, const Ref<ResItem>& item);

    LoadTaskBatch& _loadTaskBatch;
    ResCachePool& _cachePool;
    std::vector<BasicResLoader> _brLoaders = std::vector<BasicResLoader>(BRLOADER_DEFAULT_COUNT);
    size_t _setBRLoaderCount = BRLOADER_DEFAULT_COUNT;
    /// Innermost last: a callback that calls `Update` can start another.
    std::vector<Completion*> _completions;
};

} // namespace Vesk
