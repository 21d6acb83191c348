#include "resources/manager/LoadTaskBatch.h"

#include "core/logging/ZLogger.h"
#include "platform/object/TakeFirst.h"
#include "resources/manager/ResUpRICTLoadHelper.h"

namespace Vesk {

void LoadTaskBatch::PushTask(const Ref<LoadParam>& loadParam, bool isUpRICType) {
    if (TaskSetState* set = FindValue(_taskSets, loadParam->resPath))
        return Merge(*set, loadParam);

    // A script may change the priority of a request that waits for its dependencies, after it was checked.
    LoadPriority prior = loadParam->loadPrior;
    if (prior < LoadPriority::BeginIdx || prior >= LoadPriority::TotalNum) {
        ZLogger::Error("[RM.LTB.PT] {0} has no load priority {1}: {2} is used", loadParam->resPath,
                       static_cast<int>(prior), LoadPriority::Normal);
        prior = LoadPriority::Normal;
    }
    const auto task = std::make_shared<TaskState>(TaskState{{LoadParam::CopyOf(loadParam), isUpRICType}});
    task->info.loadParam->loadPrior = prior;
    _taskFlow[static_cast<size_t>(prior)].push_back(task);
    _taskSets.emplace(loadParam->resPath,
                      TaskSetState{{loadParam->isNeedCache, {loadParam}}, task, loadParam->ricType});
}

void LoadTaskBatch::Merge(TaskSetState& set, const Ref<LoadParam>& loadParam) {
    const std::string& path = loadParam->resPath;
    set.reqs.push_back(loadParam);
    set.isNeedCache |= loadParam->isNeedCache;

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

    if (!std::exchange(set.pTS->isNeedLoad, true))
        ZLogger::Assert(set.pTS->isPopTask, "[RM.LTB.PT] {0} basic res task should already running({1})", path,
                        set.pTS->isPopTask);
}

std::optional<LoadTaskBatch::TaskInfo> LoadTaskBatch::PopTask() {
    for (auto& queue : _taskFlow) {
        while (!queue.empty()) {
            const std::shared_ptr<TaskState> task = TakeFirst(queue);
            if (task->isNeedLoad) {
                task->isPopTask = true;
                return task->info;
            }
        }
    }
    return std::nullopt;
}

std::optional<LoadTaskBatch::TaskSetInfo> LoadTaskBatch::PopTaskSetState(const std::string& resPath) {
    if (const auto set = _taskSets.extract(resPath))
        return TaskSetInfo{set.mapped().isNeedCache, std::move(set.mapped().reqs)};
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
    return set && std::ranges::any_of(set->reqs, CallsBack(onLoaded));
}

int LoadTaskBatch::CancelTask(const std::string& resPath, const LoadFinished& onLoaded) {
    TaskSetState* set = FindValue(_taskSets, resPath);
    if (!set) {
        ZLogger::Warning("[RM.LTB.CT] CancelTask not in taskSets!({0}:{1})", resPath, onLoaded);
        return 0;
    }

    const size_t before = set->reqs.size();
    const int matched = static_cast<int>(std::erase_if(set->reqs, CallsBack(onLoaded)));
    if (set->reqs.empty())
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
    if (!set || set->pTS->isPopTask || !std::ranges::all_of(set->reqs, CallsBack(onLoaded)))
        return 0;
    Withdraw(resPath, *set);
    return 1;
}

void LoadTaskBatch::Withdraw(const std::string& resPath, TaskSetState& set) {
    set.pTS->isNeedLoad = false;
    // A running upgrade keeps its reference until it ends, or its item could be destroyed under it.
    if (set.pTS->isPopTask)
        return;

    _taskSets.erase(resPath);
    if (const Ref<ResItem> item = ResUpRICTLoadHelper::Instance()->GetUpRICTResItem(resPath)) {
        ResUpRICTLoadHelper::Instance()->DropUpRICTLoadTask(resPath);
        item->DestroyIfAbandoned();
    }
}

} // namespace Vesk
