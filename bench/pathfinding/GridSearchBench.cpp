/*
 * Each map is searched in three ways: by the A* below, by the jump-point finder online, and by the
 * finder with its prepared table. One iteration runs all of a map's queries, and items processed
 * counts single queries. Benchmarks are registered by name during static initialization, while the
 * maps are built when the first benchmark asks for them, so names and maps must keep the same
 * order. The counter "reached" allows the results of the three to be compared.
 */
#include "pathfinding/MapFile.h"
#include "support/Allocations.h"

#include <benchmark/benchmark.h>

// The jump-point searches against a plain A*, on generated maps and on a public map with its queries. Give that map
// with VESK_GRID_MAP=FILE.map; its queries are read from FILE.map.scen.

namespace Vesk {
namespace {

using Testing::Dice;

const DetNumber Unlimited(99999);

using Query = Testing::MapQuery;
using SearchMap = Testing::MapFile;

/// A* with a binary heap and the octile distance, under the online step rule: a diagonal step needs one free side.
/// Its tables are sized once and told apart from one search to the next by a generation stamp.
class AStar {
public:
    // Copies what the finder says about every cell, so the finder is needed only during
    // construction and a temporary will do.
    explicit AStar(const JPSFinder& finder) : _extent(finder.GridMap()->extent()) {
        _free.resize(_extent.count());
        for (int x = 0; x < _extent.columns; ++x)
            for (int y = 0; y < _extent.rows; ++y)
                _free[_extent.IndexOf({x, y})] = finder.CanStandOn({x, y});
        _cost.resize(_extent.count());
        _stamp.resize(_extent.count());
        _closed.resize(_extent.count());
    }

    /// The raw cost of the shortest way, or -1.
    int64_t Search(Cell start, Cell goal) {
        // A new generation makes all stamps and closed marks of earlier searches stale at once,
        // with no clearing. The tables start at 0 and the first search uses 1, so nothing looks
        // visited.
        ++_generation;
        _open.clear();
        Reach(_extent.IndexOf(start), 0, goal, start);
        const size_t target = _extent.IndexOf(goal);
        while (!_open.empty()) {
            // With greater as the comparison, the heap gives the smallest estimated total first.
            std::ranges::pop_heap(_open, std::greater<>());
            const size_t index = _open.back().second;
            _open.pop_back();
            // A cell reached again more cheaply is pushed again rather than moved within the heap,
            // so older entries turn up later and are dropped here.
            if (_closed[index] == _generation)
                continue;
            _closed[index] = _generation;
            // Tested when the cell is taken out, not when it is first reached: only then is its
            // cost known to be the smallest.
            if (index == target)
                return _cost[index];
            // Undoes the index, which is x * rows + y: with 512 rows, 1029 gives x = 2 and y = 5.
            const Cell cell{static_cast<int>(index / _extent.rows), static_cast<int>(index % _extent.rows)};
            for (int dir = 1; dir <= 8; ++dir) {
                const Cell step = Compass::Steps[dir], next = cell + step;
                if (!IsFree(next))
                    continue;
                // A diagonal is refused only if both cells beside it are blocked.
                if (step.x && step.y && !IsFree(cell + Cell{step.x, 0}) && !IsFree(cell + Cell{0, step.y}))
                    continue;
                Reach(_extent.IndexOf(next), _cost[index] + (step.x && step.y ? 14142 : 10000), goal, next);
            }
        }
        return -1;
    }

private:
    bool IsFree(Cell cell) const { return _extent.Contains(cell) && _free[_extent.IndexOf(cell)]; }

    // Records a way to a cell only if it is the first in this search or cheaper than the known
    // one. An equal cost is turned away, which keeps needless entries out of the heap.
    void Reach(size_t index, int64_t cost, Cell goal, Cell cell) {
        if (_stamp[index] == _generation && _cost[index] <= cost)
            return;
        _stamp[index] = _generation;
        _cost[index] = cost;
        const int64_t dx = Cell::Gap(cell.x, goal.x), dy = Cell::Gap(cell.y, goal.y);
        // The exact cost on an empty grid, so it never exceeds the true one and the first arrival
        // at the goal is the shortest. For gaps of 5 and 3 it is 50000 + 12426 = 62426, the same
        // as three diagonal and two straight steps.
        const int64_t estimate = 10000 * std::max(dx, dy) + 4142 * std::min(dx, dy);
        _open.emplace_back(cost + estimate, index);
        std::ranges::push_heap(_open, std::greater<>());
    }

