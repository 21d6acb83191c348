#include "pathfinding/Battlefield.h"
#include "pathfinding/MapFile.h"
#include "pathfinding/StateHash.h"

#include <gtest/gtest.h>

// Peers replay battles and scripts read what a search leaves behind, so a faster search must leave exactly what the
// old one did. These hashes take in every node that a search made, in the order it made them, the order in which its
// open list would still give up its nodes, and every claim of a cell and direction.

namespace Vesk::Testing {
namespace {

const DetNumber Unlimited(99999);

/// Claims are many, so they are taken in on every `claimsEvery`-th search.
class TreeHash {
public:
    explicit TreeHash(int claimsEvery) : _claimsEvery(claimsEvery) {}

    void Search(JPSFinder& finder, Cell start, Cell dest, DetNumber limit) {
        Add(finder.Search(start, dest, limit));
        const SearchTree& tree = finder.tree();
        for (int node = 0; node < tree.size(); ++node) {
            const SearchTree::Node& made = tree[node];
            for (const int64_t value : {int64_t{made.cell.x}, int64_t{made.cell.y}, int64_t{made.dir},
                                        int64_t{made.parent}, made.cost.numer(), int64_t{tree.Find(made.cell) == node}})
                Add(value);
        }
        for (SearchTree open = tree; open.HasOpenNodes();)
            Add(open.Pop());
        for (const SearchTree::Node& node : finder.cellPath())
            Add(node.cell.x * 31 + node.cell.y);

        if (++_searches % _claimsEvery == 0) {
            const SearchScratch& scratch = SearchScratch::Shared();
            for (int x = 0; x < scratch.extent.columns; ++x)
                for (int y = 0; y < scratch.extent.rows; ++y)
                    for (int dir = 0; dir <= Compass::West; ++dir)
                        if (scratch.IsClaimed({x, y}, dir))
                            Add((int64_t{x} << 32 | y) * 16 + dir);
        }
    }

