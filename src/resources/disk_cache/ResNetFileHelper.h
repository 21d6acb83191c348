#pragma once

#include "resources/loaders/NetLoader.h"

#include <deque>

namespace Vesk {

/// Fetches named files from one base address, a few at a time. All callers of a name share one fetch.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResNetFileHelper final : public Object {
public:
    using OnNetLoaded = NetLoader::OnNetLoaded;
    /// Gets no content when the fetch failed.
    using OnResNetFileLoaded = Delegate<void(const std::optional<Bytes>& content)>;

    ResNetFileHelper(std::string netBaseUrl, int maxLoadNum);

    /// The observer of every finished fetch, cancelled ones included. It runs before the callers.
    void SetNetLoadedCallback(OnNetLoaded onNetLoaded) { _onNetLoaded = std::move(onNetLoaded); }

    void GetFileContent(const std::string& resFileName, OnResNetFileLoaded onLoaded);
    /// A name without callbacks stops waiting. A fetch that has begun runs on.
    void CancelGetFileContent(const std::string& resFileName, const OnResNetFileLoaded& onLoaded);

    /// Once a frame: starts at most one fetch.
    void Update();
    /// The names that wait, and the fetches that run.
    int GetAllTaskNum() const;
    NO_SCRIPT Ref<NetLoader> GetIdleLoader() const;

private:
    using Callbacks = std::deque<OnResNetFileLoaded>;

    void OnResFileLoaded(const std::string& resFileName, const std::optional<Bytes>& content);

    std::string _netBaseUrl;
    size_t _maxLoadNum;
    std::vector<Ref<NetLoader>> _loaders;
    std::deque<std::string> _waitLoads;
    std::unordered_map<std::string, Callbacks> _tasks;
    OnNetLoaded _onNetLoaded;

    /// The fetch that has just ended, and those of its callers whose turn is still to come.
    std::string _deliveringName;
    Callbacks _delivering;
};

} // namespace Vesk
