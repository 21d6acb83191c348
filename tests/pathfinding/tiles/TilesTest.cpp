/*
 * Lua chunks run through Script drive the native square path finder over small boards of linked
 * tiles, and its nodes, queue and heaps are checked from C++ and from Lua. The Board chunk sets
 * the globals finder and board, which later chunks of the same Script read, so it has to run
 * first. The finder is the shared Instance, so graph updates build on one another until another
 * board is set.
 */
#include "pathfinding/tiles/NewPathFinder.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vesk::Testing {
namespace {

// 7 8 9
// 4 5 6    Sides 1 to 4 are east, west, north and south.
// 1 2 3
constexpr std::string_view Board = R"(
    finder, board = native.SquarePathFinder.Instance, {}
    for id = 1, 9 do
        local x, y, near = (id - 1) % 3, (id - 1) // 3, {}
        for dir, next in pairs {x < 2 and id + 1, x > 0 and id - 1, y < 2 and id + 3, y > 0 and id - 3} do
            if next then table.insert(near, {dir = dir, id = next}) end
        end
        board[id] = {id = id, pos = native.Vector3(x, 0, y), walkable = true, isGridShow = true, forbidList = {},
                     nearList = near}
    end
    finder:SetGraph(board)
)";

// From 1 to 5, the path 1, 2, 5 enters the target by side 3 and 1, 4, 5 by side 1, so the first
// wins the tie. With tile 2 hidden but walkable, the way to 3 goes round through 6. Tile 6 lies on
// side 3 of tile 3, so forbidding that side leaves only hidden tile 2, and forbidding side 2
// leaves no way. A target that cannot be walked on gets a path that stops beside it.
TEST(TilesTest, PathsKeepToShownTilesUntilTheTargetForbidsTheirSide) {
    Script script;
    script.Run(Board);
    script.Run(R"(
        check.equal(finder:GetPath(1, 1, false), {1})
        check.equal(finder:GetPath(1, 5, false), {1, 2, 5}) -- The larger side wins the tie.

        finder:UpdateGraphNode(2, true, false)
        check.equal(finder:GetPath(1, 3, false), {1, 4, 5, 6, 3})
        finder:UpdateGraphForbidList(3, 3)
        check.equal(finder:GetPath(1, 3, false), {1, 2, 3})
        finder:UpdateGraphForbidList(3, 2)
        check.equal(finder:GetPath(1, 3, false), {})

        finder:UpdateGraphNode(7, false, true)
        check.equal(finder:GetPath(1, 7, false), {1, 4})
        check.equal(finder:GetPath(7, 7, false), {})
        check.fails("no kind of tile computes", finder.Reachable, finder, 1)
    )");
}

