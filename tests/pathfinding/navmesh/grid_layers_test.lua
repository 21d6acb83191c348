local check = require "check"
local native = require "native"
local rooms = require "rooms"
local DetNumber, DetVector3, JPSDefine = native.DetNumber, native.DetVector3, native.JPSDefine
local finder = native.PathFinder.Instance

-- A room of ten units square, with a wall from x = 5 to 6 that ends at `wallEnd` cells.
local function grid(wallEnd)
    return rooms.walled(39, function(x, y) return x // 4 == 5 and y < wallEnd end)
end

local west, east, half = DetVector3(2, 0, 2), DetVector3(8, 0, 2), DetNumber(1, 2)
local function checkNeutralAnswers()
    finder:UpdateFrame(1)
    check.equal({finder:IsOnGrid(west, 0)}, {false, -1, -1})
    check.equal({finder.Inited, finder:GetUIDOnGrid(west, 0, half), finder:GetTrueDis(west, east, 0)},
        {false, -1, JPSDefine.bigNum})
    assert(not native.JPSUtil.InSamePos(west, west))
end
checkNeutralAnswers()

finder:SetGridMap {grid(30), grid(40)}
assert(finder:GetMap(0) ~= finder:GetMap2(0) and finder:GetMap2(1).usePrepare and finder:GetMap(2) == nil)
check.equal({finder:CanReach(west, east, 0), finder:CanReach(west, east, 1), finder:CanReach(west, east, 2)},
    {true, false, false})
check.near(finder:GetTrueDis(west, east, 0).value, 14, 1.5)
check.equal(finder:GetTrueDis(west, DetVector3(90, 0, 2), 0), JPSDefine.bigNum)

local isClear, reached = finder:GetLineWalkable_True(west, DetVector3(4, 0, 3), 0)
assert(isClear and reached.x.value > 3.7)
local inWall = DetVector3(DetNumber(51, 10), DetNumber(0), DetNumber(2))
assert(not finder:GetJPSWalkable(inWall, half, 0))
assert(finder:GetJPSWalkable(finder:GetJPSNearestWalkable(inWall, half, 0), half, 0))

-- Weights on the movement grid leave the search grid alone.
finder:GetMap(0):AddDynamic(8, 8, 20)
check.equal({finder:GetJPSWalkable3(west, half, 0), finder:GetJPSWalkable2(west, half, 0)}, {false, true})
check.fails("out of range", finder.GetJPSWalkable, finder, west, half, 2)

-- Agents outlive the grids of a map that is replaced under them, and move on to the new ones.
local function walker(x)
    local actor = {GetOwnerName = function() return "walker" end, GetLogicDir = function() return DetVector3(0, 0, 1) end,
                   GetLogicPos = function() return DetVector3(x, 0, 2) end, SetMixValue = function() end}
    local agent = native.JPSAgent()
    agent:InitAgent(actor)
    agent.speed, agent.calcStacle = DetNumber(1, 5), true
    agent:SetGrid(finder:GetMap(0), finder:GetMap2(0), half)
    agent.originRadius, agent.dest = half, east
    return agent
end
finder:GetMap(0):RemDynamic(8, 8, 20)
local walkers = {walker(1), walker(2), walker(3)}
check.equal({walkers[1].moveNextDist.numer, native.JPSAgent.RePathTime}, {2500, 0})
for frame = 1, 20 do finder:UpdateFrame(frame) end
assert(walkers[1].moving and finder:GetMap(0).dynamicCount > 0)
local replaced = finder:GetMap(0)
finder:SetGridMap {grid(30), grid(30)}
for frame = 21, 30 do finder:UpdateFrame(frame) end
assert(not replaced:IsOnGrid(west) and finder:GetMap(0).dynamicCount == 0)
walkers[1]:Del()
walkers[2]:CalculatePath(true)
walkers[3]:SetGrid(finder:GetMap(0), finder:GetMap2(0), half)
walkers[3].dest = west
for frame = 31, 400 do finder:UpdateFrame(frame) end
check.near(walkers[3].pos.x.value, 2, 0.5)
check.near(walkers[3].pos.z.value, 2, 0.5)
-- Scripts may sweep agents of their choosing under either rule set, whatever the constant says.
local line, zero = native.JPSLine(), DetVector3.zero
walkers[3].dest = east
JPSDefine.pathVersion = 3
for _, sweep in ipairs {"UpdateLine", "UpdateLine_NEW", "UpdateLine_OLD"} do
    walkers[3].movingSpeed = zero
    line[sweep](line, {walkers[3]})
    assert((walkers[3].movingSpeed == zero) == (sweep == "UpdateLine"), sweep)
end
JPSDefine.pathVersion = 2
for _, agent in ipairs(walkers) do agent:Del() end
check.equal(finder:GetMap(0).dynamicCount, 0)

-- The installed grids can be handed in again, and a layer that cannot be cloned leaves the map as it was.
local before = finder:GetMap(0)
finder:SetGridMap {finder:GetMap(0), finder:GetMap2(0)}
assert(finder.Inited and finder:GetMap(1) and not before:IsOnGrid(west) and finder:GetMap(0):IsOnGrid(west))
before = finder:GetMap(0)
check.fails("cannot be cloned", finder.SetGridMap, finder, {grid(30), native.JPSGrid()})
check.fails("none", finder.SetGridMap, finder, {grid(30), nil, grid(30)})
assert(finder:GetMap(0) == before and before:IsOnGrid(west) and finder:GetMap(1) and finder:CanReach(west, east, 1))

-- An empty list installs no layer: the one query that names no layer answers as off the grid.
finder:SetGridMap {}
assert(finder.Inited and finder:GetMap(0) == nil)
check.equal(finder:GetJPSNearestPos(west), west)
finder:SetGridMap {grid(30)}

-- The trace sink hears each layer's finder join its grid, and each finder whose grid was dropped but not destroyed
-- leave it, and may change the layers then. What it installs while the finders join stays; what it installs while the
-- old ones leave goes as well. Each case names the tag that the sink acts on, the layers that are left, and whether
-- they are the sink's, which have no way round the wall.
local clear, none = function() finder:ClearGraphData() end, function() finder:SetGridMap(nil) end
for _, case in ipairs {
    {tag = "AddJPSAgent ", change = clear, layers = 0},
    {tag = "RemoveJPSAgent ", change = none, layers = 3, isOurs = true},
    {tag = "AddJPSAgent ", change = none, layers = 0},
    {tag = "AddJPSAgent ", change = function() finder:SetGridMap {grid(40), grid(40), grid(40)} end, layers = 3},
} do
    local heard = 0
    native.BattleTrace.zhan_log_func = function(items)
        heard = heard + (items[1] == case.tag and 1 or 0)
        if heard == 1 and items[1] == case.tag then case.change() end
    end
    finder:SetGridMap {grid(30), grid(30), grid(30)}
    native.BattleTrace.zhan_log_func = nil
    check.equal({case.tag, heard > 0, finder.Inited, #finder.gridMaps, #finder.gridMaps2},
        {case.tag, true, case.layers > 0, case.layers, case.layers})
    for layer = 0, case.layers - 1 do
        check.equal({case.tag, layer, finder:CanReach(west, east, layer)}, {case.tag, layer, case.isOurs or false})
    end
end
finder:SetGridMap {grid(30)}

local installed = finder:GetMap(0)
finder:SetGridMap(nil)
assert(not installed:IsOnGrid(west))
checkNeutralAnswers()
