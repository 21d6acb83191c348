#include "world/map/MapItem.h"

#include "core/files/FileUtils_ex.h"
#include "core/logging/ZLogger.h"
#include "pathfinding/grid/JPSMgr.h"
#include "pathfinding/navmesh/PathFinder.h"
#include "platform/assets/TextAsset.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/SceneManager.h"
#include "resources/data/LuaFile.h"
#include "resources/manager/ResManager.h"
#include "resources/simple/GuardedCall.h"
#include "world/map/MapUtil.h"
#include "world/map/MinimapJson.h"

namespace Vesk {

/// What the scene handles and the resource manager call back: it holds the item weakly, so that an item that scripts
/// let go of is destroyed and leaves no callback that reaches it.
class MapItem::Relay final : public Object {
public:
    explicit Relay(MapItem* owner) : owner(owner) {}
    MapItem* owner;
};

namespace {

Ref<Scene> LoadedScene(const std::string& name) {
    const Ref<Scene> scene = SceneManager::GetSceneByName(name);
    return scene && scene->isLoaded() ? scene : nullptr;
}

// The scene that a handle loaded. A name finds the first scene of that name, which is another handle's when two have
// loaded one map; the handle tells its own apart by making it the active scene, and the active one is then put back.
Ref<Scene> SceneOf(LoadSceneItem& handle) {
    const std::optional<std::string> name = handle.GetSceneName();
    if (!name)
        return nullptr;
    const Ref<Scene> first = LoadedScene(*name);
    const auto another = [&](const Ref<Scene>& scene) { return scene != first && scene->name == *name; };
    if (!first || std::ranges::none_of(SceneManager::GetScenes(), another))
        return first;
    const Ref<Scene> active = SceneManager::GetActiveScene();
    handle.SetSceneActiveState(true);
    const Ref<Scene> own = SceneManager::GetActiveScene();
    SceneManager::SetActiveScene(active);
    return own->name == *name && own->isLoaded() ? own : first;
}

// `SetRootGoState` with the handle's path, on the handle's own scene.
void SetRootsShown(LoadSceneItem& handle, bool state) {
    const std::string& path = handle.MapPath();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || handle.GetSceneName() != std::string_view(path).substr(slash + 1))
        return MapItem::SetRootGoState(path, state);
    const Ref<Scene> scene = SceneOf(handle);
    if (!scene)
        return MapItem::SetRootGoState(path, state);
    for (const Ref<SceneObject>& root : scene->GetRootObjects())
        if (root)
            root->SetActive(state);
}

// The request's paths as the flags read them; no request has none, and leaves the navigation mesh alone.
const MapData& RequestOf(const Ref<MapData>& md) {
    static const Ref<MapData> none = [] {
        Ref<MapData> empty = New<MapData>();
        empty->EffectNavMesh = false;
        return empty;
    }();
    return md ? *md : *none;
}

} // namespace

MapItem::MapItem() : _obstaclesList(size_t(std::max(1, int(PathFinder::LayerNum)))), _relay(New<Relay>(this)) {
    const Ref<Relay> relay = _relay;
    _onNavMesh = [relay](const LoadResult& result) {
        if (MapItem* owner = relay->owner)
            owner->OnNavMeshLoaded(result);
    };
    _onLink = [relay](const LoadResult& result) {
        if (MapItem* owner = relay->owner)
            owner->OnLinkLoaded(result);
    };
    _onMinimap = [relay](const LoadResult& result) {
        if (MapItem* owner = relay->owner)
            owner->OnMinimapLoaded(result);
    };
    _onUnload = [relay](bool ok) {
        if (MapItem* owner = relay->owner)
            owner->OnSceneUnload(ok);
    };
}

