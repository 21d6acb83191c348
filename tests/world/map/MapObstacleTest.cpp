/*
 * Checks the two kinds of obstacle that a map item manages: boxes stamped as weights onto the
 * cells of the path grids, and capsules that stand as scene objects with a NavMeshObstacle. Boxes
 * added before the grids are handed over wait in the item and are stamped on arrival, so the tests
 * begin with StartLoad and run frames until loaded is 1. From then on they compare the grid's
 * count of stamped cells with the item's own count of recorded boxes.
 */
#include "platform/navigation/NavMeshObstacle.h"
#include "world/map/MapFixture.h"

#include <limits>

namespace Vesk::Testing {
namespace {

DetVector3 At(float x, float z) {
    return DetVector3(Vector3(x, 0, z));
}

// Valid only once the grids have been handed over, because at(0) needs the entry to exist.
int Stamped() {
    return PathFinder::Instance()->gridMaps.at(0)->dynamicCount();
}

class MapObstacleTest : public MapTest {
protected:
    /// Starts loading grid "a" with a scene, so that the grids are read at once but handed over later.
    void StartLoad() {
        const Ref<MapData> md = New<MapData>();
        md->MapPath = "Maps/B";
        md->JPSDataPath = "a";
        md->AddCallBack([this](const Any&) { ++loaded; });
        item->StartLoad(md);
    }

