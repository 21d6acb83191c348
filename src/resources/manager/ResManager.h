#pragma once

#include "resources/loaders/ResMultiLoad.h"
#include "resources/loaders/ResVersion.h"
#include "resources/manager/DoTaskDispatcher.h"
#include "resources/manager/OpTaskDispatcher.h"
#include "resources/manager/ResCachePool.h"
#include "resources/manager/ResDepender.h"
#include "resources/manager/ResVarianter.h"

namespace Vesk {

/// Where scripts and the game's systems get their assets: by path, with dependencies, priorities and a counted cache.
/// A path without an extension is first mapped to the device's variant. Main thread only.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResManager final : public Object {
public:
    using LoadFinished = Vesk::LoadFinished;
    using SimLoadFinished = Vesk::SimLoadFinished;
    using SimLoadWithParamFinished = Vesk::SimLoadWithParamFinished;
    using SimMultiLoadFinished = Vesk::SimMultiLoadFinished;

    NO_SCRIPT ResManager() = default;

    PROPERTY static Ref<ResManager> Instance() { return SharedInstance<ResManager>(); }
    PROPERTY Ref<ResVersion> resVersion() const { return _resVersion; }
    PROPERTY Ref<ResVarianter> resVarianter() const { return _resVarianter; }
    PROPERTY Ref<ResDepender> resDepender() const { return _resDepender; }

    /// Once a frame: starts at most one load, and sweeps the cache.
    void Update();
    /// How many loads may run at once.
    void SetLoaderCount(int c) { _doTaskDispatcher.SetLoaderCount(c); }

    void SetResVarLevel(int lvl) { _resVarianter->SetResVarLevel(lvl); }
    int GetResVarLevel() const { return _resVarianter->GetResVarLevel(); }
    bool HasResVariant(const std::string& resPath) const { return _resVarianter->HasResVariant(resPath); }
    std::string GetResVarName(const std::string& resPath) const { return _resVarianter->GetResVariantName(resPath); }
    std::string ResPathVariant(const std::string& resPath) const { return _resVarianter->ResPathVariant(resPath); }
    std::string ResPathConvert(const std::string& resPath) const { return ResPathVariant(resPath); }
    std::string SafeResPathConvert(const std::string& resPath) const { return ResPathVariant(resPath); }
    void ResPathConvert(std::vector<std::string>& resPaths) const;

    /// Keeps a bundle open after its objects have been taken.
    void AddDependedRes(const std::string& resPath) { _resDepender->AddDependedRes(ResPathVariant(resPath)); }
    void AddDependedResArray(const std::vector<std::string>& resPaths);

    /// Requests a bundle's main object. A cache hit calls back before this returns. These give 0.
    int LoadRes(const std::string& resPath, LoadFinished onLoaded, Any param = {},
                LoadPriority prior = LoadPriority::Normal);
    int LoadRes(Ref<LoadParam> loadParam);
    int PreLoadRes(const std::string& resPath) { return LoadRes(resPath, nullptr); }

    /// Withdraws the requests with this callback wherever they wait, and gives their number.
    int CancelLoadRes(const std::string& resPath, LoadFinished onLoaded);
    /// Only while the load has not started and has no other callback. Gives 1 if it was withdrawn, else 0.
    int CancelLoadResOnWaitTask(const std::string& resPath, LoadFinished onLoaded);

    /// A cached item with one reference for the caller, or none.
    Ref<ResItem> GetRes(const std::string& resPath) { return _cachePool->RequestResItem(ResPathVariant(resPath)); }
    /// Gives back one reference, and then does as `DelCacheRes`.
    int DelRes(const std::string& resPath);
    int DelRes(Ref<ResItem> item);
    /// Removes and destroys an unreferenced item. Gives 1 if it did, 0 for one in use and -1 for a path not cached.
    int DelCacheRes(const std::string& resPath);
    int DelCacheRes(Ref<ResItem> item);
    /// Destroys every unreferenced item, and then the assets that nothing holds.
    void Clearup();
    std::string LogPoolState() const { return _cachePool->LogPoolState(); }

    /// These load a bundle's main asset past the queues, the dependencies and the cache; none on failure.
    Ref<EngineObject> SimLoadRes(const std::string& resPath) const;
    Ref<Task> SimLoadRes(const std::string& resPath, SimLoadFinished simOnLoaded) const;
    Ref<Task> SimLoadRes(const std::string& resPath, SimLoadWithParamFinished simWithParamOnLoaded, Any param) const;

    /// These hand over the bundles themselves, for the caller to unload: one, several in turn, or several at once.
    Ref<Task> SimLoadAB(const std::string& resPath, SimLoadFinished simOnLoaded) const;
    void SimLoadResSeq(std::vector<std::string>& resPaths, SimMultiLoadFinished cb) const;
    void SimLoadResCon(std::vector<std::string>& resPaths, SimMultiLoadFinished cb) const;

private:
    const Ref<ResVersion> _resVersion = New<ResVersion>();
    const Ref<ResDepender> _resDepender = New<ResDepender>();
    const Ref<ResVarianter> _resVarianter = New<ResVarianter>();
    LoadTaskBatch _loadTaskBatch;
    const Ref<ResCachePool> _cachePool = New<ResCachePool>();
    OpTaskDispatcher _opTaskDispatcher{*_resVarianter, *_resDepender, _loadTaskBatch, *_cachePool};
    DoTaskDispatcher _doTaskDispatcher{_loadTaskBatch, *_cachePool};
};

} // namespace Vesk
