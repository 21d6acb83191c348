/*
 * Checks that a baked path grid survives the trip through its binary entry, and that entries which
 * would mislead a search are refused. The GridFileTest cases work on bytes in memory: they take
 * `EntryBytes` of a baked grid, change chosen offsets and hand the result to `_ReadFromFile`. The
 * GridContainerTest cases write two grids to files, pack them with an index of names into a
 * resource container and load them through JPSMgr or `LoadFromFile`, stepping frames until the
 * callbacks have run. Offsets written out by hand rest on one layout, a header of 32 bytes
 * followed by tables that take 53 bytes a cell.
 */
#include "core/files/FileUtils.h"
#include "pathfinding/Battlefield.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/ManualFrames.h"
#include "resources/Answers.h"
#include "resources/data/LuaFile.h"
#include "support/LogCapture.h"
#include "support/ResourceManager.h"

#include <gmock/gmock.h>

#include <functional>

namespace Vesk::Testing {
namespace {

// A refused entry is recorded as a failure, but the grid is returned all the same and the caller's
// checks go on. The helper therefore suits only bytes that must be readable; tests of refused
// entries call `_ReadFromFile` themselves.
Ref<JPSGrid> ReadEntry(Bytes bytes) {
    const Ref<JPSGrid> grid = New<JPSGrid>();
    EXPECT_TRUE(grid->_ReadFromFile(*LuaFile::ReadFromData(std::move(bytes))));
    return grid;
}

// The assertions leave only this helper when they fail, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop the test as well. The extents are compared first because the
// loops take their bounds from `baked` and use them on `read`. Those bounds are inclusive: `width`
// and `height` are the largest indices, not counts.
void ExpectSameTables(const JPSGrid& read, const JPSGrid& baked) {
    ASSERT_EQ(read.extent(), baked.extent());
    for (int x = 0; x <= baked.width(); ++x)
        for (int y = 0; y <= baked.height(); ++y) {
            const Cell cell{x, y};
            ASSERT_EQ(read.WallAt(cell), baked.WallAt(cell));
            ASSERT_EQ(read.GridToVec(x, y), baked.GridToVec(x, y));
            ASSERT_EQ(read.ClearanceAt(cell), baked.ClearanceAt(cell));
            ASSERT_EQ(read.JumpsAt(cell), baked.JumpsAt(cell));
            ASSERT_EQ(read.WeightAt(cell), 0);
            ASSERT_EQ(read.GetAvoid(x, y), -1);
        }
}

std::string AsSource(const Bytes& bytes) {
    return std::string(AsText(bytes));
}

// The count goes ahead of the names, so an index that loses its end still announces as many names
// as before.
Bytes NameIndex(const std::vector<std::string>& names) {
    const Ref<LuaWriter> writer = LuaFile::WriteToFile(std::nullopt);
    writer->WriteInt(static_cast<int>(names.size()));
    for (const std::string& name : names)
        writer->WriteString(name);
    return writer->bytes();
}

/// The cells of every path between some pairs of free cells.
std::vector<std::vector<Cell>> PathsOn(const Ref<JPSGrid>& grid, uint32_t seed) {
    // The free cells are drawn from the grid itself, so two grids give the same queries for one
    // seed only if their free cells agree.
    Dice dice(seed);
    std::vector<std::vector<Cell>> paths;
    // The plain search comes first and the table-driven one second, with fresh queries for each.
    // The grid is left with `usePrepare` set to true, which a caller that goes on using it has to
    // reckon with.
    for (const bool byTable : {false, true}) {
        grid->usePrepare = byTable;
        const Ref<JPSFinder> finder = FinderOn(grid, DetNumber(3, 10));
        for (int query = 0; query < 30; ++query) {
            finder->Search(dice.FreeCell(*grid), dice.FreeCell(*grid), DetNumber(99999));
            // Each query gets its entry before the path is looked at, so the result holds 60
            // entries and those of two grids line up by position.
            auto& cells = paths.emplace_back();
            for (const SearchTree::Node& node : finder->cellPath())
                cells.push_back(node.cell);
        }
    }
    return paths;
}

TEST(GridFileTest, AnEntryReadsBackAsItWasBaked) {
    Dice dice(3);
    const Ref<JPSGrid> baked = FieldOfBlocks({40, 23}, 25, 5, dice);
    // Weight and avoid mark are set before the entry is taken, and ExpectSameTables demands a
    // weight of 0 and an avoid of -1 from the grid read: neither is part of an entry.
    baked->AddDynamic(3, 4, 2);
    baked->AddAvoid(5, 5, 7);
    const Bytes entry = baked->EntryBytes();
    // For n cells the wall flags start at 32, one byte each, the clearances at 32 + 9n with 8
    // bytes each, and the jump table at 32 + 17n with nine slots of 4 bytes. That makes 53 bytes a
    // cell, here 32 + 53 * 920 = 48,792.
    EXPECT_EQ(entry.size(), 32 + 53 * 40 * 23);

    const Ref<JPSGrid> read = ReadEntry(entry);
    ASSERT_NO_FATAL_FAILURE(ExpectSameTables(*read, *baked));
    EXPECT_TRUE(read->loadOK());
    EXPECT_EQ(read->version(), 1);
    EXPECT_EQ(read->dynamicCount(), 0);
    EXPECT_EQ(read->EntryBytes(), entry);
    EXPECT_EQ(PathsOn(read, 5), PathsOn(baked, 5));

    // A finder's visit flags follow its grid to the extent of the entry read last.
    const Ref<JPSGrid> grown = OpenGrid({2, 2});
    const Ref<JPSFinder> finder = FinderOn(grown), reference = FinderOn(read);
    ASSERT_TRUE(grown->_ReadFromFile(*LuaFile::ReadFromData(entry)));
    // PathsOn has left `read` searching by its table. Both grids must search the same way, or a
    // difference could come from the mode and not from a finder that was made when its grid had 2
    // by 2 cells.
    grown->usePrepare = read->usePrepare;
    for (int query = 0; query < 20; ++query) {
        const Cell from = dice.FreeCell(*baked), to = dice.FreeCell(*baked);
        ASSERT_EQ(finder->Search(from, to, DetNumber(99999)), reference->Search(from, to, DetNumber(99999)));
        ASSERT_EQ(finder->cellPath().size(), reference->cellPath().size());
    }

    Bytes single = OpenGrid({1, 1})->EntryBytes();
    ASSERT_EQ(single.size(), 85);
    // Byte 32 is the wall flag of the only cell. A 2 counts as a wall too, and is written back as
    // 1.
    single[32] = 2;
    // A wall has no clearance.
    std::fill_n(single.begin() + 32 + 9, 8, 0);
    // A byte more than the extent needs does not spoil an entry, whereas one byte too few does in
    // the next test.
    single.push_back(9);
    const Ref<JPSGrid> wall = ReadEntry(single);
    EXPECT_TRUE(wall->IsWall(0, 0));
    EXPECT_EQ(wall->EntryBytes()[32], 1);

    // A second read replaces the tables and the agents.
    Battlefield field(baked);
    // Without an agent on the field, the empty list after the second read would prove nothing.
    field.Spawn(field.grid->GridToVec(10, 10));
    ASSERT_EQ(field.grid->agents().size(), 1);
    EXPECT_TRUE(field.grid->_ReadFromFile(*LuaFile::ReadFromData(single)));
    EXPECT_TRUE(field.grid->agents().empty());
    EXPECT_EQ(field.grid->extent(), (CellExtent{1, 1}));
}

TEST(GridFileTest, AHostileEntryChangesNothingButTheVersion) {
    const Ref<JPSGrid> grid = OpenGrid({4, 3});
    const Bytes good = grid->EntryBytes();
    // Offsets 24 and 28 hold the largest column and row index, so 3 by 2 is what the good entry of
    // 4 by 3 cells says already, and those cases differ in length alone. `keep` can shorten the
    // entry but not lengthen it.
    const auto withExtent = [&](int32_t width, int32_t height, size_t keep) {
        Bytes bytes = good;
        std::memcpy(bytes.data() + 24, &width, 4);
        std::memcpy(bytes.data() + 28, &height, 4);
        bytes.resize(std::min(keep, bytes.size()));
        return bytes;
    };
    // The last two cases overflow at different sums. INT32_MAX for both indices means 2^62 cells,
    // and 53 times that exceeds 64 bits; INT32_MAX by 0 is a single row of 2^31 cells, one more
    // than an int can count.
    for (const auto& [bytes, why] : std::vector<std::pair<Bytes, std::string>>{
             {{}, "empty"},
             {withExtent(3, 2, 31), "a cut header"},
             {withExtent(3, 2, good.size() - 1), "a cut table"},
             {withExtent(-1, 2, good.size()), "a negative width"},
             {withExtent(3, INT32_MIN, good.size()), "a negative height"},
             {withExtent(INT32_MAX, INT32_MAX, good.size()), "an extent whose size overflows"},
             {withExtent(INT32_MAX, 0, good.size()), "a count that overflows"}}) {
        // The version is taken anew in each round, since every refused read has moved it on by
        // one.
        const int version = grid->version();
        EXPECT_FALSE(grid->_ReadFromFile(*LuaFile::ReadFromData(bytes))) << why;
        EXPECT_EQ(grid->version(), version + 1) << why;
        EXPECT_EQ(grid->EntryBytes(), good) << why;
    }

    const Ref<JPSGrid> fresh = New<JPSGrid>();
    // Forty bytes hold the header and 8 of the 636 bytes that 12 cells need. With no earlier
    // tables to fall back on, the grid stays unloaded and has no entry to give.
    EXPECT_FALSE(fresh->_ReadFromFile(*LuaFile::ReadFromData(withExtent(3, 2, 40))));
    EXPECT_FALSE(fresh->loadOK());
    EXPECT_THROW(fresh->EntryBytes(), Error);
}

TEST(GridFileTest, AJumpTableThatRunsThroughAWallIsRefused) {
    // A wall across the whole grid, and tables that would lead a search through it or off the grid. One baked for
    // the wall elsewhere, or with a slot changed to go through this one, found a way from one side to the other.
    const auto wallAt = [](int column) { return [column](Cell cell) { return cell.x == column; }; };
    const CellExtent extent{30, 20};
    const Ref<JPSGrid> walled = BakeGrid(extent, wallAt(15));
    const Bytes good = walled->EntryBytes();
    // With 600 cells the jump table begins at 32 + 10,200 = 10,232 and runs to the end of the
    // entry, which is why `withTableOf` can copy up to `end`.
    const size_t tableAt = 32 + 17 * extent.count();
    const auto withTableOf = [&](const Ref<JPSGrid>& other) {
        Bytes bytes = good;
        const Bytes table = other->EntryBytes();
        std::copy(table.begin() + static_cast<ptrdiff_t>(tableAt), table.end(),
                  bytes.begin() + static_cast<ptrdiff_t>(tableAt));
        return bytes;
    };
    // A negative slot counts free steps, a positive one the steps to a jump point. Going east from
    // (5, 10), nine steps reach column 14, the last before the wall, so both -20 and 12 run past
    // it. Five cells lie to the west, and a sixth step would end in column -1. INT32_MIN cannot be
    // negated within 32 bits.
    const auto withSlot = [&](Cell cell, int dir, int32_t slot) {
        Bytes bytes = good;
        std::memcpy(bytes.data() + tableAt + (extent.IndexOf(cell) * 9 + dir) * 4, &slot, 4);
        return bytes;
    };
    for (const auto& [bytes, why] : std::vector<std::pair<Bytes, std::string>>{
             {withTableOf(BakeGrid(extent, wallAt(5))), "the table of a wall elsewhere"},
             {withSlot({5, 10}, Compass::East, -20), "free steps through the wall"},
             {withSlot({5, 10}, Compass::East, 12), "a jump point beyond the wall"},
             {withSlot({5, 10}, Compass::West, -6), "free steps off the grid"},
             {withSlot({5, 10}, Compass::NorthEast, INT32_MIN), "a slot without a size"}}) {
        const Ref<JPSGrid> grid = New<JPSGrid>();
        const bool isRead = grid->_ReadFromFile(*LuaFile::ReadFromData(bytes));
        EXPECT_FALSE(isRead) << why;
        EXPECT_FALSE(grid->loadOK()) << why;
        // What follows runs only for an entry that was accepted, and shows whether its table then
        // takes a search across the wall.
        if (!isRead)
            continue;
        grid->usePrepare = true;
        const Ref<JPSFinder> finder = FinderOn(grid);
        EXPECT_FALSE(finder->Search({5, 10}, {25, 10}, DetNumber(99999))) << why;
        for (const SearchTree::Node& node : finder->cellPath())
            EXPECT_FALSE(grid->WallAt(node.cell)) << why << " leads through " << node.cell.x << ", " << node.cell.y;
    }
    // The unchanged entry is read, so the refusals above come from the changed slots.
    EXPECT_TRUE(New<JPSGrid>()->_ReadFromFile(*LuaFile::ReadFromData(good)));
}

TEST(GridFileTest, ClearancesThatMakeAWallWalkableAreRefused) {
    // The clearances of a grid without the wall, read with its walls: the searches and the walking tests take the
    // clearance for whether a walker fits, and one of 0.3 went through the wall.
    const CellExtent extent{30, 20};
    const Bytes walled = BakeGrid(extent, [](Cell cell) { return cell.x == 15; })->EntryBytes();
    const Bytes open = OpenGrid(extent)->EntryBytes();
    Bytes bytes = walled;
    const size_t clearancesAt = 32 + 9 * extent.count();
    // Just the clearances are exchanged; the wall flags before them and the jump table behind them
    // stay those of the walled grid. The contradiction shows only when the two are held together:
    // column 15 is flagged as wall, yet has room around it.
    std::copy_n(open.begin() + static_cast<ptrdiff_t>(clearancesAt), 8 * extent.count(),
                bytes.begin() + static_cast<ptrdiff_t>(clearancesAt));
    const Ref<JPSGrid> grid = New<JPSGrid>();
    const bool isRead = grid->_ReadFromFile(*LuaFile::ReadFromData(bytes));
    EXPECT_FALSE(isRead);
    EXPECT_FALSE(grid->loadOK());
    if (!isRead)
        return;
    EXPECT_FALSE(grid->Walkable(15, 10, DetNumber(3, 10), false));
    for (const bool byTable : {false, true}) {
        grid->usePrepare = byTable;
        const Ref<JPSFinder> finder = FinderOn(grid, DetNumber(3, 10));
        EXPECT_FALSE(finder->Search({5, 10}, {25, 10}, DetNumber(99999))) << byTable;
    }
}

TEST(GridFileTest, AJumpTableThatWasNeverBakedIsRefused) {
    // A walled field cut in two with one gap. With its table all zeros, table-driven searches left every walker in
    // its cell, though the gap lets the plain search through.
    const CellExtent extent{30, 20};
    // The border and column 15 are walls, with the one gap at (15, 3), so a path from (5, 10) to
    // (25, 10) has to go by row 3.
    const Ref<JPSGrid> baked = BakeGrid(extent, [](Cell cell) {
        return cell.x == 0 || cell.y == 0 || cell.x == 29 || cell.y == 19 || (cell.x == 15 && cell.y != 3);
    });
    Bytes bytes = baked->EntryBytes();
    std::fill(bytes.begin() + static_cast<ptrdiff_t>(32 + 17 * extent.count()), bytes.end(), 0);
    const Ref<JPSGrid> grid = New<JPSGrid>();
    EXPECT_FALSE(grid->_ReadFromFile(*LuaFile::ReadFromData(bytes)));
    EXPECT_FALSE(grid->loadOK());

    // With its own table the field does let a walker through, so the zeros above withheld a path
    // that exists.
    baked->usePrepare = true;
    EXPECT_TRUE(FinderOn(baked)->Search({5, 10}, {25, 10}, DetNumber(99999)));
    // A grid without walls bakes a table of zeros, and one worked out again with a walker beside the wall lacks the
    // slots back to it behind the walker: both are read.
    EXPECT_TRUE(New<JPSGrid>()->_ReadFromFile(*LuaFile::ReadFromData(OpenGrid(extent)->EntryBytes())));
    baked->AddDynamic(14, 10, 1);
    baked->CalcPrepareGrid();
    EXPECT_TRUE(New<JPSGrid>()->_ReadFromFile(*LuaFile::ReadFromData(baked->EntryBytes())));
}

// Writes the same two layers under both map names before each test and leaves the packing to the
// test, which may replace a file first. The members are initialised before the constructor body
// runs, so `folder` is set when the files are written and `log` is there from the start.
struct GridContainerTest : testing::Test {
    /// The container that the baking tools would ship, with the two layers of "town" and of "cave".
    void PackContainer(std::string index) {
        // The entries come from the files and not from `layer0` and `layer1`, so whatever a test
        // has written over a file goes into the container. The resource under Maps is made from
        // `layer1` itself and serves `LoadFromFile`.
        Sources sources{{"Arbor/Data/Scene/super_jps_total.ab/jps_total.bytes", std::move(index)}};
        for (const std::string map : {"town", "cave"})
            for (const std::string layer : {"0", "1"}) {
                const std::string name = "jps_" + map + "_" + layer;
                sources.emplace_back("Arbor/Data/Scene/super_jps_total.ab/" + name + ".bytes",
                                     AsSource(FileUtils::ReadBinFromFile(folder + name).value()));
            }
        sources.emplace_back("Maps/town_1.ab/town_1.bytes", AsSource(layer1->EntryBytes()));
        StartResourceManager(sources);
    }