MapItem::~MapItem() {
    _relay->owner = nullptr;
    _unloadSceneCallBack = nullptr;
    _action.Clear();
    if (_loading)
        CancelPendingParts();
    for (const Ref<LoadSceneItem>& scene : {_mapItem, _cacheMapItem})
        if (scene)
            scene->Dispose();
    for (const Ref<JPSGrid>& grid : {_jpsMap, _jpsMap2})
        if (grid) {
            grid->CloseLoad();
            grid->Destroy();
        }
    for (const Ref<ResItem>& item : {_navMeshItem, _navMeshLinkItem, _minimapItem})
        if (item)
            item->ReleaseRef();
}

void MapItem::SetRootGoState(const std::string& mapPath, bool state) {
    const size_t slash = mapPath.rfind('/');
    if (slash == std::string::npos || slash + 1 == mapPath.size())
        return;
    const std::string name = mapPath.substr(slash + 1);
    const Ref<Scene> scene = LoadedScene(name);
    if (!scene) {
        ZLogger::Error("Scene is not valid or is not loaded, sceneName is {0}", name);
        return;
    }
    for (const Ref<SceneObject>& root : scene->GetRootObjects())
        if (root)
            root->SetActive(state);
}

void MapItem::StartLoad(const Ref<MapData>& MD, Any param) {
    const Ref self(this);
    loadParam = std::move(param);
    if (!MD)
        return;
    _md = MD;
    _action = MD->CallBack;
    if (MD->MapPath.empty())
        ZLogger::Error("Set SceneName When _md is nil or _md.MapPath is nil");
    else
        _sceneName = FileUtils_ex::GetFileName(MD->MapPath);

    const bool sceneStays = GetSameMapFlag() || GetLoadFromCacheFlag();
    if (_loadAfterDisposed) {
        // The waiting load will run with this request. A scene that it kept, but this one does not, goes now.
        if (_mapItem && !sceneStays)
            DisposeStep(true, {});
        return;
    }
    DisposeStep(!sceneStays, {});
    if (_unloadingScene)
        _loadAfterDisposed = true;
    else
        DoLoad();
}

void MapItem::Dispose(bool disposeMap, Action unloadSceneCallBack) {
    // A load that waits for an unload is withdrawn as well as one that runs.
    _loadAfterDisposed = false;
    DisposeStep(disposeMap, std::move(unloadSceneCallBack));
}

void MapItem::DisposeStep(bool disposeMap, Action unloadSceneCallBack) {
    const Ref self(this);
    // What waits for the unloads, the script's callback and a deferred load, runs once the step is over: run in its
    // middle, a load that it started would lose its grids and parts to the steps that follow.
    {
        ++_disposing;
        const ScopeExit leave([this] { --_disposing; });
        // Held, since a callback may replace the request meanwhile.
        const Ref<MapData> request = _md;
        const MapData& md = RequestOf(request);
        if (std::exchange(_loading, false))
            CancelPendingParts();
        _done = false;
        _unloadSceneCallBack = std::move(unloadSceneCallBack);
        ClearAllOB();

        if (disposeMap) {
            if (!md.CachePath.empty() && _mapOK && !(_cacheMapItem && _cacheMapItem->MapPath() == md.CachePath))
                std::swap(_mapItem, _cacheMapItem);
            _mapPath.clear();
            _mapOK = false;
            const bool unloadCache = md.CachePath.empty() && _cacheMapItem;
            if (_mapItem || unloadCache) {
                // Both are counted before either is disposed, since a handle may report its unload at once.
                _unloadSceneCnt += int(bool(_mapItem)) + int(unloadCache);
                _unloadingScene = true;
                if (const Ref<LoadSceneItem> current = std::exchange(_mapItem, {}))
                    current->Dispose(_onUnload);
                if (unloadCache)
                    if (const Ref<LoadSceneItem> cached = std::exchange(_cacheMapItem, {}))
                        cached->Dispose(_onUnload);
            }
        }
        if (md.EffectNavMesh)
            PathFinder::Instance()->ClearGraphData();
        _jpsMapOK = false;
        for (Ref<JPSGrid>* grid : {&_jpsMap, &_jpsMap2})
            if (const Ref<JPSGrid> dropped = std::exchange(*grid, {})) {
                dropped->CloseLoad();
                dropped->Destroy();
            }
        PathFinder::Instance()->SetGridMap(std::nullopt);
        ReleaseParts();
    }
    if (_disposing > 0 || _unloadingScene)
        return;
    if (disposeMap)
        UnLoadSceneCallBack();
    if (std::exchange(_loadAfterDisposed, false))
        DoLoad();
}

