-- The battle trace's sink may give back the walking actor whose step it hears, and spawn another that takes over its
-- drivers. The step that reported must then leave both alone: the new actor stays where it was placed, unordered, on
-- its own layer, and the old one leaves no footprint behind.
local check = require "check"
local native = require "native"
local rooms = require "rooms"
local DetNumber, DetVector3, JPSDefine = native.DetNumber, native.DetVector3, native.JPSDefine
local CatMgr, CatUtil, finder = native.CatMgr, native.CatUtil, native.PathFinder.Instance

local function at(x, z)
    return DetVector3(DetNumber(x), DetNumber(0), DetNumber(z))
end

local function arena()
    return rooms.walled(39)
end

-- How many lines of the case's tag the sink has heard.
local heard = 0

-- Each case names the step's tag, whether the paths follow the old pathing, what makes the actor report it, and the
-- error that the step then raises, if any.
local cases = {
    {tag = "agentto", newPathing = true, fails = "given back",
     step = function(actor) actor:AgentTo(at(8, 8), function() end) end},
    {tag = "calcpath", newPathing = true, step = function(actor) actor:AgentTo(at(8, 8), function() end) end},
    {tag = "_AgentMove 1", newPathing = false, step = function(actor)
        actor:AgentTo(at(8, 8), function() end)
        for _ = 1, 5 do if heard == 0 then actor:Update() end end
    end},
    -- Moving to another layer leaves the grids of the one and joins those of the other.
    {tag = "RemoveJPSAgent ", newPathing = true, step = function(actor) actor.pathLayer = 1 end},
    {tag = "AddJPSAgent ", newPathing = true, step = function(actor) actor.pathLayer = 1 end},
}

for _, case in ipairs(cases) do
    for _, respawn in ipairs {false, true} do
        local what = ("%s, %s"):format(case.tag, respawn and "with a new spawn" or "given back")
        JPSDefine.newPathing = case.newPathing
        native.DuckLoadMgr.Init()
        CatMgr.Init()
        finder:SetGridMap {arena(), arena()}
        local actor = CatMgr.Instance:GenCat(1)
        actor:PosTo(at(2, 2))
        actor.pathLayer = 0

        local spawned
        heard = 0
        CatUtil.zhan_log_func = function(items)
            if items[1] ~= case.tag or heard > 0 then return end
            heard = heard + 1
            actor:Del()
            if respawn then
                spawned = CatMgr.Instance:GenCat(1)
                spawned:PosTo(at(3, 3))
                spawned.pathLayer = 0
            end
        end
        local ok, message = pcall(case.step, actor)
        CatUtil.zhan_log_func = nil
        if case.fails then
            check.equal({what, ok, tostring(message):find(case.fails, 1, true) ~= nil}, {what, false, true})
        elseif not ok then
            error(what .. ": " .. tostring(message))
        end
        check.equal({what, heard}, {what, 1})
        check.equal({what, finder:GetMap(1).dynamicCount}, {what, 0})
        if spawned then
            check.equal({what, spawned.lpos, spawned.moving, spawned.pathLayer}, {what, at(3, 3), false, 0})
            spawned:Del()
        end
        CatMgr.Instance:Destroy()
        finder:SetGridMap(nil)
        native.DuckLoadMgr.Instance:Destroy()
    end
end
JPSDefine.newPathing = true

-- A script's item gives its text through its own code, which may clear the sink or put another in its place: the line
-- goes to the sink that is installed once the texts are made, or nowhere.
local lines = {}
local function item(replacement)
    return setmetatable({}, {__tostring = function()
        CatUtil.zhan_log_func = replacement
        return "item"
    end})
end
for _, case in ipairs {
    {what = "clears the sink", expected = {}},
    {what = "replaces the sink", replacement = function(items) lines[#lines + 1] = "new " .. items[2] end,
     expected = {"new item"}},
} do
    lines = {}
    CatUtil.zhan_log_func = function() lines[#lines + 1] = "old" end
    local ok, message = pcall(CatUtil.Zhan_Log, {"tag", item(case.replacement)})
    check.equal({case.what, ok and "" or message, lines}, {case.what, "", case.expected})
end
CatUtil.zhan_log_func = nil
