-- A battle of walking actors that scripts drive as the game does: the path service ticks the crowd, each actor's
-- Update follows its agent, and every frame UpdateShow places the view. The logic must not depend on the frame rate or
-- on the mirrored view.
local check = require "check"
local native = require "native"
local rooms = require "rooms"
local DetNumber, DetVector3 = native.DetNumber, native.DetVector3
local CatMgr, CatUtil, finder = native.CatMgr, native.CatUtil, native.PathFinder.Instance

-- An arena of twenty units square, walled, with a block in the middle.
local function arena()
    return rooms.walled(79, function(x, y) return x >= 36 and x < 44 and y >= 30 and y < 50 end)
end

-- The same numbers on every run.
local function dice(seed)
    local state = seed
    return function(below)
        state = (state * 1103515245 + 12345) % 2147483648
        return state % below
    end
end

local function spot(roll)
    return DetVector3(DetNumber(2 + roll(160), 10), DetNumber(0), DetNumber(2 + roll(160), 10))
end

local function battle(fps, mirror)
    native.DuckLoadMgr.Init()
    CatMgr.Init()
    finder:SetGridMap {arena()}
    CatUtil.isMirror = mirror
    CatUtil.centerXVec = 10

    local trace = {}
    CatUtil.zhan_log_func = function(items) trace[#trace + 1] = table.concat(items, " ") end

    local roll, actors = dice(7), {}
    for i = 1, 50 do
        local actor = CatMgr.Instance:GenCat(1)
        actor.name = "actor" .. i
        actor:PosTo(spot(roll))
        actor.pathLayer = 0
        actor:SetMoveSpeed(DetNumber(1, 5))
        local function wander()
            actor:AgentTo(spot(roll), wander)
        end
        wander()
        actors[i] = actor
    end

    local step, elapsed, tick = 20 / fps, 0, 0
    while tick < 1000 do
        elapsed = elapsed + step
        while elapsed >= 1 and tick < 1000 do
            elapsed = elapsed - 1
            tick = tick + 1
            finder:UpdateFrame(tick)
            for _, actor in ipairs(actors) do actor:Update() end
        end
        for _, actor in ipairs(actors) do actor:UpdateShow(step) end
    end

    local positions = {}
    for i, actor in ipairs(actors) do
        positions[i] = table.concat({actor:GetLPosAllNumer()}, ",")
        actor:Del()
    end
    CatUtil.zhan_log_func = nil
    CatMgr.Instance:Destroy()
    finder:SetGridMap(nil)
    return trace, positions, actors
end

local trace, positions, actors = battle(60, false)
assert(#trace > 1000, "the agents report their steps")
local moved = 0
for _, text in ipairs(positions) do
    if text ~= positions[1] then moved = moved + 1 end
end
assert(moved > 40, "the actors spread over the arena")

for _, run in ipairs {{60, false}, {30, false}, {60, true}, {30, true}} do
    local again, placed = battle(run[1], run[2])
    check.equal(#again, #trace)
    for i = 1, #trace do
        if again[i] ~= trace[i] then error(("at %d fps, mirror %s, line %d: %s ~= %s"):format(run[1],
            tostring(run[2]), i, again[i], trace[i])) end
    end
    check.equal(placed, positions)
end
check.fails("given back", actors[1].Update, actors[1])