    void Add(int64_t value) { _hash.Add(value); }
    uint64_t value() const { return _hash.value; }

private:
    StateHash _hash;
    int _claimsEvery;
    int _searches = 0;
};

/// Finders of several kinds on one map, each searching by scans and by the table: a point and a walker with a radius,
/// on the bare map and among dynamic weights that the table was worked out with; then walkers among other walkers'
/// footprints and standing weights, whose own footprint is free near the start, and far from it that of another. The
/// agents are only placed, never moved, so that these trees follow from the searches alone.
template <class Queries>
void HashAllWalkers(const Ref<JPSGrid>& map, TreeHash& hash, Queries queries) {
    Dice dice(5);
    for (const bool isWeighted : {false, true})
        for (const bool byTable : {false, true}) {
            const Ref<JPSGrid> grid = map->Clone();
            for (int i = 0; isWeighted && i < 80; ++i)
                grid->AddDynamic(dice.Below(grid->width() + 1), dice.Below(grid->height() + 1), 1 + dice.Below(3));
            grid->CalcPrepareGrid();
            grid->usePrepare = byTable;
            for (const DetNumber radius : {DetNumber(0), DetNumber(3, 10)})
                queries(*FinderOn(grid, radius), Unlimited);
        }

    Battlefield field(map);
    for (int i = 0; i < 40; ++i)
        field.Spawn(field.FreeSpot(dice), DetNumber(30 + dice.Below(40), 100));
    for (int i = 0; i < 12; ++i) {
        const Cell low{dice.Below(map->width() + 1), dice.Below(map->height() + 1)};
        field.grid->Stamp({low, low + Cell{dice.Below(4), dice.Below(4)}}, 20);
    }
    for (const bool byTable : {false, true}) {
        const Ref<JPSFinder> over = New<JPSFinder>(field.agents[1], nullptr);
        over->SetGrid(field.grid, DetNumber::half());
        for (int walker = 2; walker < 5; ++walker) {
            const Ref<JPSFinder> finder = New<JPSFinder>(field.agents[walker], walker == 4 ? nullptr : over);
            finder->SetGrid(field.grid, DetNumber(walker, 10));
            if (byTable)
                finder->SetFenceGrid(field.searchGrid);
            queries(*finder, walker == 3 ? DetNumber(60) : Unlimited);
            finder->Del();
        }
        over->Del();
    }
}

/// Every hash is taken by the quick rules and again by the plain ones, which searches take once a patch has replaced
/// an operation that the quick ones stand in for: both must leave the same.
template <class Hash>
void ExpectByBothRules(uint64_t expected, Hash hashOf) {
    for (const bool isPlain : {false, true}) {
        JPSFinder::alwaysPlain = isPlain;
        const uint64_t hash = hashOf();
        JPSFinder::alwaysPlain = false;
        EXPECT_EQ(hash, expected) << (isPlain ? "by the plain rules" : "by the quick rules");
    }
}

TEST(SearchTreeHashTest, GeneratedMapsGiveTheSameTreesAsEver) {
    Dice maps(21);
    const std::vector<Ref<JPSGrid>> grids = {
        FieldOfBlocks({120, 90}, 70, 8, maps), OpenGrid({100, 60}),
        BakeGrid({80, 70}, [](Cell cell) { return (cell.x * 5 + cell.y * 3) % 13 == 0 || cell.y == 35; })};
    ExpectByBothRules(17486162280906327005u, [&] {
        TreeHash hash(1);
        for (const Ref<JPSGrid>& grid : grids)
            HashAllWalkers(grid, hash, [&](JPSFinder& finder, DetNumber limit) {
                Dice dice(8);
                const CellExtent extent = grid->extent();
                for (int query = 0; query < 80; ++query) {
                    const auto anywhere = [&] {
                        return Cell{dice.Below(extent.columns + 4) - 2, dice.Below(extent.rows + 4) - 2};
                    };
                    const Cell start = query % 7 ? dice.FreeCell(*grid) : anywhere();
                    const Cell dest = query % 23 == 0 ? start : query % 5 ? dice.FreeCell(*grid) : anywhere();
                    hash.Search(finder, start, dest, query % 6 ? limit : DetNumber(dice.Below(200) - 4, 4));
                }
            });
        return hash.value();
    });
}

// A grid of more cells than the table search's walks treat as small, whose records and claims outgrow the cache.
TEST(SearchTreeHashTest, ALargeGeneratedMapGivesTheSameTreesAsEver) {
    Dice maps(5);
    const Ref<JPSGrid> grid = FieldOfBlocks({420, 300}, 900, 12, maps);
    ExpectByBothRules(3599349572361252387u, [&] {
        TreeHash hash(3);
        HashAllWalkers(grid, hash, [&](JPSFinder& finder, DetNumber limit) {
            Dice dice(4);
            for (int query = 0; query < 30; ++query) {
                const Cell start = dice.FreeCell(*grid), dest = dice.FreeCell(*grid);
                hash.Search(finder, start, dest, query % 6 ? limit : DetNumber(dice.Below(400), 2));
            }
        });
        return hash.value();
    });
}

// A finder whose grid and fence grid differ in size searches the cells that lie on both, and reads the fence grid's
// table, laid out for its own extent.
TEST(SearchTreeHashTest, GridsOfTwoSizesGiveTheSameTreesAsEver) {
    Dice maps(9);
    const Ref<JPSGrid> wide = FieldOfBlocks({90, 70}, 50, 6, maps), tall = FieldOfBlocks({70, 90}, 50, 6, maps);
    wide->usePrepare = tall->usePrepare = true;
    ExpectByBothRules(5021977319457057142u, [&] {
        TreeHash hash(2);
        for (const auto& [grid, fence] : {std::pair(wide, tall), std::pair(tall, wide)}) {
            const Ref<JPSFinder> finder = FinderOn(grid);
            finder->SetFenceGrid(fence);
            Dice dice(6);
            for (int query = 0; query < 60; ++query)
                hash.Search(*finder, {dice.Below(74) - 2, dice.Below(74) - 2}, dice.FreeCell(*fence), Unlimited);
        }
        return hash.value();
    });
}

TEST(SearchTreeHashTest, APublicMapGivesTheSameTreesAsEver) {
    const std::optional<MapFile> map = ReadMapFile();
    if (!map)
        GTEST_SKIP() << "VESK_GRID_MAP names no map";
    const auto hashOf = [&] {
        TreeHash hash(9);
        HashAllWalkers(map->grid, hash, [&](JPSFinder& finder, DetNumber limit) {
            for (const MapQuery& query : map->queries)
                hash.Search(finder, query.start, query.goal, limit);
        });
        return hash.value();
    };
    if (map->name == "arena2") {
        ExpectByBothRules(8578052306508244890u, hashOf);
    } else {
        const uint64_t quick = hashOf();
        std::cout << map->name << " gives " << quick << '\n';
        ExpectByBothRules(quick, hashOf);
    }
}

} // namespace
} // namespace Vesk::Testing
