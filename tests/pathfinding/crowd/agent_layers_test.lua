-- An agent that moves to another layer leaves the grids of the one and joins those of the other, and each step reports
-- to the battle trace. A sink that deletes the agent, or begins it anew, on hearing a step leaves it on neither layer:
-- no footprint on a grid, no place in a grid's list and no grid in either finder.
local check = require "check"
local native = require "native"
local rooms = require "rooms"
local DetNumber, DetVector3, BattleTrace = native.DetNumber, native.DetVector3, native.BattleTrace
local finder = native.PathFinder.Instance

local function room()
    return rooms.walled(39)
end

local half, from, to = DetNumber(1, 2), DetVector3(2, 0, 2), DetVector3(8, 0, 2)
local actor = {GetOwnerName = function() return "walker" end, GetLogicDir = function() return DetVector3(0, 0, 1) end,
               GetLogicPos = function() return from end, SetMixValue = function() end}
local function walker(layer)
    local agent = native.JPSAgent()
    agent:InitAgent(actor)
    agent.speed, agent.calcStacle, agent.originRadius = DetNumber(1, 5), true, half
    agent:SetGrid(finder:GetMap(layer), finder:GetMap2(layer), half)
    return agent
end

-- Each case names the step's tag, which report of that tag the sink acts on (the movement grid reports before the
-- search grid), and what the sink does to the agent.
local cases = {
    {tag = "RemoveJPSAgent ", nth = 1, act = "Del"},
    {tag = "AddJPSAgent ", nth = 1, act = "Del"},
    {tag = "AddJPSAgent ", nth = 2, act = "Del"},
    {tag = "RemoveJPSAgent ", nth = 1, act = "InitAgent"},
    {tag = "AddJPSAgent ", nth = 1, act = "InitAgent"},
}

for _, case in ipairs(cases) do
    local what = case.tag .. case.nth .. " " .. case.act
    finder:SetGridMap {room(), room()}
    local agent = walker(0)
    local heard = 0
    BattleTrace.zhan_log_func = function(items)
        if items[1] ~= case.tag then return end
        heard = heard + 1
        if heard ~= case.nth then return end
        if case.act == "Del" then agent:Del() else agent:InitAgent(actor) end
    end
    local isDone, message = pcall(agent.SetGrid, agent, finder:GetMap(1), finder:GetMap2(1), half)
    BattleTrace.zhan_log_func = nil
    assert(isDone, what .. ": " .. tostring(message))

    check.equal({what, heard >= case.nth, finder:GetMap(0).dynamicCount, finder:GetMap(1).dynamicCount},
        {what, true, 0, 0})
    check.equal({what, agent.InitedGridMap, agent:GetLineWalkable2(from, to)}, {what, false, from})
    -- A newcomer is the first on each layer's movement grid, so the agent holds no place on either.
    local first, second = walker(0), walker(1)
    check.equal({what, first.uid, second.uid}, {what, 0, 0})
    for _, left in ipairs {first, second, agent} do left:Del() end
    check.equal({what, finder:GetMap(0).dynamicCount, finder:GetMap(1).dynamicCount}, {what, 0, 0})
end
finder:SetGridMap(nil)
