local check = require "check"
local native = require "native"
local N, Define = native.DetNumber, native.JPSDefine

local heights = {}
for x = 0, 6 do
    heights[x + 1] = {}
    for y = 0, 3 do heights[x + 1][y + 1] = x == 3 and y < 3 and Define.smallNum or N(0) end
end
local grid = native.JPSGrid()
grid:InitGrid(heights, 6, 3, 2, native.DetVector3.zero)

local trace = {}
native.BattleTrace.zhan_log_func = function(items) trace[#trace + 1] = table.concat(items, "|") end
local finder, other = native.JPSFinder(native.JPSAgent(), nil), native.JPSFinder(native.JPSAgent(), nil)
finder:SetGrid(grid, N(0))
native.BattleTrace.Zhan_Log {"calcpath", 3, native.DetVector3(1, 0, 2)}
check.equal(trace, {"AddJPSAgent |0|( 0.0000, 0.0000, 0.0000)|1", "calcpath|3|( 1.0000, 0.0000, 2.0000)"})
check.fails("cannot be none", native.BattleTrace.Zhan_Log, nil)
native.BattleTrace.zhan_log_func = nil
native.BattleTrace.Zhan_Log(nil)
other:SetGrid(grid, N(0))

local isReached, line = finder:FindPath(0, 0, 6, 0, {}, Define.bigNum)
local last = line[#line]
check.equal({isReached, last, last.parent, last.F}, {true, finder.Dest, line[#line - 1], N(84852, true)})

-- A finder's nodes outlast the searches of others, and those that a script holds outlast its own.
other:FindPath(6, 3, 4, 0, 1.5, {}, Define.bigNum)
check.equal(finder:FindHeapJumpPoint(6, 0), last)
check.equal(finder:DrawPath(line):match("^\n...(.)"), "2")
-- A leg from a start off the grid is drawn from where it enters the map.
local _, fromOff = finder:FindPath(-1, 3, 6, 3, {}, Define.bigNum)
check.equal(finder:DrawPath(fromOff):match("^\n([^\n]*)"), "1112117")
finder:FindPath(0, 0, 0, 1, {}, Define.bigNum)
check.equal({last.x, last.y, finder:FindHeapJumpPoint(6, 0)}, {6, 0})

local added = finder:Add(6, 2, 2, last)
check.equal({added.parent, added.F, finder:Add(6, 2, 4, line[1])}, {last, last.F + 2, added})
check.equal({finder:CheckCanUse(5, 1, 3), finder:CheckCanUse(5, 1, 3)}, {true, false})

other:AddAvoid(2, 3, other.uid)
local stop, owner = finder:GetAvoidWalkable(grid:GridToVec(0, 3), grid:GridToVec(4, 3), false)
check.equal({stop, owner.uid}, {grid:GridToVec(1, 3), 1})

-- A new grid gives the finder an empty open list, index and set of claims, and the last destination stays.
local _, toDest = finder:FindPath(0, 0, 2, 0, {}, Define.bigNum)
check.equal(finder:CheckCanUse(1, 0, 4), false)
finder:SetGrid(grid, N(0))
check.equal({finder.Dest, finder:FindHeapJumpPoint(2, 0) == nil, finder:CheckCanUse(1, 0, 4)}, {toDest[2], true, true})
check.fails("no open nodes", finder.Pop, finder)

finder:Del()
other:Del()
check.equal({finder.Valid, finder:CanReach(stop, stop)}, {false, false})