void MapItem::CancelPendingParts() {
    // Only what has not answered yet: withdrawing a part that was never asked for, or that has come, is reported by the
    // resource manager as a fault of its own.
    const Ref<ResManager>& resources = ResManager::Instance();
    if (!_navMeshOK && !_navMeshPath.empty())
        resources->CancelLoadRes(_navMeshPath, _onNavMesh);
    if (!_navMeshLinkOK && !_navMeshLinkPath.empty())
        resources->CancelLoadRes(_navMeshLinkPath, _onLink);
    if (!_minimapOK && !_minimapPath.empty())
        resources->CancelLoadRes(_minimapPath, _onMinimap);
}

void MapItem::ReleaseParts() {
    _navMeshOK = false;
    _navMeshPath.clear();
    _navMeshLinkOK = false;
    _navMeshLinkPath.clear();
    _minimapOK = false;
    _minimapPath.clear();
    _hasMinimap = false;
    // The record was the map's: kept, a map that has none, or whose record cannot be read, turned its minimap's pixels
    // into ground points through the last map's camera.
    _fov = 0;
    _worldToCamera = _cameraToWorld = _projection = Matrix4x4();
    for (Ref<ResItem>* item : {&_navMeshItem, &_navMeshLinkItem, &_minimapItem})
        if (const Ref<ResItem> released = std::exchange(*item, {}))
            released->ReleaseRef();
}

void MapItem::OnSceneUnload(bool) {
    const Ref self(this);
    if (!_unloadingScene || _unloadSceneCnt <= 0) {
        ZLogger::Error("Wrong Unload State, unloadingScene is {0}, unloadSceneCnt is {1}", _unloadingScene,
                       _unloadSceneCnt);
        return;
    }
    if (--_unloadSceneCnt > 0)
        return;
    _unloadingScene = false;
    // A handle that reports inside the dispose step leaves the rest to its end.
    if (_disposing > 0)
        return;
    UnLoadSceneCallBack();
    if (_loadAfterDisposed) {
        _loadAfterDisposed = false;
        DoLoad();
    }
}

void MapItem::UnLoadSceneCallBack() {
    // A script's callback that raises must not stop the dispose step or the deferred load that follow it.
    if (const auto error = GuardedCall(std::exchange(_unloadSceneCallBack, {})))
        ZLogger::Error("The unload callback of map {0} failed: {1}", _sceneName, *error);
}

void MapItem::RunCompletion() {
    // Each callback is run on its own, so that one that raises does not keep the later ones from hearing.
    // The parameter is this load's, even when a callback has started the next load, which replaces `loadParam`.
    const auto action = std::exchange(_action, {});
    const Any param = loadParam;
    action.ForEach([&](const auto& callback) {
        if (const auto error = GuardedCall(callback, param))
            ZLogger::Error("A callback of map {0} failed: {1}", _sceneName, *error);
    });
}

void MapItem::DoLoad() {
    const Ref self(this);
    // Held, since a callback may replace the request meanwhile.
    const Ref<MapData> request = _md;
    const MapData& md = RequestOf(request);
    // Asked first, since it throws while the grid container has not been read.
    const bool hasGrids = !md.JPSDataPath.empty() && JPSMgr::HasName(md.JPSDataPath);
    // The map then loads without grids, as one that names none: a name that is not there is a content mistake.
    if (!md.JPSDataPath.empty() && !hasGrids)
        ZLogger::Error("The path grid {0} of map {1} is not in the grid bundle", md.JPSDataPath, _sceneName);
    const unsigned serial = ++_loadSerial;
    _loading = false;
    _done = false;
    _mapPath = md.MapPath;

    // Each part may fail at once, and then the crash has ended this load.
    if (!StartScenePart(md, serial) || !StartGridPart(md, hasGrids, serial) || !RequestResourceParts(md, serial))
        return;
    _loading = true;
    _JobDone();
}

