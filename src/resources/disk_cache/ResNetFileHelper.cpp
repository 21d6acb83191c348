#include "resources/disk_cache/ResNetFileHelper.h"

#include "core/logging/ZLogger.h"
#include "platform/object/TakeFirst.h"
#include "resources/manager/ResManagerConfig.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

ResNetFileHelper::ResNetFileHelper(std::string netBaseUrl, int maxLoadNum)
    : _netBaseUrl(std::move(netBaseUrl)), _maxLoadNum(static_cast<size_t>(std::max(maxLoadNum, 0))) {
    ZLogger::Assert(!_netBaseUrl.empty());
    ZLogger::Assert(maxLoadNum > 0);
}

void ResNetFileHelper::GetFileContent(const std::string& resFileName, OnResNetFileLoaded onLoaded) {
    const auto [task, isNew] = _tasks.try_emplace(resFileName);
    task->second.push_back(std::move(onLoaded));
    if (isNew)
        _waitLoads.push_back(resFileName);
}

void ResNetFileHelper::CancelGetFileContent(const std::string& resFileName, const OnResNetFileLoaded& onLoaded) {
    if (resFileName == _deliveringName && RemoveFirst(_delivering, onLoaded))
        return;
    Callbacks* callbacks = FindValue(_tasks, resFileName);
    if (callbacks && RemoveFirst(*callbacks, onLoaded) && callbacks->empty()) {
        RemoveFirst(_waitLoads, resFileName);
        _tasks.erase(resFileName);
    }
}

void ResNetFileHelper::Update() {
    if (_waitLoads.empty())
        return;
    Ref<NetLoader> loader = GetIdleLoader();
    // Fetchers are made as fetches need them, since a script may allow any number.
    if (!loader && _loaders.size() < _maxLoadNum)
        loader = _loaders.emplace_back(New<NetLoader>());
    if (!loader)
        return;
    loader->isInLoad = true;
    loader->inLoadResName = TakeFirst(_waitLoads);
    ZLogger::Assert(_tasks.contains(loader->inLoadResName));
    ResManagerConfig::StartTask(
        loader->Load(_netBaseUrl + loader->inLoadResName, {this, &ResNetFileHelper::OnResFileLoaded}));
}

int ResNetFileHelper::GetAllTaskNum() const {
    const auto busy = std::ranges::count_if(_loaders, [](const Ref<NetLoader>& loader) { return loader->isInLoad; });
    return static_cast<int>(std::ssize(_waitLoads) + busy);
}

Ref<NetLoader> ResNetFileHelper::GetIdleLoader() const {
    const auto idle = std::ranges::find_if(_loaders, [](const Ref<NetLoader>& loader) { return !loader->isInLoad; });
    return idle == _loaders.end() ? nullptr : *idle;
}

void ResNetFileHelper::OnResFileLoaded(const std::string& resFileName, const std::optional<Bytes>& content) {
    if (const auto error = GuardedCall(_onNetLoaded, resFileName, content))
        ZLogger::Error("OnResFileLoaded onNetLoaded error: {0}", *error);

    const auto task = _tasks.extract(resFileName);
    if (!task)
        return;
    // The name waits again if it was cancelled and asked for anew while this fetch ran.
    RemoveFirst(_waitLoads, resFileName);
    _deliveringName = resFileName;
    _delivering = std::move(task.mapped());
    while (!_delivering.empty())
        if (const auto error = GuardedCall(TakeFirst(_delivering), content))
            ZLogger::Error("onLoadeds call error, ({0})", *error);
}

} // namespace Vesk
