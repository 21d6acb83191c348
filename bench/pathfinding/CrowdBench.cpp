/*
 * Both benchmarks build a field of blocks from the same seed, fill it with agents of mixed size
 * and speed, and run 100 untimed ticks so that the crowd is under way. Then each iteration hands
 * out new goals and advances one tick. GridCrowd uses the grid's own agents; MeshCrowd turns the
 * free cells into a navigation mesh and steps a Detour crowd on it. Both report the average number
 * of moving agents, which shows whether the two did comparable work.
 */
#include "pathfinding/Battlefield.h"
#include "platform/io/Json.h"
#include "platform/navigation/NavMeshSource.h"

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

// One tick of a crowd in which everyone who arrives is sent on at once, against the navigation library's crowd on a
// mesh of the same map. The field grows with the crowd, so that the density stays the same.

namespace Vesk {
namespace {

using Testing::Battlefield;
using Testing::Dice;

constexpr float SecondsPerTick = 1.0f / 20;

/// 200 agents to a field of 200 by 200 cells.
Ref<JPSGrid> FieldFor(int agents, Dice& dice) {
    // The side grows with the square root of the count: 800 agents get 200 * 2 = 400 cells a side,
    // four times the area, and 50 * 800 / 200 = 200 blocks.
    const int side = static_cast<int>(std::lround(200 * std::sqrt(agents / 200.0)));
    return Testing::FieldOfBlocks({side, side}, 50 * agents / 200, 14, dice);
}

void GridCrowd(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Dice dice(11);
    Battlefield field(FieldFor(count, dice));
    for (int i = 0; i < count; ++i)
        field.Spawn(field.FreeSpot(dice), DetNumber(30 + dice.Below(40), 100), DetNumber(10 + dice.Below(20), 100));
    for (; field.frame < 100; field.Tick())
        field.KeepBusy(dice);

    int64_t moving = 0;
    for (auto _ : state) {
        field.KeepBusy(dice);
        field.Tick();
        // Counting is inside the timed loop, as it is in MeshCrowd, so both carry this small cost.
        moving += std::ranges::count_if(field.agents, [](const Ref<JPSAgent>& agent) { return agent->moving(); });
    }
    state.counters["moving"] = static_cast<double>(moving) / static_cast<double>(state.iterations());
}
BENCHMARK(GridCrowd)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

/// The free cells of a grid as a mesh source, a rectangle for each run of free cells along y.
NavMeshSource MeshOf(const JPSGrid& grid) {
    // The side of a cell in world units, as the grid counts in whole steps of 1 / scale.
    const float cell = 1.0f / static_cast<float>(JPSMgr::scale.intValue());
    Json::Array surfaces;
    // Both bounds are inclusive: the cells run from 0 to width and from 0 to height.
    for (int x = 0; x <= grid.width(); ++x)
        for (int y = 0; y <= grid.height();) {
            if (grid.IsWall(x, y)) {
                ++y;
                continue;
            }
            // The run ends at the first wall or past the last cell, so y is exclusive. With height
            // 5 and a wall only at y = 3, a column gives rectangles from 0 to 3 and from 4 to 6,
            // in cells.
            const int low = y;
            while (y <= grid.height() && !grid.IsWall(x, y))
                ++y;
            const double x0 = x * cell, x1 = (x + 1) * cell, z0 = low * cell, z1 = y * cell;
            surfaces.push_back(
                Json::Members{{"polygon", Json::Array{Json::Array{x0, 0.0, z0}, Json::Array{x0, 0.0, z1},
                                                      Json::Array{x1, 0.0, z1}, Json::Array{x1, 0.0, z0}}}});
        }
    return NavMeshSource::Parse(Json::Members{
        {"cellSize", 0.125}, {"cellHeight", 0.05}, {"agentRadius", 0.5}, {"surfaces", std::move(surfaces)}});
}

class DetourField {
public:
    // Sets up the mesh, adds the tiles, then makes the query and the crowd on top of it. Tiles
    // whose build gives no data are left out.
    DetourField(const NavMeshSource& source, int agents) : _tiles(source.TileColumns() * source.TileRows()) {
        const Vector3 origin = source.bounds.min();
        const dtNavMeshParams layout = {{origin.x, origin.y, origin.z},
                                        source.TileSize(),
                                        source.TileSize(),
                                        static_cast<int>(_tiles.size()),
                                        4096};
        if (dtStatusFailed(_mesh.init(&layout)))
            throw Error("The mesh could not be set up");
        // The tiles are added without the flag that hands their memory to Detour, so the mesh
        // points into these buffers. They must stay unchanged for as long as the mesh lives.
        for (int tile = 0; tile < std::ssize(_tiles); ++tile)
            if ((_tiles[tile] = source.BuildTile(tile, {}, {})).size())
                _mesh.addTile(_tiles[tile].data(), static_cast<int>(_tiles[tile].size()), 0, 0, nullptr);
        if (dtStatusFailed(_query.init(&_mesh, 4096)) || !_crowd->init(agents, 0.7f, &_mesh))
            throw Error("The crowd could not be set up");
    }
    // The crowd refers to the mesh, and this body runs before the members are destroyed, so the
    // crowd goes first.
    ~DetourField() { dtFreeCrowd(_crowd); }