bool MapItem::StartScenePart(const MapData& md, unsigned serial) {
    if (md.MapPath.empty()) {
        _mapOK = true;
    } else if (GetSameMapFlag()) {
        // The scene stays, and so does its part's state.
    } else if (_cacheMapItem && _cacheMapItem->MapPath() == md.MapPath) {
        LoadSceneFromCache();
        _mapOK = true;
    } else {
        _mapOK = false;
        const Ref<Relay> relay = _relay;
        const unsigned sceneSerial = ++_sceneSerial;
        const Ref<LoadSceneItem> scene = LoadSceneItem::Create(
            md.MapPath,
            [relay, sceneSerial](Ref<EngineObject>) {
                if (MapItem* owner = relay->owner)
                    owner->OnSceneLoaded(sceneSerial);
            },
            [relay, sceneSerial] {
                if (MapItem* owner = relay->owner)
                    owner->OnSceneFailed(sceneSerial);
            });
        if (serial != _loadSerial) {
            scene->Dispose();
            return false;
        }
        _mapItem = scene;
    }
    return true;
}

bool MapItem::StartGridPart(const MapData& md, bool hasGrids, unsigned serial) {
    if (!hasGrids) {
        _jpsMapOK = true;
        _jpsMap = nullptr;
        _jpsMap2 = nullptr;
        return true;
    }
    _jpsMapOK = false;
    _jpsMap = New<JPSGrid>();
    _jpsMap2 = New<JPSGrid>();
    _jpsMap->ReadFromFile("jps_" + md.JPSDataPath + "_0");
    _jpsMap2->ReadFromFile("jps_" + md.JPSDataPath + "_1");
    GridCheck();
    return serial == _loadSerial;
}

bool MapItem::RequestResourceParts(const MapData& md, unsigned serial) {
    // A part that is in the cache already completes inside its request; the check waits for `_loading`.
    const Ref<ResManager>& resources = ResManager::Instance();
    _navMeshPath = md.NavMeshPath;
    _navMeshOK = _navMeshPath.empty();
    if (!_navMeshOK)
        resources->LoadRes(_navMeshPath, _onNavMesh);
    if (serial != _loadSerial)
        return false;
    _navMeshLinkPath = md.NavMeshLinkPath;
    _navMeshLinkOK = _navMeshLinkPath.empty();
    if (!_navMeshLinkOK)
        resources->LoadRes(_navMeshLinkPath, _onLink);
    _minimapPath = md.MinimapPath;
    _minimapOK = _minimapPath.empty();
    if (!_minimapOK) {
        _hasMinimap = false;
        resources->LoadRes(_minimapPath, _onMinimap);
    }
    return serial == _loadSerial;
}

void MapItem::GridCheck() {
    if (!_jpsMap->loadOK() || !_jpsMap2->loadOK()) {
        _Crash();
        return;
    }
    _jpsMapOK = true;
    _jpsMap2->Log();
    _jpsMap->Log();
    _JobDone();
}

void MapItem::OnSceneLoaded(unsigned sceneSerial) {
    if (sceneSerial != _sceneSerial)
        return;
    const Ref self(this);
    _mapOK = true;
    _JobDone();
}

void MapItem::OnSceneFailed(unsigned sceneSerial) {
    if (sceneSerial != _sceneSerial)
        return;
    const Ref self(this);
    _Crash();
}

void MapItem::OnNavMeshLoaded(const LoadResult& result) {
    const Ref self(this);
    if (!result.item) {
        // It has answered: the crash has nothing of it to withdraw.
        _navMeshPath.clear();
        _Crash();
        return;
    }
    _navMeshItem = result.item;
    _navMeshOK = true;
    _JobDone();
}

