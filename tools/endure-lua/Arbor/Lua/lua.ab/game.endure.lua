-- The driver of a long unattended run. It rides on the game's own frame: now and then it leaves the meadow and comes
-- back, drops the game connection and signs in again, restarts the scripts, and restarts the whole client as a new
-- process; every half a game minute it logs what it counts, for the run's tool to tabulate beside what the kernel says
-- of the process.
--
-- Its schedule follows the game clock, which the scripts' restarts leave running, so that a restarted driver carries
-- on where the last one stopped; a new process starts the clock and the schedule again. Each event is logged, since
-- nothing of a driver survives its restart.
local native = require "native"
local login = require "game.login"
local meadow = require "game.meadow"
local hero = require "game.hero"
local battle = require "game.battle"
local hud = require "game.hud"
local release = require "game.release"

local endure = {}

-- Seconds of game time between events of each kind. They are far from one another's multiples, so that the events
-- meet in many orders.
local EVERY = {sample = 30, map = 47, reconnect = 71, restart = 97, relaunch = 173}

-- The log drops a message that it has just written, so each one carries the game time.
local function log(text)
    native.ZLogger.InfoNoStack(("Endurance %s at %d"):format(text, math.floor(native.Time.time)))
end

local function isPlaying()
    return meadow.root ~= nil and hero.actor ~= nil and login.state == "in"
end

-- Everything that the game made for the meadow goes, and is made again within the same frame, so that the game's
-- frame never finds it half gone.
local function changeMap()
    hud.close()
    battle.close()
    hero.close()
    meadow.close()
    meadow.open()
    hud.open(login.account, release.version, battle)
    hero.open(login.account, hud.stickHook)
    battle.open()
end

-- The connection is closed from this side, as a drop would leave it, and the sign-in runs again over a new one.
local function reconnect()
    login.client:Close()
    login.start(login.account, login.token, function(reply)
        if reply then log("signed in again") else native.ZLogger.WarningNoStack("Endurance: a sign-in failed") end
    end, function() end)
end

local function restart()
    native.Camera.main.sceneObject:GetComponent(native.UMain):RestartLua()
end

-- The host ends this process in order and starts the client again in its place.
local function relaunch()
    native.BaseNativeProxy.CommonCallNative("UtilsManager.restartGame", "[0]")
end

local function count(class)
    return #native.SceneManager.FindComponents(class, true)
end

local function sample()
    collectgarbage("collect")
    collectgarbage("collect")
    native.ZLogger.InfoNoStack(("Endurance sample: time=%d lua=%d heap=%d objects=%d components=%d gl=%d"):format(
        math.floor(native.Time.time), math.floor(collectgarbage("count") * 1024),
        native.MemoryFigures.totalAllocatedMemory, count(native.Transform), count(native.Component),
        native.Graphics.liveObjectCount))
end

local events = {
    {name = "sample", run = sample, quiet = true},
    {name = "map", run = changeMap},
    {name = "reconnect", run = reconnect},
    {name = "restart", run = restart},
    {name = "relaunch", run = relaunch},
}

-- Wraps the game's `Update`, which the game defined before it asked for this driver.
function endure.drive(globals)
    local update = globals.Update
    local now = native.Time.time
    for _, event in ipairs(events) do
        event.due = (math.floor(now / EVERY[event.name]) + 1) * EVERY[event.name]
    end
    local stopped = false
    log("driver")
    globals.Update = function(...)
        update(...)
        if stopped then return end
        now = native.Time.time
        for _, event in ipairs(events) do
            -- An event that finds the game between maps waits for it; so does a sample, so that all are of the game
            -- in the meadow.
            if now >= event.due and isPlaying() then
                event.due = (math.floor(now / EVERY[event.name]) + 1) * EVERY[event.name]
                if not event.quiet then log(event.name) end
                event.run()
                -- A restart ends this driver; the next one takes over.
                if event.name == "restart" or event.name == "relaunch" then
                    stopped = true
                    return
                end
            end
        end
    end
end

return endure
