#pragma once

#include "pathfinding/grid/JPSGrid.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/object/Containers.h"
#include "platform/scene/SceneObject.h"
#include "resources/handles/LoadSceneItem.h"
#include "world/map/MapData.h"

namespace Vesk {

/// The map that is loaded: its scene, loaded additively, and what the path service needs of it — two grids from the
/// grid container, the navigation mesh, its links — with the minimap record and the obstacles that scripts switch.
/// One item lives for the whole game. Loading a map unloads the previous one first, unless the request keeps it in a
/// one-scene cache from which a later request swaps it back without loading. Success and failure end in the same
/// callback; `Done` tells them apart. Main thread only.
class SCRIPT_CLASS("Vesk.Game.Escape") MapItem final : public Object {
public:
    MapItem();
    /// Unloads what is loaded, withdraws what is requested, and drops a pending unload callback without running it.
    ~MapItem() override;

    static bool SetSceneItemCacheMode(bool cache) { return LoadSceneItem::SetCacheMode(cache); }
    static bool PreloadSceneItem(const std::string& path) { return LoadSceneItem::PreloadSceneItem(path); }
    /// Shows or hides the roots of the loaded scene named by the text after the path's last "/".
    static void SetRootGoState(const std::string& mapPath, bool state);

    /// Loads a map; `loadParam` comes back to its callback. A request made while an unload runs waits for it, and a
    /// later request replaces the waiting one.
    void StartLoad(const Ref<MapData>& MD, Any loadParam = {});
    /// Unloads the current map, or with `disposeMap` false keeps both scenes and only clears the rest; a load that
    /// runs or waits for an unload is withdrawn. The callback runs once no scene unload is in progress, at the end of
    /// the call at the earliest.
    void Dispose(bool disposeMap = true, Action unloadSceneCallBack = {});
    /// Hands the grids to the path service again, which drops every stamp, and stamps the pending boxes.
    void ResetMap();
    void AddCallBack(const MapData::Callback& callBack);

    PROPERTY bool Done() const { return _done; }
    PROPERTY const Ref<JPSGrid>& jpsMap() const { return _jpsMap; }
    PROPERTY const Ref<JPSGrid>& jpsMap_2() const { return _jpsMap2; }
    PROPERTY float Fov() const { return _fov; }
    PROPERTY const Matrix4x4& WorldToCamera() const { return _worldToCamera; }
    PROPERTY const Matrix4x4& CameraToWorld() const { return _cameraToWorld; }
    PROPERTY const Matrix4x4& Projection() const { return _projection; }
    /// The current scene's name, or "No Name".
    PROPERTY std::string Name() const;
    /// The caller's parameter of the current load.
    TRANSIENT Any loadParam;

    /// The minimap pixel of a world point; (0, 0) without a minimap record.
    Vector2 GetOnScreenPos(Vector3 scenePos, int screenW, int screenH) const;
    /// The walkable ground under a minimap pixel.
    bool RayFromMatrix4x4(int x, int y, int screenW, int screenH, OUT Vector3& groundPos) const;
    /// None outside the root list.
    Ref<SceneObject> GetRootGoListGo(int index) const;
    /// The first root that has this relative path below it.
    Ref<Transform> FindRootGoListTr(const std::string& name) const;

    /// The request's map waits in the cache slot, and the current scene is not still loading.
    bool GetLoadFromCacheFlag() const;
    /// The request names a scene to cache, and the cache slot holds another one or none.
    bool IsPushToCache() const;
    /// Unloads the cached scene, unless a load waits or an unload runs.
    void DisposeCacheItem();

    // Obstacles. Named ones are the children of the scene's roots called "Obstacles"; capsules carve the navigation
    // mesh; boxes are weight stamped into the path service's copies of the layer-0 grids.

    bool HasObstacle(const std::string& id) const;
    /// False for an unknown id.
    bool SetObstacleState(const std::string& id, bool state);
    void HideObstacles();
    void AddCapsuleObstacle(const std::string& id, Vector3 pos, float radius, const Ref<Transform>& obRoot = {});
    void UpdateObstacle(const std::string& id, Vector3 pos, float size);
    /// Only layer 0. Waits, pending, until the map's grids are with the path service. `obRoot` and `addCollider` are
    /// not used.
    void AddBoxObstacle(int layer, const std::string& id, DetVector3 pos, DetVector3 size,
                        const Ref<Transform>& obRoot = {}, bool addCollider = false);
    /// Stamps or unstamps weight 20 on each cell of the box, floor(size × 4) + 1 cells a side, on both layer-0 grids.
    /// The search grid's jump tables are switched off for good; the server computes boxes the same way.
    void UpdateBoxObstacle(const std::string& id, DetVector3 pos, DetVector3 size, bool isAdd = true,
                           bool updateDict = true);
    void AddPendingBoxObstacle();
    /// Drops a pending box or unstamps a stamped one. A box whose stamp went with an earlier hand-over of the grids
    /// only loses its record.
    void RemoveObstacle(const std::string& id, bool removeDict = true);
    /// Destroys the named and capsule obstacles and removes every box.
    void ClearAllOB();
    /// Fills the name table from the scene. Nothing calls it: clearing would destroy the objects of a kept scene.
    NO_SCRIPT void InitObs();
    /// Unloads the other loaded scenes whose names start with "u_s".
    NO_SCRIPT void UnloadOtherScene();
    NO_SCRIPT void UnLoadSceneCallBack();