void MapItem::OnLinkLoaded(const LoadResult& result) {
    const Ref self(this);
    if (result.item)
        _navMeshLinkItem = result.item;
    _navMeshLinkOK = true;
    _JobDone();
}

void MapItem::OnMinimapLoaded(const LoadResult& result) {
    const Ref self(this);
    _minimapOK = true;
    _hasMinimap = bool(result.item);
    if (result.item)
        _minimapItem = result.item;
    _JobDone();
}

void MapItem::_JobDone() {
    if (_loading && _mapOK && _jpsMapOK && _navMeshOK && _navMeshLinkOK && _minimapOK)
        _Combine();
}

void MapItem::_Combine() {
    const Ref self(this);
    // Held, since a callback may replace the request meanwhile.
    const Ref<MapData> request = _md;
    const MapData& md = RequestOf(request);
    _loading = false;
    _done = true;
    const Ref<PathFinder>& paths = PathFinder::Instance();
    if (_jpsMap && _jpsMap->loadOK()) {
        paths->SetGridMap(PathFinder::Grids{_jpsMap, _jpsMap2});
        AddPendingBoxObstacle();
    }
    // A part of the wrong kind leaves the map without it, as a missing one does, but content pointed at the wrong
    // file: that is said, or the map would quietly have no navigation mesh, links or minimap.
    if (_navMeshItem) {
        const Ref<NavMeshData> mesh = As<NavMeshData>(_navMeshItem->res());
        if (!mesh)
            ZLogger::Error("The navigation mesh {0} of map {1} is no navigation mesh", _navMeshPath, _sceneName);
        paths->SetGraphData(mesh, DetVector3(md.Center), md.Width, md.Height);
    }
    // A link list that cannot be read leaves the map without the links that follow the fault, as a missing one does.
    if (_navMeshLinkItem) {
        if (const Ref<TextAsset> links = As<TextAsset>(_navMeshLinkItem->res()))
            try {
                paths->AddNavMeshLink(ByteView(links->bytes()));
            } catch (const std::exception& error) {
                ZLogger::Error("The links of map {0} cannot be read: {1}", _sceneName, error.what());
            }
        else
            ZLogger::Error("The link list {0} of map {1} is no text", _navMeshLinkPath, _sceneName);
    }
    if (_mapItem) {
        if (md.AfterLoadActive) {
            _mapItem->SetSceneActiveState(true);
            SetRootsShown(*_mapItem, true);
            if (_cacheMapItem)
                SetRootsShown(*_cacheMapItem, false);
        } else {
            SetRootsShown(*_mapItem, false);
        }
    }
    if (_minimapItem) {
        // A record that is no text, or cannot be read, leaves the map without a minimap.
        const Ref<TextAsset> record = As<TextAsset>(_minimapItem->res());
        try {
            if (record) {
                InitMatrix4x4(ByteView(record->bytes()));
            } else {
                ZLogger::Error("The minimap {0} of map {1} is no text", _minimapPath, _sceneName);
                _hasMinimap = false;
            }
        } catch (const std::exception& error) {
            ZLogger::Error("The minimap of map {0} cannot be read: {1}", _sceneName, error.what());
            _hasMinimap = false;
        }
    }
    _rootGoList.clear();
    if (_mapItem)
        if (const Ref<Scene> scene = SceneOf(*_mapItem))
            _rootGoList = scene->GetRootObjects();
    RunCompletion();
}

void MapItem::InitMatrix4x4(ByteView bytes) {
    const Ref<LuaReader> reader = LuaFile::ReadFromData(Bytes(bytes.begin(), bytes.end()));
    const Ref<MinimapJson> record = MinimapJson::FromJson(reader->ReadString());
    // A camera whose view and projection have no inverse, as when a record names neither, puts every point at the
    // same place or at none: each minimap position would come out as no number.
    if ((record->projection * record->worldToCamera).inverse() == Matrix4x4())
        throw DataError("its camera sees nothing");
    _fov = record->fov;
    _worldToCamera = record->worldToCamera;
    _cameraToWorld = record->cameraToWorld;
    _projection = record->projection;
}

