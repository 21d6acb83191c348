-- The actors' views follow the logic between its ticks: each tick puts a view back on its logic state, and the frame
-- steps shown after it add up to the time since that tick. A frame that ran a tick shows only what is left of it, so
-- that at uneven frame times the figures do not run ahead by a varying part of a tick and stutter.
local check = require "check"

local real = require "native"
local folder = os.getenv("VESK_SOURCE_DIR") .. "/sample/content/Arbor/Lua/lua.ab/"
local TICK = 0.05

local ticks, heroSteps, battleSteps = 0, {}, {}
local nothing = function() end
local stub = setmetatable({}, {__index = function() return nothing end})
local modules = {
    ["game.stages"] = {reach = function(_, _, done) if done then done() end end, update = nothing, flush = nothing},
    ["game.login"] = {start = function(_, _, done) done({name = "Wren"}) end, update = nothing},
    ["game.hero"] = {
        tick = function() ticks = ticks + 1 end,
        show = function(step) heroSteps[#heroSteps + 1] = step end,
        open = nothing,
        close = nothing,
    },
    ["game.battle"] = {
        tick = nothing,
        show = function(step) battleSteps[#battleSteps + 1] = step end,
        center = function() return real.Vector3(0, 0, 0) end,
        squads = function() return {} end,
        open = nothing,
        close = nothing,
    },
    ["game.look"] = setmetatable({ready = function() return true end}, {__index = stub}),
    ["game.release"] = {version = 1},
}
for _, name in ipairs {"game.meadow", "game.hud", "game.overlays", "game.endurance", "game.preview", "game.menus"} do
    modules[name] = stub
end
for name, module in pairs(modules) do package.loaded[name] = module end

local view = setmetatable({}, {__index = function() return nothing end})
package.loaded.native = setmetatable({
    GameLoadingView = {Instance = view},
    PathFinder = {Instance = {UpdateFrame = nothing}},
}, {__index = real})
assert(loadfile(folder .. "x.LuaStart.lua"))()
package.loaded.native = real

StartGame()
-- The first frame starts the logic running.
Update(0, 0, 0, 0)
check.equal(ticks, 0)

local time, sinceTick = 0, 0
for frame = 1, 60 do
    local delta = ({0.016, 0.033, 0.008})[frame % 3 + 1]
    time = time + delta
    local before = ticks
    Update(time, time, delta, delta)
    local step = heroSteps[#heroSteps]
    check.equal({frame, battleSteps[#battleSteps]}, {frame, step})
    if ticks > before then sinceTick = 0 end
    sinceTick = sinceTick + step
    -- What the views have been shown since the last tick is the time since that tick, in ticks.
    check.near(sinceTick, time / TICK - ticks, 1e-4)
end
check.equal(ticks > 20, true)
