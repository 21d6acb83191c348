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
-- So do its claims: one that its search made stays made, and one that it did not is free once.
check.equal({finder:CheckCanUse(0, 1, 2), finder:CheckCanUse(6, 3, 1), finder:CheckCanUse(6, 3, 1)}, {false, true, false})
-- A cell off the grid is never free, and claims no cell of the grid, even one whose place in a table it would share.
check.equal({finder:CheckCanUse(7, -1, 3), finder:CheckCanUse(-1, 4, 2), finder:CheckCanUse(6, 3, 3)},
    {false, false, true})
check.equal(finder:DrawPath(line):match("^\n...(.)"), "2")
-- A leg from a start off the grid is drawn from where it enters the map.
local _, fromOff = finder:FindPath(-1, 3, 6, 3, {}, Define.bigNum)
check.equal(finder:DrawPath(fromOff):match("^\n([^\n]*)"), "1112117")
finder:FindPath(0, 0, 0, 1, {}, Define.bigNum)
check.equal({last.x, last.y, finder:FindHeapJumpPoint(6, 0)}, {6, 0})

local added = finder:Add(6, 2, 2, last)
check.equal({added.parent, added.F, finder:Add(6, 2, 4, line[1])}, {last, last.F + 2, added})
check.equal({finder:CheckCanUse(5, 1, 3), finder:CheckCanUse(5, 1, 3)}, {true, false})
check.fails("needs a parent", finder.Add, finder, 6, 2, 2, nil)

other:AddAvoid(2, 3, other.uid)
local stop, owner = finder:GetAvoidWalkable(grid:GridToVec(0, 3), grid:GridToVec(4, 3), false)
check.equal({stop, owner.uid}, {grid:GridToVec(1, 3), 1})

-- A new grid gives the finder an empty open list, index and set of claims, and the last destination stays.
local _, toDest = finder:FindPath(0, 0, 2, 0, {}, Define.bigNum)
check.equal(finder:CheckCanUse(1, 0, 4), false)
finder:SetGrid(grid, N(0))
check.equal({finder.Dest, finder:FindHeapJumpPoint(2, 0) == nil, finder:CheckCanUse(1, 0, 4)}, {toDest[2], true, true})
check.fails("no open nodes", finder.Pop, finder)

-- A finder's claims are its own search's under either rules, whatever other finders searched since, elsewhere or on
-- the same cells: a second finder that made the same search tells which they are.
local walled = {}
for x = 0, 9 do
    walled[x + 1] = {}
    for y = 0, 9 do
        local isWall = x == 0 or y == 0 or x == 9 or y == 9 or (x >= 4 and x <= 5 and y >= 2 and y <= 6)
        walled[x + 1][y + 1] = isWall and Define.smallNum or N(0)
    end
end
local room = native.JPSGrid()
room:InitGrid(walled, 9, 9, 2, native.DetVector3.zero)
for _, byTable in ipairs {false, true} do
    room.usePrepare = byTable
    local mine, twin, third = native.JPSFinder(native.JPSAgent(), nil), native.JPSFinder(native.JPSAgent(), nil),
        native.JPSFinder(native.JPSAgent(), nil)
    for _, each in ipairs {mine, twin, third} do each:SetGrid(room, N(0)) end
    mine:FindPath(2, 4, 7, 4, {}, Define.bigNum)
    twin:FindPath(2, 4, 7, 4, {}, Define.bigNum)
    local free, claimed = {}, 0
    for dir = 0, 8 do
        for x = 0, 9 do
            for y = 0, 9 do
                free[#free + 1] = twin:CheckCanUse(x, y, dir)
                claimed = claimed + (free[#free] and 0 or 1)
            end
        end
    end
    third:FindPath(2, 2, 7, 7, {}, Define.bigNum)
    third:FindPath(2, 4, 7, 4, {}, Define.bigNum)
    local answers, isFreeAgain = {}, false
    for dir = 0, 8 do
        for x = 0, 9 do
            for y = 0, 9 do
                answers[#answers + 1] = mine:CheckCanUse(x, y, dir)
                isFreeAgain = isFreeAgain or mine:CheckCanUse(x, y, dir)
            end
        end
    end
    check.equal({claimed > 0, answers, isFreeAgain}, {true, free, false})
    for _, each in ipairs {mine, twin, third} do each:Del() end
end

-- A sink that moves a finder to a third grid while the finder leaves its first: that later move stands, and the agent
-- is listed on no other grid, then on none once it goes.
do
    local function newGrid()
        local made = native.JPSGrid()
        made:InitGrid(heights, 6, 3, 2, native.DetVector3.zero)
        return made
    end
    local first, second, third = newGrid(), newGrid(), newGrid()
    -- How many agents a grid lists: a newcomer's join reports the count with itself.
    local function listed(on)
        local count
        native.BattleTrace.zhan_log_func = function(items)
            if items[1] == "AddJPSAgent " then count = tonumber(items[4]) end
        end
        local newcomer = native.JPSFinder(native.JPSAgent(), nil)
        newcomer:SetGrid(on, N(0))
        native.BattleTrace.zhan_log_func = nil
        newcomer:Del()
        return count - 1
    end
    local moved, isMoved = native.JPSFinder(native.JPSAgent(), nil), false
    moved:SetGrid(first, N(0))
    native.BattleTrace.zhan_log_func = function(items)
        if items[1] == "RemoveJPSAgent " and not isMoved then
            isMoved = true
            moved:SetGrid(third, N(0))
        end
    end
    moved:SetGrid(second, N(0))
    native.BattleTrace.zhan_log_func = nil
    check.equal({isMoved, listed(first), listed(second), listed(third)}, {true, 0, 0, 1})
    moved:Del()
    check.equal(listed(third), 0)
end

finder:Del()
other:Del()
check.equal({finder.Valid, finder:CanReach(stop, stop)}, {false, false})