    CellExtent _extent;
    std::vector<bool> _free;
    std::vector<int64_t> _cost;
    std::vector<uint32_t> _stamp;
    std::vector<uint32_t> _closed;
    uint32_t _generation = 0;
    std::vector<std::pair<int64_t, size_t>> _open;
};

std::vector<Query> RandomQueries(const JPSGrid& grid, int count, Dice& dice) {
    std::vector<Query> queries;
    // A pair with equal ends is drawn again, so the result has exactly the requested count.
    while (std::ssize(queries) < count)
        if (const Query query{dice.FreeCell(grid), dice.FreeCell(grid)}; query.start != query.goal)
            queries.push_back(query);
    return queries;
}

SearchMap GeneratedMap() {
    Dice dice(7);
    Ref<JPSGrid> grid = Testing::FieldOfBlocks({512, 512}, 900, 12, dice);
    std::vector<Query> queries = RandomQueries(*grid, 400, dice);
    return {"blocks512", std::move(grid), std::move(queries)};
}

/// Built on first use, so that nothing runs before main.
const std::vector<SearchMap>& Maps() {
    static const std::vector<SearchMap> maps = [] {
        std::vector<SearchMap> made;
        made.push_back(GeneratedMap());
        // The generated map has index 0 and the one from the file index 1, matching the names
        // registered below.
        if (std::optional<SearchMap> map = Testing::ReadMapFile())
            made.push_back(std::move(*map));
        return made;
    }();
    return maps;
}

void RunAStar(benchmark::State& state, size_t mapIndex) {
    const SearchMap& map = Maps()[mapIndex];
    AStar search(*Testing::FinderOn(map.grid));
    int64_t reached = 0;
    for (auto _ : state)
        for (const Query& query : map.queries)
            reached += search.Search(query.start, query.goal) >= 0;
    state.SetItemsProcessed(state.iterations() * std::ssize(map.queries));
    state.counters["reached"] = static_cast<double>(reached) / static_cast<double>(state.iterations());
}

void RunJumpPoints(benchmark::State& state, size_t mapIndex, bool byTable) {
    const SearchMap& map = Maps()[mapIndex];
    // The switch to the table is set on a copy, since the map is shared by all the benchmarks.
    const Ref<JPSGrid> grid = map.grid->Clone();
    grid->usePrepare = byTable;
    const Ref<JPSFinder> finder = Testing::FinderOn(grid);
    // One uncounted pass over all the queries, so that what the finder allocates only the first
    // time stays out of the figures.
    for (const Query& query : map.queries)
        finder->Search(query.start, query.goal, Unlimited);

    int64_t reached = 0;
    const int64_t before = Testing::AllocationCount();
    for (auto _ : state)
        for (const Query& query : map.queries)
            reached += finder->Search(query.start, query.goal, Unlimited);
    state.counters["allocations"] = static_cast<double>(Testing::AllocationCount() - before);
    state.SetItemsProcessed(state.iterations() * std::ssize(map.queries));
    state.counters["reached"] = static_cast<double>(reached) / static_cast<double>(state.iterations());
}

// Runs before main, as the benchmarks must be registered before the library selects which to run.
// Only names and indexes are used here; no map is loaded.
const bool registered = [] {
    std::vector<std::string> names = {"blocks512"};
    // The file's stem names the benchmarks: maps/arena.map gives GridSearch/arena/AStar.
    if (const char* path = std::getenv("VESK_GRID_MAP"))
        names.push_back(std::filesystem::path(path).stem().string());
    for (size_t index = 0; index < names.size(); ++index) {
        const std::string prefix = "GridSearch/" + names[index];
        benchmark::RegisterBenchmark((prefix + "/AStar").c_str(), RunAStar, index)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "/Online").c_str(), RunJumpPoints, index, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "/Table").c_str(), RunJumpPoints, index, true)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
} // namespace Vesk
