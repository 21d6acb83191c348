#include "resources/manager/OpTaskDispatcher.h"

#include "core/logging/ZLogger.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/TakeFirst.h"
#include "resources/manager/ResCachePool.h"
#include "resources/manager/ResDepender.h"
#include "resources/manager/ResUpRICTLoadHelper.h"
#include "resources/manager/ResVarianter.h"

namespace Vesk {

namespace {

void Answer(const Ref<LoadParam>& request, const Ref<ResItem>& item) {
    if (!request->onLoaded)
        return;
    if (item)
        item->AddRef();
    try {
        request->onLoaded({item, request->param});
    } catch (const std::exception& error) {
        ZLogger::Error("{0}: {1}({2}) run error({3})!", request->resPath, request->onLoaded, request->param, error);
    }
}

void ReleaseAll(const std::vector<Ref<ResItem>>& items) {
    for (const Ref<ResItem>& item : items)
        item->ReleaseRef();
}

/// Each reference on the item is given back through its dependencies too, so they must carry as many. The reference
/// that each comes with stands for the first.
void AttachDependencies(ResItem& item, const std::vector<Ref<ResItem>>& dependencies) {
    if (item.HasDependencies())
        return ReleaseAll(dependencies);
    item.SetDependedResItems(dependencies);
    for (int held = 1; held < item.refCount(); ++held)
        for (const Ref<ResItem>& dependency : dependencies)
            dependency->AddRef();
}

} // namespace

OpTaskDispatcher::OpTaskDispatcher(const ResVarianter& varianter, const ResDepender& depender, LoadTaskBatch& batch,
                                   ResCachePool& pool)
    : _resVarianter(varianter), _resDepender(depender), _loadTaskBatch(batch), _cachePool(pool) {}

void OpTaskDispatcher::AddTask(const Ref<LoadParam>& loadParam) {
    if (loadParam->loadPrior < LoadPriority::BeginIdx || loadParam->loadPrior >= LoadPriority::TotalNum)
        throw ArgumentError(Format("{0} is no load priority", static_cast<int>(loadParam->loadPrior)));
    // A type above the richest one raises the type of whatever it meets: the content of a cached bundle would be
    // rebuilt toward it, which fails and unloads the bundle under its holders, and a load that it joins fails for all.
    if (loadParam->ricType > RIContentType::RICT_AB_ASYNC_RESOBJLIST)
        throw ArgumentError(Format("{0} is no content type", static_cast<int>(loadParam->ricType)));
    ZLogger::Assert(loadParam->ricType != RIContentType::RICT_UNDEFINE);

    if (const Ref<ResItem> item = _cachePool.OnlyGetResItem(loadParam->resPath))
        OpCacheResItemTask(loadParam, item);
    else
        CheckDepend(loadParam, nullptr);
}

void OpTaskDispatcher::OpCacheResItemTask(const Ref<LoadParam>& loadParam, const Ref<ResItem>& resItem) {
    const std::string& path = loadParam->resPath;
    ResUpRICTLoadHelper& upgrades = *ResUpRICTLoadHelper::Instance();
    // A script may change the type of a request that waits for its dependencies, after it was checked.
    if (loadParam->ricType > RIContentType::RICT_AB_ASYNC_RESOBJLIST) {
        ZLogger::Error("{0} asks for content type {1}, which is none", path, static_cast<int>(loadParam->ricType));
        return Answer(loadParam, nullptr);
    }

    if (const RIContentType cached = resItem->GetContentType(); cached < loadParam->ricType) {
        if (cached == RIContentType::RICT_AB) {
            ZLogger::Warning("<color=red> {0} cache res need up RICType({1}->{2}) </color>", path, cached,
                             loadParam->ricType);
            upgrades.AddUpRICTLoadTask(path, resItem);
            return _loadTaskBatch.PushTask(loadParam, true);
        }
        ZLogger::Error("<color=red> {0} cache res can't up RICType({1}->{2})，direct use cache res </color>", path,
                       cached, loadParam->ricType);
    }

    // In mid-upgrade the item has its new type, but no objects yet.
    if (upgrades.GetUpRICTLoadTaskLoadState(path))
        _loadTaskBatch.PushTask(loadParam, true);
    else
        Answer(loadParam, resItem);
}

void OpTaskDispatcher::CheckDepend(const Ref<LoadParam>& loadParam, const Waiter& upData) {
    if (auto wait = Enter(loadParam, upData))
        RequestDependencies(wait->first, wait->second);
}

std::optional<std::pair<OpTaskDispatcher::Waiter, std::vector<std::string>>>
OpTaskDispatcher::Enter(const Ref<LoadParam>& loadParam, const Waiter& upData) {
    const std::string& path = loadParam->resPath;
    if (_dependLoadDatas.contains(path)) {
        Join(loadParam, upData);
        return std::nullopt;
    }

    auto dependencies = loadParam->isDirectLoad ? std::nullopt : _resDepender.GetResDepList(path);
    if (!dependencies) {
        if (upData)
            Join(loadParam, upData);
        _loadTaskBatch.PushTask(loadParam, false);
        return std::nullopt;
    }

    const auto waiter = std::make_shared<DependLoadedData>();
    waiter->upResLoadParam = LoadParam::CopyOf(loadParam);
    waiter->upResLoadParam->onLoaded = _onDependTypeResLoaded;
    waiter->upResLoadParam->param = path;
    waiter->dependResCount = dependencies->size();
    Join(loadParam, upData).dnData = waiter;
    return std::pair(waiter, std::move(*dependencies));
}

OpTaskDispatcher::DependTypeLoadData& OpTaskDispatcher::Join(const Ref<LoadParam>& loadParam, const Waiter& upData) {
    DependTypeLoadData& load = _dependLoadDatas[loadParam->resPath];
    load.resPath = loadParam->resPath;
    if (upData)
        load.upDatas.push_back(upData);
    else
        load.requestLoadParams.Add(loadParam);
    return load;
}

void OpTaskDispatcher::RequestDependencies(const Waiter& waiter, const std::vector<std::string>& dependencies) {
    // The dependencies that are not cached are expanded depth first, in a loop of its own: a chain of them may be
    // thousands deep.
    struct Expansion {
        Waiter waiter;
        std::vector<std::string> missing;
        size_t next = 0;
    };
    std::vector<Expansion> expansions;
    const auto leave = [this](const Expansion& expansion) {
        _expanding.erase(_expanding.find(expansion.waiter->upResLoadParam->resPath));
    };
    const ScopeExit leaveAll([&] { std::ranges::for_each(expansions, leave); });
    const auto begin = [&](const Waiter& waiter, const std::vector<std::string>& dependencies) {
        Expansion expansion{waiter};
        for (const std::string& dependency : dependencies) {
            std::string path = _resVarianter.ResPathCheckVariant(dependency);
            if (Ref<ResItem> item = _cachePool.RequestResItem(path))
                waiter->dependResItems.push_back(std::move(item));
            else
                expansion.missing.push_back(std::move(path));
        }
        if (expansion.missing.empty())
            return _loadTaskBatch.PushTask(waiter->upResLoadParam, false);
        _expanding.insert(waiter->upResLoadParam->resPath);
        expansions.push_back(std::move(expansion));
    };

    begin(waiter, dependencies);
    while (!expansions.empty()) {
        Expansion& top = expansions.back();
        if (top.next == top.missing.size() || top.waiter->hasFailed) {
            leave(top);
            expansions.pop_back();
            continue;
        }
        const std::string path = top.missing[top.next++];
        const Waiter parent = top.waiter;
        if (_expanding.contains(path)) {
            ZLogger::Error("{0} depends on itself through {1}", path, parent->upResLoadParam->resPath);
            FailWaiter(*parent);
            continue;
        }
        const Ref<LoadParam> request = LoadParam::ABLoadParam(path, _onDependTypeResLoaded, path);
        request->loadPrior = parent->upResLoadParam->loadPrior;
        if (auto wait = Enter(request, parent))
            begin(wait->first, wait->second);
    }
}

void OpTaskDispatcher::OnDependTypeResLoaded(const LoadResult& result) {
    const auto path = result.param.Get<std::string>();
    const auto entry = _dependLoadDatas.extract(path);
    if (!entry) {
        ZLogger::Info("{0} has cancel load", path);
        if (result.item)
            result.item->ReleaseRef();
        return;
    }

    _answering.push_back(&entry.mapped());
    const ScopeExit leave([this] { _answering.pop_back(); });
    if (result.item)
        Succeed(entry.mapped(), result.item);
    else
        Fail(entry.mapped());
}

void OpTaskDispatcher::Succeed(DependTypeLoadData& load, const Ref<ResItem>& item) {
    auto& requests = load.requestLoadParams;
    if (load.dnData)
        AttachDependencies(*item, load.dnData->dependResItems);

    // The load may have been started past the cache, by a request that the others joined.
    const bool isNeedCache =
        !load.upDatas.empty() || requests.AnyOf([](const Ref<LoadParam>& request) { return request->isNeedCache; });
    if (isNeedCache && !_cachePool.OnlyGetResItem(load.resPath))
        _cachePool.AddResItem(load.resPath, item);

    for (const Waiter& parent : load.upDatas)
        FillSlot(*parent, item);

    // The delivered reference keeps one caller from destroying the item before the next has had its turn. The last
    // caller finds it gone, and so may destroy the item by giving back its own.
    while (requests.size() > 1)
        OpCacheResItemTask(requests.TakeFirst(), item);
    item->ReleaseRef();
    const bool isWanted = !requests.empty() && requests.front()->onLoaded;
    if (!requests.empty())
        OpCacheResItemTask(requests.TakeFirst(), item);
    if (!isWanted)
        item->DestroyIfAbandoned();
}

void OpTaskDispatcher::FillSlot(DependLoadedData& waiter, const Ref<ResItem>& dependency) {
    if (waiter.hasFailed)
        return;
    dependency->AddRef();
    waiter.dependResItems.push_back(dependency);
    if (waiter.dependResItems.size() < waiter.dependResCount)
        return;

    const Ref<LoadParam> load = waiter.upResLoadParam;
    if (const Ref<ResItem> cached = _cachePool.RequestResItem(load->resPath))
        OnDependTypeResLoaded({cached, load->param});
    else
        _loadTaskBatch.PushTask(load, false);
}

void OpTaskDispatcher::Fail(DependTypeLoadData& load) {
    // Every load that waits for this one fails before its own callers hear, as if each failure called the next; a
    // loop stands in for the calls, since a chain of waits may be thousands deep.
    struct Failure {
        DependTypeLoadData* load;
        size_t next = 0;
    };
    std::vector<std::unordered_map<std::string, DependTypeLoadData>::node_type> taken;
    std::vector<Failure> failures;
    const auto begin = [&](DependTypeLoadData& failed) {
        if (failed.dnData)
            ReleaseAll(failed.dnData->dependResItems);
        failures.push_back({&failed});
    };
    // Those of the waiting loads, which the caller of this one did not put there.
    size_t answering = 0;
    const ScopeExit leave([&] { _answering.resize(_answering.size() - answering); });

    begin(load);
    while (!failures.empty()) {
        Failure& top = failures.back();
        if (top.next < top.load->upDatas.size()) {
            DependLoadedData& parent = *top.load->upDatas[top.next++];
            if (std::exchange(parent.hasFailed, true))
                continue;
            const auto path = parent.upResLoadParam->param.Get<std::string>();
            auto entry = _dependLoadDatas.extract(path);
            if (!entry) {
                ZLogger::Info("{0} has cancel load", path);
                continue;
            }
            _answering.push_back(&entry.mapped());
            ++answering;
            begin(entry.mapped());
            taken.push_back(std::move(entry));
            continue;
        }
        DependTypeLoadData& failed = *top.load;
        while (!failed.requestLoadParams.empty())
            Answer(failed.requestLoadParams.TakeFirst(), nullptr);
        if (failures.size() > 1) {
            _answering.pop_back();
            --answering;
        }
        failures.pop_back();
    }
}

void OpTaskDispatcher::FailWaiter(DependLoadedData& waiter) {
    // By the time that a second dependency fails, a new load of the same path may be under way.
    if (!std::exchange(waiter.hasFailed, true))
        OnDependTypeResLoaded({nullptr, waiter.upResLoadParam->param});
}

int OpTaskDispatcher::CancelTask(const std::string& resPath, const LoadFinished& onLoaded) {
    size_t count = 0;
    DependTypeLoadData* running = FindValue(_dependLoadDatas, resPath);
    if (running)
        count += running->requestLoadParams.Withdraw(onLoaded);
    for (DependTypeLoadData* load : _answering)
        if (load->resPath == resPath)
            count += load->requestLoadParams.Withdraw(onLoaded);

    // A request may have been queued before its path became a dependency. The batch warns of what it cannot find.
    if ((!running && count == 0) || _loadTaskBatch.HasRequest(resPath, onLoaded))
        return static_cast<int>(count) + _loadTaskBatch.CancelTask(resPath, onLoaded);
    return static_cast<int>(count);
}

int OpTaskDispatcher::CancelWaitTask(const std::string& resPath, const LoadFinished& onLoaded) {
    return _dependLoadDatas.contains(resPath) ? 0 : _loadTaskBatch.CancelWaitTask(resPath, onLoaded);
}

} // namespace Vesk