    // Built after the base fixture's constructor, so resources and the grid index are ready before
    // the item exists.
    const Ref<MapItem> item = New<MapItem>();
    int loaded = 0;
};

TEST_F(MapObstacleTest, BoxesWaitForTheGridsAndCoverWholeCells) {
    StartLoad();
    ASSERT_FALSE(PathFinder::Instance()->Inited());
    // Either position of "early" would cover 25 cells, so the count after loading shows that just
    // one of the two was stamped. A box for layer 1 is not kept waiting at all.
    item->AddBoxObstacle(0, "early", At(1, 1), At(1, 1));
    item->AddBoxObstacle(0, "early", At(3, 1), At(1, 1));
    item->AddBoxObstacle(0, "dropped", At(3, 3), At(1, 1));
    item->RemoveObstacle("dropped");
    item->AddBoxObstacle(1, "other layer", At(3, 3), At(1, 1));
    EXPECT_EQ(item->pendingBoxCount(), 1u);
    EXPECT_EQ(log.Count("Already has obstacle"), 0);
    RunUntil([&] { return loaded == 1; });
    EXPECT_EQ(Stamped(), 25) << "the early box, 5 by 5 cells";
    EXPECT_FALSE(PathFinder::Instance()->gridMaps2.at(0)->usePrepare);

    // A cell is 0.25 units wide and both end cells count, so a side of 1 covers 5 cells and a side
    // of 0 covers 1. At the edge, the 5 by 5 block is cut down to the 3 by 2 cells that lie on the
    // grid. A negative size covers as much as its positive counterpart.
    struct Case {
        const char* id;
        DetVector3 pos, size;
        int cells;
    } cases[] = {{"point", At(8, 1), At(0, 0), 1},
                 {"edge", At(0, 4.9f), At(1, 1), 3 * 2},
                 {"off the grid", At(-3, 1), At(1, 1), 0},
                 {"inverted", At(6, 3), At(-1, -1), 25}};
    for (const Case& c : cases) {
        const int before = Stamped();
        item->AddBoxObstacle(0, c.id, c.pos, c.size);
        EXPECT_EQ(Stamped() - before, c.cells) << c.id;
    }
    item->AddBoxObstacle(0, "point", At(8, 1), At(0, 0));
    EXPECT_EQ(log.Count("Already has obstacle with id point"), 1);
    EXPECT_EQ(item->stampedBoxCount(), 4u) << "a box off the grid is not recorded";

    item->RemoveObstacle("point");
    item->RemoveObstacle("inverted");
    // What remains is "early" with 25 cells and "edge" with 6.
    EXPECT_EQ(Stamped(), 25 + 6);
    item->RemoveObstacle("never added");
    EXPECT_EQ(Stamped(), 25 + 6);
}

TEST_F(MapObstacleTest, BoxesWhoseStampsWentWithAResetLeaveTheNewGridsAlone) {
    StartLoad();
    RunUntil([&] { return loaded == 1; });
    item->AddBoxObstacle(0, "old", At(2, 2), At(1, 1));
    item->ResetMap();
    EXPECT_EQ(Stamped(), 0) << "fresh copies";
    item->AddBoxObstacle(0, "new", At(6, 2), At(1, 1));
    EXPECT_EQ(Stamped(), 25);

    // The stamps of "old" vanished with the reset, so removing it must not lower any weight, yet
    // its id must be free for the new box below.
    item->RemoveObstacle("old");
    EXPECT_EQ(Stamped(), 25);
    EXPECT_EQ(item->stampedBoxCount(), 1u);
    item->AddBoxObstacle(0, "old", At(2, 2), At(0, 0));
    EXPECT_EQ(Stamped(), 26);

    item->ResetMap();
    item->AddBoxObstacle(0, "after", At(8, 2), At(0, 0));
    item->ClearAllOB();
    EXPECT_EQ(Stamped(), 0) << "only the box stamped on these grids is taken off";
    EXPECT_EQ(item->stampedBoxCount(), 0u);
    // Reads all 40 by 20 cells, since taking off stamps that were no longer there could leave a
    // wrong weight where "old" or "new" had been.
    for (int x = 0; x <= 39; ++x)
        for (int y = 0; y <= 19; ++y)
            ASSERT_EQ(PathFinder::Instance()->gridMaps.at(0)->WeightAt({x, y}), 0);
}

TEST_F(MapObstacleTest, ABoxTakenOffWhileItsRecordStaysIsNotTakenOffAgain) {
    StartLoad();
    RunUntil([&] { return loaded == 1; });
    const Ref<JPSGrid> grid = PathFinder::Instance()->gridMaps.at(0);
    const Ref<JPSGrid> search = PathFinder::Instance()->gridMaps2.at(0);
    // Two boxes overlap at the cell of (2, 2): a second taking off of one must leave the other's weight there.
    item->AddBoxObstacle(0, "kept", At(2, 2), At(1, 1));
    item->AddBoxObstacle(0, "other", At(2, 2), At(0, 0));
    int cx = 0, cz = 0;
    grid->IsOnGrid(At(2, 2), cx, cz);
    // Each box adds a weight of 20, so the shared cell holds 40.
    ASSERT_EQ(grid->WeightAt({cx, cz}), 40);
    // Only the first step changes the weight, from 40 to 20. The third just drops the record,
    // taking the records from 2 to 1, and the fourth finds nothing to do. Both grids are compared
    // because a box is stamped on each of them.
    const struct {
        const char* step;
        bool removeDict;
        int weight, stamped;
        size_t records;
    } steps[] = {{"taken off, record kept", false, 20, 1, 2},
                 {"again, record kept", false, 20, 1, 2},
                 {"again, record dropped", true, 20, 1, 1},
                 {"once it is gone", true, 20, 1, 1}};
    for (const auto& s : steps) {
        item->RemoveObstacle("kept", s.removeDict);
        EXPECT_EQ(grid->WeightAt({cx, cz}), s.weight) << s.step;
        EXPECT_EQ(search->WeightAt({cx, cz}), s.weight) << s.step;
        EXPECT_EQ(Stamped(), s.stamped) << s.step;
        EXPECT_EQ(item->stampedBoxCount(), s.records) << s.step;
    }
    item->AddBoxObstacle(0, "kept", At(2, 2), At(0, 0));
    EXPECT_EQ(grid->WeightAt({cx, cz}), 40) << "stamped anew once its record went";
    item->ClearAllOB();
    EXPECT_EQ(Stamped(), 0);
}

TEST_F(MapObstacleTest, ABoxFarLargerThanTheMapCoversItAtOnce) {
    StartLoad();
    RunUntil([&] { return loaded == 1; });
    // At 0.25 units a cell this is 400000 cells a side, so the range has to be cut to the grid
    // before cells are visited.
    item->AddBoxObstacle(0, "field", At(1, 1), At(100000, 100000));
    EXPECT_EQ(Stamped(), 40 * 20);
    item->RemoveObstacle("field");
    EXPECT_EQ(Stamped(), 0);

    // Its cells a side leave the range of an int.
    const DetNumber huge(1000000000);
    // A side of 1000000000 units makes 4000000000 cells, above the int limit of 2147483647. How
    // much gets covered is left open; the removal must take off exactly what was stamped.
    item->AddBoxObstacle(0, "beyond", At(1, 1), DetVector3(huge, huge, huge));
    EXPECT_LE(Stamped(), 40 * 20);
    item->RemoveObstacle("beyond");
    EXPECT_EQ(Stamped(), 0);
}

TEST_F(MapObstacleTest, NamedAndCapsuleObstacles) {
    StartLoad();
    RunUntil([&] { return loaded == 1; });
    item->AddCapsuleObstacle("rock", {1, 0, 1}, 0.5f);
    item->AddCapsuleObstacle("rock", {2, 0, 1}, 0.5f);
    EXPECT_EQ(log.Count("Already has obstacle with id rock"), 1);
    item->UpdateObstacle("nothing", {0, 0, 0}, 1);
    const Ref<SceneObject> rock = SceneObject::Find("rock");
    ASSERT_TRUE(rock);
    // Leaves the scene object without its obstacle component, which the update has to tolerate
    // while still moving the object.
    DestroyImmediate(rock->GetComponent<NavMeshObstacle>());
    item->UpdateObstacle("rock", {3, 0, 3}, 1);
    EXPECT_EQ(rock->transform()->position(), Vector3(3, 0, 3)) << "moved without its carving";
    EXPECT_TRUE(item->SetObstacleState("rock", false));
    EXPECT_FALSE(rock->activeSelf());
    EXPECT_FALSE(item->SetObstacleState("nothing", false));
    item->ClearAllOB();
    // The reference is still held here but tests false, because the object behind it has been
    // destroyed.
    EXPECT_FALSE(rock);
    EXPECT_FALSE(item->HasObstacle("rock"));
}

TEST_F(MapObstacleTest, ACapsuleOfNumbersThatAreNotFiniteIsRefusedBeforeItStands) {
    StartLoad();
    RunUntil([&] { return loaded == 1; });
    item->AddCapsuleObstacle("rock", {1, 0, 1}, 0.5f);
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Each entry has one bad number, so every coordinate and the radius is checked on its own.
    const std::pair<Vector3, float> refused[] = {
        {{nan, 0, 1}, 0.5f}, {{1, inf, 1}, 0.5f}, {{1, 0, -inf}, 0.5f}, {{1, 0, 1}, nan}, {{1, 0, 1}, inf}};
    for (const auto& [pos, radius] : refused) {
        SCOPED_TRACE(Format("{0}, {1}", pos, radius));
        EXPECT_THROW(item->AddCapsuleObstacle("pebble", pos, radius), ArgumentError);
        EXPECT_FALSE(item->HasObstacle("pebble"));
        EXPECT_FALSE(SceneObject::Find("pebble"));
        EXPECT_THROW(item->UpdateObstacle("rock", pos, radius), ArgumentError);
    }
    // The refused updates must not have been applied in part: position and radius are still those
    // of the first call.
    const Ref<SceneObject> rock = SceneObject::Find("rock");
    ASSERT_TRUE(rock);
    EXPECT_EQ(rock->transform()->position(), Vector3(1, 0, 1));
    EXPECT_EQ(rock->GetComponent<NavMeshObstacle>()->radius, 0.5f);
}

} // namespace
} // namespace Vesk::Testing
