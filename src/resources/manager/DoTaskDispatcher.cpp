/*
 * Takes tasks from the batch, runs each in a slot, and answers the requests gathered for its path.
 * A plain task goes from `StartLoad` through `OnLoaded`, which makes the item, to `OnResSetted`;
 * an upgrade starts from an item that exists and joins at `OnResSetted`. Success and failure both
 * end in `TaskOnLoaded`, which closes the task's records, frees the slot and then calls back. The
 * batch keeps one task per path until that point, so a path is enough to find its slot.
 */
#include "resources/manager/DoTaskDispatcher.h"

#include "core/logging/ZLogger.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/StackTrace.h"
#include "platform/object/TakeFirst.h"
#include "resources/loaders/ResLoadConfig.h"
#include "resources/manager/ResCachePool.h"
#include "resources/manager/ResUpRICTLoadHelper.h"

namespace Vesk {

void DoTaskDispatcher::Update() {
    // The slot is looked for first: a task that was popped with no slot to run it would be lost
    // from its queue.
    BasicResLoader* slot = GetIdleBasicRes();
    const auto task = slot ? _loadTaskBatch.PopTask() : std::nullopt;
    if (!task)
        return;
    ZLogger::Assert(task->loadParam != nullptr, "task has a request");
    if (!task->loadParam)
        return;

    // The slot is marked before the start, because a load may answer within the call, and
    // `FreeSlot` then looks for this path.
    slot->isInLoad = true;
    slot->inLoadResPath = task->loadParam->resPath;
    if (task->isUpRICTypeLoad)
        StartUpgrade(*task->loadParam);
    else
        StartLoad(*slot, task->loadParam);
}

void DoTaskDispatcher::StartUpgrade(const LoadParam& request) {
    const std::string& path = request.resPath;
    ResUpRICTLoadHelper& upgrades = *ResUpRICTLoadHelper::Instance();
    // Marked as loading before the wanted type is read below: from here on `LoadTaskBatch::Merge`
    // refuses to raise it, so the type that is built stays the final one.
    const bool isRecorded = upgrades.SetUpRICTLoadTaskLoadState(path, true);
    ZLogger::Assert(isRecorded, "[RM.DTD.U] {0} should already create info state({1}) in ResUpRICTLoadHelper", path,
                    isRecorded);

    // The pool would not do: the item may have been loaded past the cache.
    const Ref<ResItem> item = upgrades.GetUpRICTResItem(path);
    if (item && item->basicRes())
        return item->ResSet(item->basicRes(), {item, path, _loadTaskBatch.GetCurUpestRICType(path), true},
                            {this, &DoTaskDispatcher::OnResSetted});

    ZLogger::Error("[RM.DTD.U] (should not show)Up RICType Failed, AB already unload({0}:{1}->{2}), Logic continue",
                   path, item ? item->GetContentType() : RIContentType::RICT_UNDEFINE, request.ricType);
    // The requests are still answered, with the old item or with null, and the slot is freed.
    TaskOnLoaded({item, path, request.ricType, true});
}

void DoTaskDispatcher::StartLoad(BasicResLoader& slot, const Ref<LoadParam>& request) {
    if (request->brType < BaseResLoadType::BRLT_ResourceLoad || request->brType > BaseResLoadType::BRLT_ABCacheLoad) {
        ZLogger::Error("{0} baiscType:{1} is not correct", request->resPath, request->brType);
        // Even a refused request goes through `TaskOnLoaded`, or its slot would stay busy and its
        // callers would wait for good.
        return TaskOnLoaded({nullptr, request->resPath, request->ricType});
    }
    // The loader of the slot's last task is kept when the kind is the same; a slot that is new has
    // none yet.
    if (!slot.resLoad || slot.resLoad->curBRLType() != request->brType)
        slot.resLoad = ResLoadConfig::GetResLoad(request->brType);
    // The request travels along as the parameter, which is how `OnLoaded` learns the path.
    slot.resLoad->BeginLoad(request->resPath, {this, &DoTaskDispatcher::OnLoaded}, request);
}

void DoTaskDispatcher::OnLoaded(Ref<EngineObject> asset, Any param) {
    const Ref<LoadParam> request = As<LoadParam>(param.object());
    const std::string& path = request->resPath;
    if (!asset) {
        ZLogger::Error("{0} load error!!!", path);
        return TaskOnLoaded({nullptr, path, request->ricType});
    }

    const auto item = New<ResItem>();
    item->UpdateRequestTime();
    // The type is asked of the batch and not of the request, as richer requests may have merged
    // while the bundle loaded.
    item->ResSet(std::move(asset), {item, path, _loadTaskBatch.GetCurUpestRICType(path)},
                 {this, &DoTaskDispatcher::OnResSetted});
}

void DoTaskDispatcher::OnResSetted(ResSetParam rsParam) {
    // A request may have raised the type while the content was being built.
    const RIContentType wanted = _loadTaskBatch.GetCurUpestRICType(rsParam.resPath);
    // This repeats until the content built is of the type wanted at that moment. If the bundle has
    // gone meanwhile, the callers get the content there is.
    if (wanted != rsParam.ricType) {
        if (const Ref<ResItem> item = rsParam.resItem; item && item->basicRes()) {
            rsParam.ricType = wanted;
            return item->ResSet(item->basicRes(), std::move(rsParam), {this, &DoTaskDispatcher::OnResSetted});
        }
        ZLogger::Error("Up RICType Failed, AB already unload({0}:{1}->{2}), Logic continue", rsParam.resPath,
                       rsParam.ricType, wanted);
    }
    TaskOnLoaded(rsParam);
}

void DoTaskDispatcher::TaskOnLoaded(const ResSetParam& rsParam) {
    const std::string& path = rsParam.resPath;
    const Ref<ResItem>& item = rsParam.resItem;
    // Fetched before the upgrade task ends, so that it can still be compared and disposed of. If
    // it is the item being answered, `AnswerAll` decides whether it is destroyed.
    const Ref<ResItem> upgraded = ResUpRICTLoadHelper::Instance()->GetUpRICTResItem(path);
    ResUpRICTLoadHelper::Instance()->EndUpRICTLoadTask(path);
    if (upgraded && upgraded != item)
        upgraded->DestroyIfAbandoned();

    // From here on, a request for the path starts a task of its own.
    const auto set = _loadTaskBatch.PopTaskSetState(path);
    const bool isCachedAlready = rsParam.isUpRICTypeLoad && _cachePool.OnlyGetResItem(path);
    // One request that wants the cache is enough. An upgrade works on an item that may be in the
    // pool already, and is then not added twice.
    if (item && item->content() && set && set->isNeedCache && !isCachedAlready)
        _cachePool.AddResItem(path, item);

    // A request for the bare bundle that was merged into a richer one is answered with the same item, and goes on
    // loading from its bundle.
    if (item && item->content() && set && item->GetContentType() > RIContentType::RICT_AB &&
        std::ranges::any_of(set->reqs, [](const auto& request) { return request->ricType == RIContentType::RICT_AB; }))
        item->content()->KeepBasicResOpen();

    // Freed before the callbacks run, so that one that calls `Update` finds the slot idle.
    FreeSlot(rsParam);
    if (!set)
        ZLogger::Warning("{0} reqs should not be null", path);
    AnswerAll(path, set ? set->reqs : LoadTaskBatch::Requests(), item);
}

void DoTaskDispatcher::AnswerAll(const std::string& resPath, const LoadTaskBatch::Requests& reqs,
                                 const Ref<ResItem>& item) {
    // Every reference is taken before the first call, so that no caller can destroy the item under a later one.
    Completion completion{resPath, {}};
    // Requests without a callback take no reference. Of three requests, one of them without, two
    // references are taken.
    for (const Ref<LoadParam>& request : reqs) {
        if (!request->onLoaded)
            continue;
        completion.reqs.push_back(request);
        if (item)
            item->AddRef();
    }
    if (item && completion.reqs.empty())
        item->DestroyIfAbandoned();

    // The completion lives on this stack frame and is listed so that `CancelTask` can reach it.
    // The scope exit unlists it even if an exception that is not caught below leaves the loop.
    _completions.push_back(&completion);
    const ScopeExit leave([this] { _completions.pop_back(); });
    while (!completion.reqs.empty()) {
        // Taken off the list before the call, so a callback that cancels itself is not counted as
        // still waiting.
        const Ref<LoadParam> request = TakeFirst(completion.reqs);
        try {
            if (request->onLoaded) {
                request->onLoaded({item, request->param});
            } else if (item) {
                // `CancelTask` emptied the callback after the reference was taken, so it is given
                // back here.
                item->ReleaseRef();
                item->DestroyIfAbandoned();
            }
        } catch (const std::exception& error) {
            // One callback that throws a standard exception does not keep the later ones from
            // their answer.
            ZLogger::Error("{0}: {1}({2}) run error({3}\n{4}\n)!", resPath, request->onLoaded, request->param, error,
                           CaptureStackTrace());
        }
    }
}

int DoTaskDispatcher::CancelTask(const std::string& resPath, const LoadFinished& onLoaded) {
    int count = 0;
    for (const Completion* completion : _completions) {
        if (completion->resPath != resPath)
            continue;
        for (const Ref<LoadParam>& request : completion->reqs) {
            if (request->onLoaded != onLoaded)
                continue;
            ZLogger::Warning("[RM.DTD.CT] on res({0}) Callback has cancel content set request({1})", resPath, onLoaded);
            // Emptied and left in the list, because `AnswerAll` still has to give back the
            // reference held for it.
            request->onLoaded = nullptr;
            ++count;
        }
    }
    return count;
}

DoTaskDispatcher::BasicResLoader* DoTaskDispatcher::GetIdleBasicRes() {
    // Slots past the limit are passed over even when idle. The pointer returned holds until the
    // vector next grows, shrinks or is reordered.
    for (size_t i = 0; i < std::min(_setBRLoaderCount, _brLoaders.size()); ++i)
        if (!_brLoaders[i].isInLoad)
            return &_brLoaders[i];
    // Slots are made as loads need them, since a script may allow any number.
    return _brLoaders.size() < _setBRLoaderCount ? &_brLoaders.emplace_back() : nullptr;
}

void DoTaskDispatcher::FreeSlot(const ResSetParam& rsParam) {
    // Compared as optionals, so that an empty path does not match an idle slot, which holds none.
    const auto slot = std::ranges::find(_brLoaders, std::optional(rsParam.resPath), &BasicResLoader::inLoadResPath);
    if (slot != _brLoaders.end()) {
        ZLogger::Assert(slot->isInLoad, "{0} TaskOnLoad brLoader not in load", rsParam.resPath);
        slot->isInLoad = false;
        slot->inLoadResPath.reset();
    } else {
        std::string paths;
        for (const BasicResLoader& loader : _brLoaders)
            paths += loader.inLoadResPath.value_or("") + ",";
        ZLogger::Error("{0} TaskOnLoad not has brLoader(isUpRICTypeLoad:{1} brLoaderPaths:{2})", rsParam.resPath,
                       rsParam.isUpRICTypeLoad, paths);
    }
    FitLoaderCount();
}

void DoTaskDispatcher::SetLoaderCount(int c) {
    // Clamped before the cast, since a negative number would become a huge size: 0 and -4 both
    // give 1.
    _setBRLoaderCount = static_cast<size_t>(std::max(c, 1));
    FitLoaderCount();
}

void DoTaskDispatcher::FitLoaderCount() {
    // With five slots, three of them busy, and a limit of 2, nothing happens yet. When one
    // finishes, the two busy ones move to the front and the rest are cut. Busy slots may move, as
    // their callbacks are bound to the dispatcher and find the slot by path.
    if (_setBRLoaderCount >= _brLoaders.size() ||
        static_cast<size_t>(std::ranges::count_if(_brLoaders, &BasicResLoader::isInLoad)) > _setBRLoaderCount)
        return;
    std::ranges::stable_partition(_brLoaders, &BasicResLoader::isInLoad);
    _brLoaders.resize(_setBRLoaderCount);
}

} // namespace Vesk
