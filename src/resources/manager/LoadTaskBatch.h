#pragma once

#include "resources/items/LoadParam.h"

#include <deque>
#include <list>

namespace Vesk {

/// The requests of one path in the order of their arrival, found by the object of the callback that each came with: a
/// path may have thousands, each withdrawn by itself. One whose callback a script has changed since is still found, by
/// a walk of them all.
class ArrivedRequests {
public:
    ArrivedRequests() = default;
    /// A copy would find its requests in the original.
    ArrivedRequests(const ArrivedRequests&) = delete;
    ArrivedRequests& operator=(const ArrivedRequests&) = delete;
    ArrivedRequests(ArrivedRequests&&) = default;
    ArrivedRequests& operator=(ArrivedRequests&&) = default;

    void Add(const Ref<LoadParam>& request);
    size_t Count(const LoadFinished& onLoaded) const;
    /// Gives the number withdrawn.
    size_t Withdraw(const LoadFinished& onLoaded);

    size_t size() const { return _inOrder.size(); }
    bool empty() const { return _inOrder.empty(); }
    const Ref<LoadParam>& front() const { return _inOrder.front().request; }
    Ref<LoadParam> TakeFirst();
    std::vector<Ref<LoadParam>> TakeAll();
    template <class F>
    bool AnyOf(F test) const {
        return std::ranges::any_of(_inOrder, [&](const Arrival& arrival) { return test(arrival.request); });
    }

private:
    struct Arrival {
        const Object* holder;
        Ref<LoadParam> request;
    };
    using Position = std::list<Arrival>::iterator;

    void Erase(Position position);

    std::list<Arrival> _inOrder;
    std::unordered_multimap<const Object*, Position> _byHolder;
};

/// The three queues by priority. All requests for one path merge into one task, which keeps the priority and the loader
/// of the first.
class LoadTaskBatch {
public:
    using Requests = std::vector<Ref<LoadParam>>;

    struct TaskInfo {
        /// A copy of the first request, which its caller can no longer change.
        Ref<LoadParam> loadParam;
        bool isUpRICTypeLoad = false;
    };

    struct TaskSetInfo {
        bool isNeedCache = false;
        /// In the order of their arrival.
        Requests reqs;
    };

    void PushTask(const Ref<LoadParam>& loadParam, bool isUpRICType);
    /// The next task to start. Requests go on merging into it until `PopTaskSetState`.
    std::optional<TaskInfo> PopTask();
    std::optional<TaskSetInfo> PopTaskSetState(const std::string& resPath);

    /// The richest content that the path's requests want.
    RIContentType GetCurUpestRICType(const std::string& resPath) const;
    bool HasRequest(const std::string& resPath, const LoadFinished& onLoaded) const;

    /// Withdraws the requests with this callback, and gives their number. A task that has started goes on.
    int CancelTask(const std::string& resPath, const LoadFinished& onLoaded);
    /// Withdraws a task that has not started and has no other callback. Gives 1 if it did, else 0.
    int CancelWaitTask(const std::string& resPath, const LoadFinished& onLoaded);

private:
    /// Lets a test put in a task that no request could make.
    friend struct DispatchProbe;

    struct TaskState {
        TaskInfo info;
        bool isNeedLoad = true;
        bool isPopTask = false;
    };

    struct TaskSetState {
        bool isNeedCache = false;
        ArrivedRequests reqs;
        std::shared_ptr<TaskState> pTS;
        RIContentType curUpestRICType;
    };

    static void Merge(TaskSetState& set, const Ref<LoadParam>& loadParam);
    void Withdraw(const std::string& resPath, TaskSetState& set);
    /// For a withdrawn task that still waits in its queue.
    void ForgetWithdrawn(TaskState& task);

    std::array<std::deque<std::shared_ptr<TaskState>>, static_cast<size_t>(LoadPriority::TotalNum)> _taskFlow;
    /// How many of each queue's tasks were withdrawn.
    std::array<size_t, static_cast<size_t>(LoadPriority::TotalNum)> _withdrawnCounts{};
    std::unordered_map<std::string, TaskSetState> _taskSets;
};

} // namespace Vesk