    NO_SCRIPT bool GetSameMapFlag() const;
    NO_SCRIPT bool GetToCacheFlag() const;
    NO_SCRIPT bool GetNoCacheFlag() const;
    NO_SCRIPT const Ref<LoadSceneItem>& currentScene() const { return _mapItem; }
    NO_SCRIPT const Ref<LoadSceneItem>& cachedScene() const { return _cacheMapItem; }
    NO_SCRIPT size_t stampedBoxCount() const { return _jpsObstacles.size(); }
    NO_SCRIPT size_t pendingBoxCount() const { return _pendingJpsObstacles.size(); }

private:
    class Relay;
    struct Box {
        DetVector3 pos;
        DetVector3 size;
        /// The grid that carries the stamp.
        Ref<JPSGrid> stampedOn;
    };

    /// `Dispose` without withdrawing a deferred load, which the load steps need.
    void DisposeStep(bool disposeMap, Action unloadSceneCallBack);
    void DoLoad();
    /// The steps of `DoLoad`. Each gives false when a part failed at once, and the crash has ended the load.
    bool StartScenePart(const MapData& md, unsigned serial);
    bool StartGridPart(const MapData& md, bool hasGrids, unsigned serial);
    bool RequestResourceParts(const MapData& md, unsigned serial);
    void GridCheck();
    void _JobDone();
    void _Combine();
    void _Crash();
    /// Takes the completion callbacks out and runs each with `loadParam`.
    void RunCompletion();
    void LoadSceneFromCache();
    void OnSceneUnload(bool ok);
    void OnSceneLoaded(unsigned sceneSerial);
    void OnSceneFailed(unsigned sceneSerial);
    void OnNavMeshLoaded(const LoadResult& result);
    void OnLinkLoaded(const LoadResult& result);
    void OnMinimapLoaded(const LoadResult& result);
    void InitMatrix4x4(ByteView bytes);
    /// Withdraws the requests of the parts that have not answered.
    void CancelPendingParts();
    void ReleaseParts();
    void StampBox(const std::string& id, const Box& box, bool isAdd);
    bool GridsReady() const;
    OrderedMap<std::string, Ref<SceneObject>>& Obstacles() { return _obstaclesList.front(); }
    const OrderedMap<std::string, Ref<SceneObject>>& Obstacles() const { return _obstaclesList.front(); }

    Ref<MapData> _md;
    std::string _sceneName;
    bool _loading = false;
    bool _done = false;
    bool _loadAfterDisposed = false;
    bool _unloadingScene = false;
    int _unloadSceneCnt = 0;
    Action _unloadSceneCallBack;
    std::string _mapPath;
    Ref<LoadSceneItem> _mapItem;
    Ref<LoadSceneItem> _cacheMapItem;
    bool _mapOK = false;
    std::string _navMeshPath;
    Ref<ResItem> _navMeshItem;
    bool _navMeshOK = false;
    Ref<JPSGrid> _jpsMap;
    Ref<JPSGrid> _jpsMap2;
    bool _jpsMapOK = false;
    std::string _navMeshLinkPath;
    Ref<ResItem> _navMeshLinkItem;
    bool _navMeshLinkOK = false;
    std::string _minimapPath;
    Ref<ResItem> _minimapItem;
    bool _minimapOK = false;
    bool _hasMinimap = false;
    float _fov = 0;
    Matrix4x4 _worldToCamera;
    Matrix4x4 _cameraToWorld;
    Matrix4x4 _projection;
    Multicast<void(const Any& loadParam)> _action;
    std::vector<OrderedMap<std::string, Ref<SceneObject>>> _obstaclesList;
    OrderedMap<std::string, Box> _jpsObstacles;
    OrderedMap<std::string, Box> _pendingJpsObstacles;
    std::vector<Ref<SceneObject>> _rootGoList;

    /// Depth of `DisposeStep` calls under way.
    int _disposing = 0;
    /// Raised by every load and every crash, so that a callback of an earlier one is recognised.
    unsigned _loadSerial = 0;
    /// Raised by every new scene handle, whose callbacks carry it.
    unsigned _sceneSerial = 0;
    /// Callbacks go through the relay, which forgets this item when it is destroyed.
    Ref<Relay> _relay;
    LoadFinished _onNavMesh;
    LoadFinished _onLink;
    LoadFinished _onMinimap;
    LoadSceneItem::Unloaded _onUnload;
};

} // namespace Vesk