    // Detour also reports success when no polygon lies within reach, leaving the reference 0,
    // hence the second test. The reach is a half extent: 1 to each side and 2 up and down.
    bool Nearest(Vector3 point, dtPolyRef& polygon, Vector3& onMesh) const {
        const Vector3 reach(1, 2, 1);
        return dtStatusSucceed(_query.findNearestPoly(&point.x, &reach.x, &_filter, &polygon, &onMesh.x)) && polygon;
    }

    dtCrowd& crowd() { return *_crowd; }

private:
    // Declared before the mesh so that it is destroyed after it.
    std::vector<Bytes> _tiles;
    dtNavMesh _mesh;
    dtNavMeshQuery _query;
    dtQueryFilter _filter;
    dtCrowd* _crowd = dtAllocCrowd();
};

Vector3 ToWorld(DetVector3 pos) {
    return {pos.x.value(), 0, pos.z.value()};
}

void MeshCrowd(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Dice dice(11);
    const Battlefield field(FieldFor(count, dice));
    DetourField mesh(MeshOf(*field.grid), count);
    // If the random spot has no mesh nearby, the agent gets no new target now, and keepBusy tries
    // again on a later tick if it still needs one.
    const auto order = [&](int agent) {
        dtPolyRef polygon;
        Vector3 goal;
        if (mesh.Nearest(ToWorld(field.FreeSpot(dice)), polygon, goal))
            mesh.crowd().requestMoveTarget(agent, polygon, &goal.x);
    };

    for (int i = 0; i < count; ++i) {
        dtCrowdAgentParams params{};
        params.radius = static_cast<float>(30 + dice.Below(40)) / 100;
        params.height = 2;
        // Speeds are drawn per tick, as for the grid, but Detour wants them per second: 0.10 a
        // tick becomes 0.10 / 0.05 = 2.
        params.maxSpeed = static_cast<float>(10 + dice.Below(20)) / 100 / SecondsPerTick;
        params.maxAcceleration = 4 * params.maxSpeed;
        params.collisionQueryRange = 12 * params.radius;
        params.pathOptimizationRange = 30 * params.radius;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        params.obstacleAvoidanceType = 3;
        params.separationWeight = 2;
        dtPolyRef polygon;
        Vector3 spot;
        if (mesh.Nearest(ToWorld(field.FreeSpot(dice)), polygon, spot))
            mesh.crowd().addAgent(&spot.x, &params);
    }
    const auto keepBusy = [&] {
        // Detour's agent count is the number of slots, not of agents in use, so the active flag
        // must be tested.
        for (int i = 0; i < mesh.crowd().getAgentCount(); ++i)
            if (const dtCrowdAgent* agent = mesh.crowd().getAgent(i);
                agent->active && (agent->targetState == DT_CROWDAGENT_TARGET_NONE ||
                                  dtVdist2DSqr(agent->npos, agent->targetPos) < 0.25f))
                order(i);
    };

    for (int tick = 0; tick < 100; ++tick) {
        keepBusy();
        mesh.crowd().update(SecondsPerTick, nullptr);
    }
    int64_t moving = 0;
    for (auto _ : state) {
        keepBusy();
        mesh.crowd().update(SecondsPerTick, nullptr);
        for (int i = 0; i < mesh.crowd().getAgentCount(); ++i)
            moving += dtVlenSqr(mesh.crowd().getAgent(i)->vel) > 0.0001f;
    }
    state.counters["moving"] = static_cast<double>(moving) / static_cast<double>(state.iterations());
}
BENCHMARK(MeshCrowd)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vesk