    // The callback writes to a local variable by reference, so this waits until it has run before
    // returning.
    void Load() {
        bool isLoaded = false;
        JPSMgr::LoadTotal([&] { isLoaded = true; });
        RunUntil([&] { return isLoaded; });
    }

    GridContainerTest() {
        Dice dice(9);
        layer0 = FieldOfBlocks({50, 30}, 40, 4, dice);
        layer1 = FieldOfBlocks({20, 60}, 30, 3, dice);
        for (const std::string map : {"town", "cave"}) {
            layer0->WriteToFile(folder + "jps_" + map + "_0");
            layer1->WriteToFile(folder + "jps_" + map + "_1");
        }
    }

    const std::string folder = Application::persistentDataPath() + "/baked/";
    Ref<JPSGrid> layer0;
    Ref<JPSGrid> layer1;
    LogCapture log;
};

TEST_F(GridContainerTest, BakedGridsComeBackFromTheContainerWithTheSamePaths) {
    // Asking for an entry throws while no container is loaded; with one loaded, an unknown name
    // gives `nullopt`.
    EXPECT_THROW(JPSMgr::GetJpsData("jps_town_0"), Error);
    PackContainer(AsSource(NameIndex({"town", "cave"})));
    Load();
    ASSERT_TRUE(JPSMgr::HasName("town"));
    EXPECT_FALSE(JPSMgr::HasName("Town"));

    const Ref<JPSGrid> read0 = New<JPSGrid>(), read1 = New<JPSGrid>();
    read0->ReadFromFile("jps_town_0");
    read1->ReadFromFile("jps_town_1");
    ASSERT_TRUE(read0->loadOK() && read1->loadOK());
    ASSERT_NO_FATAL_FAILURE(ExpectSameTables(*read0, *layer0));
    ASSERT_NO_FATAL_FAILURE(ExpectSameTables(*read1, *layer1));
    EXPECT_EQ(PathsOn(read0, 2), PathsOn(layer0, 2));
    EXPECT_EQ(PathsOn(read1, 4), PathsOn(layer1, 4));

    const Ref<JPSGrid> missing = New<JPSGrid>();
    missing->ReadFromFile("jps_moon_0");
    EXPECT_FALSE(missing->loadOK());
    EXPECT_EQ(JPSMgr::GetJpsData("jps_moon_0"), std::nullopt);

    // Closing gives up the entries but keeps the names, so `HasName` goes on answering.
    JPSMgr::CloseLoad();
    EXPECT_THROW(JPSMgr::GetJpsData("jps_town_0"), Error);
    EXPECT_TRUE(JPSMgr::HasName("cave"));
}

TEST_F(GridContainerTest, AnEntryThatCannotBeReadSaysWhy) {
    const Bytes good = layer1->EntryBytes();
    const auto damaged = [&](int32_t width, size_t keep) {
        Bytes bytes = good;
        std::memcpy(bytes.data() + 24, &width, 4);
        bytes.resize(keep);
        return bytes;
    };
    // An index of 19 is the one `layer1` has already, so the first and last entries are damaged in
    // length only. The last message counts from the end of the header: 20 by 60 cells need 63,600
    // bytes, and 63,599 are there.
    const std::vector<std::tuple<std::string, Bytes, std::string>> entries = {
        {"jps_town_1", damaged(19, 31), "The path grid jps_town_1 cannot be read: it has 31 bytes, fewer than the 32"},
        {"jps_cave_0", damaged(-2, good.size()),
         "The path grid jps_cave_0 cannot be read: its largest cell indices, -2 by 59, are negative"},
        {"jps_cave_1", damaged(19, good.size() - 1),
         "The path grid jps_cave_1 cannot be read: its cells, up to 19 by 59, need 1200 x 53 bytes after the header, "
         "and it has 63599"},
    };
    // The files must be replaced before the container is packed, because packing reads them.
    for (const auto& [name, bytes, _] : entries)
        ASSERT_TRUE(FileUtils::CreateBinFile(folder + name, bytes));
    PackContainer(AsSource(NameIndex({"town", "cave"})));
    Load();

    for (const auto& [name, _, complaint] : entries) {
        const Ref<JPSGrid> grid = New<JPSGrid>();
        grid->ReadFromFile(name);
        EXPECT_FALSE(grid->loadOK()) << name;
        EXPECT_EQ(log.Count(complaint), 1) << name;
    }
    New<JPSGrid>()->ReadFromFile("jps_moon_0");
    EXPECT_EQ(log.Count("The container of path grids has no entry jps_moon_0"), 1);

    const Ref<JPSGrid> absent = New<JPSGrid>();
    absent->LoadFromFile("Maps/none");
    RunUntil([&] { return log.Count("The path grid Maps/none cannot be read: there is no such text resource") == 1; });
}

TEST_F(GridContainerTest, ABrokenOrMissingIndexListsNoMapsAndStillCallsBack) {
    EXPECT_THROW(JPSMgr::HasName("town"), Error);
    std::string cut = AsSource(NameIndex({"town", "cave"}));
    // The last byte goes, so the count still says two names while the data for them ends early.
    cut.pop_back();
    PackContainer(cut);
    Load();
    EXPECT_FALSE(JPSMgr::HasName("town"));
    EXPECT_EQ(log.Count("The index of the path grids is broken"), 1);

    // The capture copies the old path now, and the copy is put back even if an assertion ends the
    // test.
    const ScopeExit restore([folder = JPSDefine::DataFilePath] { JPSDefine::DataFilePath = folder; });
    JPSDefine::DataFilePath = "Nowhere/";
    Load();
    EXPECT_FALSE(JPSMgr::HasName("town"));
}

TEST_F(GridContainerTest, ASecondLoadReplacesTheFirstContainerAndCallsEveryCallerOnce) {
    PackContainer(AsSource(NameIndex({"town"})));
    // The reference that `GetRes` brings is given back before counting, so the result is what
    // others hold: 1 while the container is loaded, 0 after `CloseLoad`.
    const auto countOfContainer = [] {
        const Ref<ResItem> item = ResManager::Instance()->GetRes("Arbor/Data/Scene/super_jps_total");
        item->ReleaseRef();
        return item->refCount();
    };
    Load();
    Load();
    EXPECT_EQ(countOfContainer(), 1);

    // Two calls in one frame: the first caller must not go on with the index of a container that is still loading,
    // and a caller whose callback fails keeps none of the others waiting.
    std::vector<bool> answers;
    const auto answer = [&] { answers.push_back(JPSMgr::HasName("town")); };
    // The answer is recorded before the throw, so two answers show that both callers were reached.
    // The error must end up in the log once and not stop the second callback.
    JPSMgr::LoadTotal([&] {
        answer();
        throw Error("the script's loading chain broke");
    });
    JPSMgr::LoadTotal(answer);
    RunUntil([&] { return answers.size() == 2; });
    Settle();
    EXPECT_THAT(answers, testing::ElementsAre(true, true));
    EXPECT_EQ(log.Count("the script's loading chain broke"), 1);
    EXPECT_EQ(countOfContainer(), 1);
    JPSMgr::CloseLoad();
    EXPECT_EQ(countOfContainer(), 0);
}

TEST_F(GridContainerTest, AGridLoadsFromAResourceUnlessCancelledOrFreed) {
    PackContainer(AsSource(NameIndex({})));
    std::vector<Ref<JPSGrid>> called;
    const auto record = [&](Ref<JPSGrid> grid) { called.push_back(grid); };

    const Ref<JPSGrid> loading = OpenGrid({3, 3});
    loading->LoadFromFile("Maps/town_1", record);
    EXPECT_FALSE(loading->loadOK());
    const Ref<JPSGrid> cancelled = OpenGrid({3, 3});
    cancelled->LoadFromFile("Maps/town_1", record);
    cancelled->CloseLoad();
    EXPECT_TRUE(cancelled->loadOK());
    // The only reference to this grid goes at the end of the statement. The pending load must not
    // call back for it, so just `loading` and the failed `absent` are expected below.
    New<JPSGrid>()->LoadFromFile("Maps/town_1", record);
    const Ref<JPSGrid> absent = New<JPSGrid>();
    absent->LoadFromFile("Maps/none", record);

    RunUntil([&] { return called.size() == 2; });
    Settle();
    ASSERT_THAT(called, testing::UnorderedElementsAre(loading, absent));
    EXPECT_TRUE(loading->loadOK());
    ASSERT_NO_FATAL_FAILURE(ExpectSameTables(*loading, *layer1));
    EXPECT_FALSE(absent->loadOK());
    // The cancelled grid keeps its own 3 by 3 cells, where the resource would have brought a width
    // of 19.
    EXPECT_EQ(cancelled->width(), 2);

    // Now the resource is cached, and the load ends before it returns.
    const Ref<JPSGrid> again = New<JPSGrid>();
    again->LoadFromFile("Maps/town_1", record);
    EXPECT_TRUE(again->loadOK());
    again->CloseLoad();
    EXPECT_TRUE(again->loadOK());

    // A load that ends at once and whose action starts another: that one can still be cancelled.
    bool isChained = false;
    // `std::exchange` returns false on the first call only, so the action starts one further load
    // and no more. The assertion on `isChained` right after it holds because the cached resource
    // ends the outer load inside the call.
    again->LoadFromFile("Maps/town_1", [&](Ref<JPSGrid> grid) {
        if (!std::exchange(isChained, true))
            grid->LoadFromFile("Maps/none", record);
    });
    ASSERT_TRUE(isChained);
    again->CloseLoad();
    EXPECT_TRUE(again->loadOK());
    const size_t calls = called.size();
    // These frames give the cancelled load time to report, which would show as one more entry in
    // `called`.
    StepFrames(10);
    Settle();
    EXPECT_EQ(called.size(), calls);
    EXPECT_TRUE(again->loadOK());
}

TEST_F(GridContainerTest, TablesReplacedOrDroppedWhileAGridLoadsStayAndTheLoadIsWithdrawn) {
    PackContainer(AsSource(NameIndex({"town"})));
    Load();
    // Rebuilds the input of a bake from the finished `layer0`, with `smallNum` standing for a wall
    // and zero for free ground, so that baking it must give the tables of `layer0` again.
    std::vector heights(50, std::vector<DetNumber>(30));
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 30; ++y)
            heights[x][y] = layer0->IsWall(x, y) ? JPSDefine::smallNum : DetNumber::zero();
    const struct {
        const char* how;
        std::function<void(JPSGrid&)> change;
        bool isDestroyed;
    } cases[] = {
        {"read from the container", [](JPSGrid& grid) { grid.ReadFromFile("jps_town_0"); }, false},
        {"baked", [&](JPSGrid& grid) { grid.InitGrid(heights, 49, 29, 2, {}); }, false},
        // Destroying keeps `loadOK` as it was, false while the load was pending.
        {"destroyed", [](JPSGrid& grid) { grid.Destroy(); }, true},
    };
    for (const auto& [how, change, isDestroyed] : cases) {
        const Ref<JPSGrid> grid = OpenGrid({3, 3});
        bool isCalled = false;
        grid->LoadFromFile("Maps/town_1", [&](Ref<JPSGrid>) { isCalled = true; });
        // The change comes while the load is still pending. Had the load gone on, the frames
        // stepped next would bring the 20 by 60 cells of `layer1` in place of the new tables.
        change(*grid);
        StepFrames(10);
        Settle();
        EXPECT_FALSE(isCalled) << how;
        EXPECT_EQ(grid->loadOK(), !isDestroyed) << how;
        if (isDestroyed)
            EXPECT_EQ(grid->extent().count(), 0) << how;
        else
            ASSERT_NO_FATAL_FAILURE(ExpectSameTables(*grid, *layer0)) << how;
    }
}

} // namespace
} // namespace Vesk::Testing
