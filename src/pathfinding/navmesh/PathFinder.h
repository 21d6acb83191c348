#pragma once

#include "pathfinding/fixed/DetVector3.h"
#include "pathfinding/navmesh/AreaType.h"
#include "pathfinding/search/JPSFinder.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/object/Delegate.h"
#include "platform/scene/Layers.h"

namespace Vesk {

/// The navigation data of the map that is loaded, and the questions that scripts and actors ask of it.
///
/// It has two sides. The navigation mesh works in floats and serves the view; each logical layer (0 is the ground, 1
/// and 2 fly) has a copy of it, placed one mesh's width further along X. The grids work in fixed point and serve the
/// battle logic. Positions are always in the map's own space.
class SCRIPT_CLASS("Vesk.Game.Escape") PathFinder final : public Object {
public:
    using OnPathVectorDelegate = Delegate<void(const std::vector<Vector3>& p, bool pathCompleted, int index)>;
    using Grids = std::vector<Ref<JPSGrid>>;

    /// How far apart the ground is sampled between two corners, and the step in height that is worth a point.
    static inline float CheckHighDis = 0.5f;
    static inline float HighSameIgnore = 0.1f;
    /// Within this distance a point is at the end of a link.
    static inline float SamePointDis = 1;
    static inline float LayerNum = 1;
    /// Server units in one world unit.
    static inline int ClientToServerScale = 100;
    static constexpr float onNavDis = 1.4142f;
    static inline int SafeAreaMask = Layers::Bit(AreaType::Area_Safe_A);
    static inline int GroundAreaMask = SafeAreaMask | Layers::Bit(AreaType::Area_Walkable_A);
    static inline int FlyableAreaMask = GroundAreaMask | Layers::Bit(AreaType::Area_Flyable_A);
    static inline std::vector<int> LayerToAreaMask = {GroundAreaMask, FlyableAreaMask, FlyableAreaMask};

    PROPERTY static Ref<PathFinder> Instance() { return SharedInstance<PathFinder>(); }

    /// Installs a mesh, beside any that is there, and sets the map's rectangle, which is given in server units.
    PATCHABLE void SetGraphData(const Ref<NavMeshData>& data, DetVector3 mapCenter, int width, int height);
    PATCHABLE void SetGraphData(DetVector3 mapCenter, int width, int height);
    PATCHABLE void AddNavMeshLayer(DetVector3 pos);
    /// Removes the mesh and the links of link lists, and drops the grids without destroying them.
    PATCHABLE void ClearGraphData();

    PROPERTY bool NavMeshValid() const { return _navMeshDataInstance && _navMeshDataInstance->valid(); }
    PROPERTY DetVector3 LayerOffsetVal() const { return _layerOffsetVal; }
    PROPERTY Bounds NavBounds() const { return _navBounds; }
    /// These and the `Server_` values are all zeros while the mesh is not valid.
    PROPERTY Matrix4x4 LocalToWorld() const { return NavMeshValid() ? _localToWorld : Matrix4x4(); }
    PROPERTY DetVector3 NavMeshCenter() const { return NavMeshValid() ? _navMeshCenter : DetVector3(); }
    PROPERTY DetVector3 Size() const { return NavMeshValid() ? _size : DetVector3(); }
    PATCHABLE Vector3 GetNavMeshSize() const;

    PROPERTY int Server_Width() const { return ToServerUnits(Size().x); }
    PROPERTY int Server_Height() const { return ToServerUnits(Size().z); }
    PROPERTY int Server_CenterX() const { return ToServerUnits(NavMeshCenter().x); }
    PROPERTY int Server_CenterY() const { return ToServerUnits(NavMeshCenter().y); }
    PROPERTY int Server_CenterZ() const { return ToServerUnits(NavMeshCenter().z); }
    PROPERTY Vector3 Server_Center() const;

    /// The server counts X and Z from the lower corner of the map's rectangle, and Y from 100 units below 0.
    PATCHABLE float ChangeScenePosXFromServer(int posx) const;
    PATCHABLE float ChangeScenePosYFromServer(int posy) const;
    PATCHABLE float ChangeScenePosZFromServer(int posz) const;
    PATCHABLE uint32_t ChangeScenePosYToServer(float posy) const;

    /// Adds the links of a link list. Throws DataError for a damaged one.
    PATCHABLE void AddNavMeshLink(ByteView bytes);
    /// Adds a link that the queries below do not see and that `ClearGraphData` leaves in place.
    PATCHABLE void AddNavMeshLink(Vector3 startPosition, Vector3 endPosition, int area, int width = 0,
                                  int agentTypeID = 0, int costModifier = 0);
    /// Whether a link can be entered here, and where it leads.
    PATCHABLE bool IsNavMeshLinkPos2(Vector3 pos, OUT Vector3& destPos) const;
    PATCHABLE bool IsNavMeshLinkPos(Vector3 pos) const;
    /// The start and the end of each link in turn.
    PATCHABLE std::vector<Vector3> GetNavMeshLinkPoints() const;

    PATCHABLE bool IsSamePoint(Vector3 point1, Vector3 point2) const;
    PATCHABLE bool isSameHigh(Vector3 point1, Vector3 point2) const;
    PATCHABLE int GetLayerAreaMask(int layer) const;
    PATCHABLE Vector3 GetLayerOffset(int layer) const;
    PATCHABLE Vector3 GetPosInLayer(Vector3 pos, int layer) const;
    PATCHABLE bool InGridMapRange(Vector3 clientPos) const;

