/*
 * Gathers the requests for each path into one set with one task, so that a path is loaded once for
 * all who ask. The task waits in the queue of its priority and is shared by queue and set, so a
 * flag changed through one is seen by the other. `PopTask` hands the task out while the set stays
 * open to further requests; `PopTaskSetState` closes it when the load is done. Withdrawing the
 * last request of a waiting task removes its set at once, and its queue entry later.
 */
#include "resources/manager/LoadTaskBatch.h"

#include "core/logging/ZLogger.h"
#include "platform/object/TakeFirst.h"
#include "resources/manager/ResUpRICTLoadHelper.h"

namespace Vesk {

void LoadTaskBatch::PushTask(const Ref<LoadParam>& loadParam, bool isUpRICType) {
    // A merged request leaves the task in its queue: an urgent one does not speed up a path that
    // already waits at a lower priority.
    if (TaskSetState* set = FindValue(_taskSets, loadParam->resPath))
        return Merge(*set, loadParam);

    // A script may change the priority of a request that waits for its dependencies, after it was checked.
    LoadPriority prior = loadParam->loadPrior;
    if (prior < LoadPriority::BeginIdx || prior >= LoadPriority::TotalNum) {
        ZLogger::Error("[RM.LTB.PT] {0} has no load priority {1}: {2} is used", loadParam->resPath,
                       static_cast<int>(prior), LoadPriority::Normal);
        prior = LoadPriority::Normal;
    }
    // The task holds a copy, so the corrected priority does not show in the caller's request. It
    // must name the queue the task is in, as `ForgetWithdrawn` finds the queue by it.
    const auto task = std::make_shared<TaskState>(TaskState{{LoadParam::CopyOf(loadParam), isUpRICType}});
    task->info.loadParam->loadPrior = prior;
    _taskFlow[static_cast<size_t>(prior)].push_back(task);
    TaskSetState& set = _taskSets[loadParam->resPath];
    set = {loadParam->isNeedCache, {}, task, loadParam->ricType};
    set.reqs.Add(loadParam);
}

void LoadTaskBatch::Merge(TaskSetState& set, const Ref<LoadParam>& loadParam) {
    const std::string& path = loadParam->resPath;
    set.reqs.Add(loadParam);
    // Once one request wants the cache, a later one that does not cannot undo it.
    set.isNeedCache |= loadParam->isNeedCache;

    // The type only rises. An upgrade that is already loading cannot be raised, so this request
    // will get the lesser content; a plain load can, even after it was popped.
    if (loadParam->ricType > set.curUpestRICType) {
        if (ResUpRICTLoadHelper::Instance()->GetUpRICTLoadTaskLoadState(path)) {
            ZLogger::Error("[RM.LTB.PT] {0} need up RICType({1}->{2}), {1} is already in loading, can't up!", path,
                           set.curUpestRICType, loadParam->ricType);
        } else {
            const RIContentType previous = std::exchange(set.curUpestRICType, loadParam->ricType);
            ZLogger::Warning("<color=red> [RM.LTB.PT] {0} need up RICType({1}->{2})(not loading) </color>", path,
                             previous, loadParam->ricType);
        }
    }

    // All requests of a running task may have been withdrawn; a new one makes it needed again. A
    // waiting task cannot be met in that state, because `Withdraw` removes its set.
    if (!std::exchange(set.pTS->isNeedLoad, true))
        ZLogger::Assert(set.pTS->isPopTask, "[RM.LTB.PT] {0} basic res task should already running({1})", path,
                        set.pTS->isPopTask);
}

std::optional<LoadTaskBatch::TaskInfo> LoadTaskBatch::PopTask() {
    // A queue is served when all those before it are empty, so the lowest index goes first.
    for (size_t i = 0; i < _taskFlow.size(); ++i) {
        while (!_taskFlow[i].empty()) {
            const std::shared_ptr<TaskState> task = TakeFirst(_taskFlow[i]);
            if (task->isNeedLoad) {
                task->isPopTask = true;
                return task->info;
            }
            // The withdrawn task leaves its queue here, and the count has to follow or
            // `ForgetWithdrawn` would clear too early.
            --_withdrawnCounts[i];
        }
    }
    return std::nullopt;
}

std::optional<LoadTaskBatch::TaskSetInfo> LoadTaskBatch::PopTaskSetState(const std::string& resPath) {
    // The set leaves the map together with its requests, so the next `PushTask` for the path makes
    // a new task.
    if (const auto set = _taskSets.extract(resPath))
        return TaskSetInfo{set.mapped().isNeedCache, set.mapped().reqs.TakeAll()};
    ZLogger::Warning("[RM.LTB.PTSS] {0} not exist in taskSets Dict!", resPath);
    return std::nullopt;
}

RIContentType LoadTaskBatch::GetCurUpestRICType(const std::string& resPath) const {
    if (const TaskSetState* set = FindValue(_taskSets, resPath))
        return set->curUpestRICType;
    ZLogger::Error("[RM.LTB.GCURT] {0} not exist in taskSets Dict!, return RICT_UNDEFINE", resPath);
    return RIContentType::RICT_UNDEFINE;
}

bool LoadTaskBatch::HasRequest(const std::string& resPath, const LoadFinished& onLoaded) const {
    const TaskSetState* set = FindValue(_taskSets, resPath);
    return set && set->reqs.Count(onLoaded) > 0;
}

int LoadTaskBatch::CancelTask(const std::string& resPath, const LoadFinished& onLoaded) {
    TaskSetState* set = FindValue(_taskSets, resPath);
    if (!set) {
        ZLogger::Warning("[RM.LTB.CT] CancelTask not in taskSets!({0}:{1})", resPath, onLoaded);
        return 0;
    }

    const size_t before = set->reqs.size();
    const int matched = static_cast<int>(set->reqs.Withdraw(onLoaded));
    if (set->reqs.size() == 0)
        Withdraw(resPath, *set);

    if (matched == 0)
        ZLogger::Warning("[RM.LTB.CT] CancelTask not in taskSet.request!({0}:{1} - {2}/{3})", resPath, onLoaded, before,
                         matched);
    else if (matched > 1)
        ZLogger::Warning("[RM.LTB.CT] CancelTask cancel multi({0}) taskSet.request!({1}:{2})", matched, resPath,
                         onLoaded);
    return matched;
}

int LoadTaskBatch::CancelWaitTask(const std::string& resPath, const LoadFinished& onLoaded) {
    TaskSetState* set = FindValue(_taskSets, resPath);
    // Acts just when the task still waits and all its requests have this callback. If two of three
    // have it, nothing is withdrawn and the result is 0. Otherwise the result is 1, however many
    // requests went.
    if (!set || set->pTS->isPopTask || set->reqs.Count(onLoaded) < set->reqs.size())
        return 0;
    Withdraw(resPath, *set);
    return 1;
}

void LoadTaskBatch::Withdraw(const std::string& resPath, TaskSetState& set) {
    set.pTS->isNeedLoad = false;
    // A running upgrade keeps its reference until it ends, or its item could be destroyed under it.
    if (set.pTS->isPopTask)
        return;

    // Erasing the set destroys what `set` refers to. The copied pointer keeps the task alive for
    // the call after it.
    const std::shared_ptr<TaskState> task = set.pTS;
    _taskSets.erase(resPath);
    ForgetWithdrawn(*task);
    // The item is held here while the upgrade's record is dropped, and then destroyed if nobody
    // else uses it.
    if (const Ref<ResItem> item = ResUpRICTLoadHelper::Instance()->GetUpRICTResItem(resPath)) {
        ResUpRICTLoadHelper::Instance()->DropUpRICTLoadTask(resPath);
        item->DestroyIfAbandoned();
    }
}

void LoadTaskBatch::ForgetWithdrawn(TaskState& task) {
    // The task waits in its queue until its turn comes, and while busy slots and tasks of a higher priority hold that
    // back it kept the first request's callback, and with it the caller who withdrew: a list that asks for pictures
    // and withdraws them as it scrolls kept each of its old rows. So it lets go of the request now, and the queue
    // sheds its withdrawn tasks once they are half of it, or they would pile up as long as it does not move.
    auto& queue = _taskFlow[static_cast<size_t>(task.info.loadParam->loadPrior)];
    // Queue and counter are both looked up through the request, so this comes before it is let go.
    size_t& withdrawn = _withdrawnCounts[static_cast<size_t>(task.info.loadParam->loadPrior)];
    task.info.loadParam = nullptr;
    // In a queue of five, the first two withdrawals pass (2 and 4 are at most 5). The third makes
    // 6, so all three are erased and two tasks remain.
    if (2 * ++withdrawn <= queue.size())
        return;
    std::erase_if(queue, [](const std::shared_ptr<TaskState>& waiting) { return !waiting->isNeedLoad; });
    withdrawn = 0;
}

void ArrivedRequests::Add(const Ref<LoadParam>& request) {
    // The holder is stored beside the request, because the callback may change later and `Erase`
    // must still find the entry under the old key.
    const Object* holder = request->onLoaded.HeldObject();
    _byHolder.emplace(holder, _inOrder.insert(_inOrder.end(), {holder, request}));
}

size_t ArrivedRequests::Count(const LoadFinished& onLoaded) const {
    const auto calls = [&](const Arrival& arrival) { return arrival.request->onLoaded == onLoaded; };
    const auto [first, last] = _byHolder.equal_range(onLoaded.HeldObject());
    if (const auto count = std::count_if(first, last, [&](const auto& entry) { return calls(*entry.second); }))
        return static_cast<size_t>(count);
    // The index misses a request whose callback was changed after it arrived, so a miss is
    // followed by a search of the whole list.
    return static_cast<size_t>(std::ranges::count_if(_inOrder, calls));
}

size_t ArrivedRequests::Withdraw(const LoadFinished& onLoaded) {
    std::vector<Position> found;
    const auto [first, last] = _byHolder.equal_range(onLoaded.HeldObject());
    for (auto entry = first; entry != last; ++entry)
        if (entry->second->request->onLoaded == onLoaded)
            found.push_back(entry->second);
    if (found.empty())
        for (auto position = _inOrder.begin(); position != _inOrder.end(); ++position)
            if (position->request->onLoaded == onLoaded)
                found.push_back(position);
    // Erased after the search, since erasing during it would invalidate the iterators in use.
    std::ranges::for_each(found, [this](Position position) { Erase(position); });
    return found.size();
}

void ArrivedRequests::Erase(Position position) {
    auto [entry, last] = _byHolder.equal_range(position->holder);
    // There is no end check: each position in the list must have its entry in the index under the
    // stored holder.
    while (entry->second != position)
        ++entry;
    _byHolder.erase(entry);
    _inOrder.erase(position);
}

Ref<LoadParam> ArrivedRequests::TakeFirst() {
    // The list must not be empty. The reference is copied out before `Erase` destroys the node.
    Ref<LoadParam> request = _inOrder.front().request;
    Erase(_inOrder.begin());
    return request;
}

std::vector<Ref<LoadParam>> ArrivedRequests::TakeAll() {
    std::vector<Ref<LoadParam>> requests;
    requests.reserve(_inOrder.size());
    for (Arrival& arrival : _inOrder)
        requests.push_back(std::move(arrival.request));
    // The index holds positions in the list, so both are emptied together.
    _inOrder.clear();
    _byHolder.clear();
    return requests;
}

} // namespace Vesk