// The third round loads the narrow board, the wide one and the narrow one again, so neighbours
// kept from the wide board would show as a path where the first round found none.
TEST(TilesTest, ABoardGivesTheSamePathsWhateverBoardsCameBefore) {
    Script script;
    script.Run(R"(
        local finder = native.SquarePathFinder.Instance
        local function tile(id, near)
            return {id = id, pos = native.Vector3(id, 0, 0), walkable = true, isGridShow = true, forbidList = {},
                    nearList = near}
        end
        -- Its tiles have one neighbour each, and tile 1 lists its own under side 3, which is therefore never followed.
        local board = {tile(1, {{dir = 3, id = 2}}), tile(2, {{dir = 4, id = 1}})}
        local wide = {tile(1, {{dir = 1, id = 2}, {dir = 2, id = 2}, {dir = 3, id = 2}, {dir = 4, id = 2}}), tile(2, {})}
        local paths = {}
        for _, before in ipairs {{}, {wide}, {board, wide}} do
            for _, earlier in ipairs(before) do finder:SetGraph(earlier) end
            finder:SetGraph(board)
            paths[#paths + 1] = finder:GetPath(1, 2, false)
        end
        check.equal(paths, {{}, {}, {}})
    )");
}

// A good board is loaded first, so the failing SetGraph must also drop the graph it replaces: tile
// 1 was walkable before and is not afterwards.
TEST(TilesTest, AFaultyBoardIsLoggedAndLeavesNone) {
    LogCapture log;
    Script script;
    script.Run(Board);
    script.Run(R"(
        board[9].id = 1
        finder:SetGraph(board)
        check.equal({finder.GraphReady, finder:Walkable(1), finder:GetPath(1, 2, false)}, {false, false, {}})
        finder:UpdateGraphForbidList(1, 1)
    )");
    EXPECT_EQ(log.Count("Two tiles have the id 1"), 1);
    EXPECT_EQ(log.Count("graphReady is False not ready, fromId is 1, toId is 2"), 1);
    EXPECT_EQ(log.Count("not find node data with id 1"), 1);
}

TEST(TilesTest, HeapsSortDescendingAndRefuseWhatIsNotThere) {
    const auto node = [](float GValue) { return New<GraphNode>(nullptr, nullptr, 0, GValue, 0); };
    const Ref<GraphNode> one = node(1), two = node(2), three = node(3);
    using Heap = HeapUtility<Ref<GraphNode>>;
    std::vector nodes{three, one, two};
    Heap::HeapSort(nodes);
    EXPECT_EQ(nodes, (std::vector{three, two, one}));
    Heap::RemoveFirst(nodes, 1);
    EXPECT_EQ(nodes, (std::vector{two, one, three}));
    EXPECT_THROW(Heap::RemoveFirst(nodes, 2), RangeError);
    // Scripts choose the ids and the size of the heap that they sift.
    const std::function<void(std::vector<Ref<GraphNode>>&)> beyondTheHeap[] = {
        [](auto& heap) { Heap::BubbleUp(heap, 7); },
        [](auto& heap) { Heap::BubbleDown(heap, -3, 2); },
        [](auto& heap) { Heap::BubbleDown(heap, 0, 100); },
    };
    // Each sift gets its own copy, so one that moved nodes before it threw could not spoil the
    // next case.
    for (const auto& sift : beyondTheHeap) {
        std::vector heap = nodes;
        EXPECT_THROW(sift(heap), RangeError);
    }
    // Must return without an error, though twice this position plus one no longer fits in 32 bits.
    Heap::BubbleDown(nodes, INT32_MAX, INT32_MAX);
    // The ids wrap: twice INT32_MAX plus one becomes -1, and INT32_MIN less one becomes INT32_MAX
    // before it is halved. Signed overflow would not compile here, so the wrap has to be done
    // without it.
    static_assert(Heap::LeftChildID(INT32_MAX) == -1 && Heap::ParentID(INT32_MIN) == INT32_MAX / 2);
    EXPECT_THROW(PriorityQueue<Ref<GraphNode>>().Pop(), Error);
}

// The script text holds a bracket followed by a quote, so the raw string needs its own end mark.
// The node turns once, from side 0 to side 3, and its FValue is 2 + 0.5. With GValue at 0.5 the
// sum falls to 1, equal to that of origin. Heap ids count from zero even in Lua, so the left child
// of 2 is 5.
TEST(TilesTest, ScriptsReachTheNodesQueuesAndHeaps) {
    Script script;
    script.Run(Board);
    script.Run(R"lua(
        local GraphNode, Queue, Heap = native.GraphNode, native.PriorityQueue, native.HeapUtility
        local tile = native.SquareGrid()
        local origin = GraphNode(tile, nil, 0, 1, 0)
        local node = GraphNode()
        assert(not node.HasData)
        node:SetData(tile, origin, 3, 2, 0.5, 7)
        check.equal({node.HasData, node.Parent == origin, node.Grid == tile, node.Dir, node.Turns, node.FValue},
                    {true, true, true, 3, 1, 2.5})
        check.equal(tostring(node), "(7,3,2.5)")
        node.GValue = 0.5
        check.equal({node:CompareTo(origin), origin:CompareTo(node)}, {-1, 1}) -- A tie: the larger side first.

        local queue = Queue()
        for _, g in ipairs {3, 1, 2} do queue:Push(GraphNode(tile, nil, 0, g, 0)) end
        check.fails("queue item is none", queue.Push, queue, nil)
        check.equal({queue:CurHeapSize(), queue:Pop().GValue, queue:Top().GValue, queue:Empty()}, {3, 1, 2, false})
        queue:Clear()
        check.fails("优先队列为空", queue.Pop, queue)

        local sorted = Heap.HeapSort({GraphNode(tile, nil, 0, 1, 0), GraphNode(tile, nil, 0, 3, 0)})
        check.equal({sorted[1].GValue, sorted[2].GValue, Heap.LeftChildID(2), Heap.ParentID(5)}, {3, 1, 5, 2})

        local line = native.JPSLine()
        line:UpdateLine({})
    )lua");
}

} // namespace
} // namespace Vesk::Testing