    PATCHABLE bool GetNearestPos(Vector3 point, OUT Vector3& result, int areaMask, float maxDis = onNavDis) const;
    /// Drops a point onto the ground's colliders, and from there onto the mesh.
    PATCHABLE bool GetOnNavmeshPosByXZ(Vector3 originPos, OUT Vector3& result, int layer = 0) const;
    PATCHABLE bool IsWalkable(Vector3 point, bool checkRange = false, int layer = 0, float ignoreDis = 0.0001f) const;
    /// True everywhere while the mesh is not valid.
    PATCHABLE bool IsSafetyArea(Vector3 point, int layer = 0, float ignoreDis = 0.00001f) const;
    PATCHABLE bool Reachable(Vector3 beginPoint, Vector3 endPoint, int layer = 0);

    /// Calls back before it returns: with the path, or with `begin` alone when an end is off the map. When the search
    /// itself fails it does not call back, which scripts count on.
    PATCHABLE void CalculatePath(Vector3 begin, Vector3 end, OnPathVectorDelegate pathCallBack, int index,
                                 int layer = 0);
    /// Makes the corners of a layer's path follow the ground.
    PATCHABLE std::optional<std::vector<Vector3>> GetFullPath(const std::optional<std::vector<Vector3>>& path,
                                                              int layer = 0) const;
    /// Requests are answered at once, so there is never one to remove.
    void RemovePath(int index) {}

    /// The walkable and the safe points of the map, `pointDis` apart, as the text that the server imports.
    PATCHABLE std::optional<std::string> ScanMap(Vector3 bornServerPos, int pointDis = 100);

    /// Where the main camera's ray through a screen point meets the ground.
    PATCHABLE bool RayGround(Vector3 point, OUT Vector3& pos) const;
    PATCHABLE bool RayGround(Vector2 point, OUT Vector3& pos) const;

    /// By layer: the grids that crowd agents move on, and the copies that are searched with jump tables.
    Grids gridMaps;
    Grids gridMaps2;

    /// Destroys the grids that are installed, and installs two clones of each of these.
    PATCHABLE void SetGridMap(const std::optional<Grids>& grids);
    PROPERTY bool Inited() const { return _inited; }
    /// None beyond the last layer.
    PATCHABLE Ref<JPSGrid> GetMap(int index) const;
    PATCHABLE Ref<JPSGrid> GetMap2(int index) const;

    /// One logic tick of the agents on every layer.
    PATCHABLE void UpdateFrame(int frame);
    PATCHABLE void ReCalcPrepare();

    // Without grids these give false, -1, the position itself or `JPSDefine::bigNum`. With them, an unknown layer
    // throws.
    PATCHABLE bool GetNearestLPos(DetVector3 point, OUT DetVector3& result, DetNumber maxDis, int layer = 0) const;
    PATCHABLE DetVector3 GetJPSNearestPos(DetVector3 pos) const;
    PATCHABLE DetVector3 GetJPSNearestWalkable(DetVector3 pos, DetNumber radius, int layer) const;
    PATCHABLE int GetUIDOnGrid(DetVector3 pos, int layer, DetNumber scale) const;
    PATCHABLE bool IsOnGrid(DetVector3 pos, int layer, OUT int& x, OUT int& y) const;
    PATCHABLE bool GetJPSWalkable(DetVector3 pos, DetNumber radius, int layer) const;
    /// By `JPSGrid::Walkable2`: the first on the search grid, the second on the movement grid.
    PATCHABLE bool GetJPSWalkable2(DetVector3 pos, DetNumber radius, int layer) const;
    PATCHABLE bool GetJPSWalkable3(DetVector3 pos, DetNumber radius, int layer) const;
    PATCHABLE bool GetLineWalkable_True(DetVector3 from, DetVector3 to, int layer, OUT DetVector3& dest) const;
    PATCHABLE bool CanReach(DetVector3 from, DetVector3 to, int layer) const;
    PATCHABLE DetNumber GetTrueDis(DetVector3 from, DetVector3 to, int layer) const;

private:
    /// With its ends in world space.
    struct Link {
        Ref<NavMeshPlacement> placement;
        Vector3 start;
        Vector3 end;
        bool bidirectional;
    };

    static int ToServerUnits(DetNumber length) { return DetNumber::Floor(length * ClientToServerScale); }

    void FollowGround(Vector3 from, Vector3 to, int layer, std::vector<Vector3>& path) const;
    std::optional<Vector3> ScanAt(int x, int z, int pointDis, Vector3 born);
    bool MoveOntoSearchGrid(DetVector3& from, DetVector3& to, int layer) const;

    Ref<NavMeshData> _navMeshData;
    std::vector<Ref<NavMeshPlacement>> _navMeshInstanceList;
    Ref<NavMeshPlacement> _navMeshDataInstance;
    std::vector<Link> _links;
    const Ref<NavMeshPath> _path = New<NavMeshPath>();
    DetVector3 _layerOffsetVal;
    Matrix4x4 _localToWorld;
    DetVector3 _navMeshCenter;
    Bounds _navBounds;
    DetVector3 _size;

    bool _inited = false;
    std::vector<Ref<JPSFinder>> finders;
};

} // namespace Vesk