void MapItem::_Crash() {
    const Ref self(this);
    ++_loadSerial;
    DisposeStep(true, {});
    RunCompletion();
}

void MapItem::LoadSceneFromCache() {
    std::swap(_mapItem, _cacheMapItem);
    if (!_mapItem) {
        ZLogger::Error("_mapItem is Null!!!");
        return;
    }
    _mapItem->SetSceneActiveState(true);
    SetRootsShown(*_mapItem, true);
    if (_cacheMapItem)
        SetRootsShown(*_cacheMapItem, false);
}

void MapItem::DisposeCacheItem() {
    if (_loadAfterDisposed || _unloadingScene || !_cacheMapItem)
        return;
    const Ref self(this);
    _unloadingScene = true;
    ++_unloadSceneCnt;
    std::exchange(_cacheMapItem, {})->Dispose(_onUnload);
}

void MapItem::UnloadOtherScene() {
    if (!RequestOf(_md).EffectNavMesh)
        return;
    int same = 0;
    for (const Ref<Scene>& scene : SceneManager::GetScenes()) {
        if (!scene || !scene->isLoaded())
            continue;
        if (scene->name == _sceneName)
            ++same;
        else if (scene->name.starts_with("u_s"))
            SceneManager::UnloadSceneAsync(scene);
    }
    if (same >= 2)
        ZLogger::Error("More than one same scene, sceneName is {0}", _sceneName);
}

void MapItem::AddCallBack(const MapData::Callback& callBack) {
    _action += callBack;
}

std::string MapItem::Name() const {
    if (_mapItem)
        if (const std::optional<std::string> name = _mapItem->GetSceneName())
            return *name;
    return "No Name";
}

Vector2 MapItem::GetOnScreenPos(Vector3 scenePos, int screenW, int screenH) const {
    if (!_hasMinimap || !_minimapOK || _minimapPath.empty())
        return {0, 0};
    return MapUtil::OnScreenPos(_worldToCamera, _projection, scenePos, screenW, screenH);
}

bool MapItem::RayFromMatrix4x4(int x, int y, int screenW, int screenH, Vector3& groundPos) const {
    return MapUtil::RayFromMatrix4x4(_cameraToWorld, _fov, float(x), float(y), screenW, screenH, groundPos);
}

Ref<SceneObject> MapItem::GetRootGoListGo(int index) const {
    if (index < 0 || size_t(index) >= _rootGoList.size())
        return nullptr;
    return _rootGoList[size_t(index)];
}

Ref<Transform> MapItem::FindRootGoListTr(const std::string& name) const {
    for (const Ref<SceneObject>& root : _rootGoList)
        if (root)
            if (const Ref<SceneObject> found = root->FindChild(name))
                return found->transform();
    return nullptr;
}

bool MapItem::GetSameMapFlag() const {
    const MapData& md = RequestOf(_md);
    return !md.MapPath.empty() && _mapItem && _mapItem->MapPath() == md.MapPath;
}

bool MapItem::GetLoadFromCacheFlag() const {
    const MapData& md = RequestOf(_md);
    if (_mapItem && !_mapOK)
        return false;
    return !md.MapPath.empty() && !GetSameMapFlag() && _cacheMapItem && _cacheMapItem->MapPath() == md.MapPath;
}

bool MapItem::GetToCacheFlag() const {
    const MapData& md = RequestOf(_md);
    return !md.CachePath.empty() && _mapItem && _mapItem->MapPath() == md.CachePath;
}

bool MapItem::GetNoCacheFlag() const {
    return RequestOf(_md).CachePath.empty();
}

bool MapItem::IsPushToCache() const {
    if (!_md || _md->CachePath.empty())
        return false;
    return !_cacheMapItem || _cacheMapItem->MapPath().empty() || _cacheMapItem->MapPath() != _md->CachePath;
}

} // namespace Vesk
