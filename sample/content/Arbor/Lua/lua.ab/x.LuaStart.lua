-- The game's entry: the client runs `require "x.LuaStart"` and then calls the globals defined here.
local native = require "native"
local stages = require "game.stages"
local login = require "game.login"
local meadow = require "game.meadow"
local hero = require "game.hero"
local battle = require "game.battle"
local hud = require "game.hud"
local release = require "game.release"
local overlays = require "game.overlays"
local endurance = require "game.endurance"
local preview = require "game.preview"
local menus = require "game.menus"
local look = require "game.look"

local Task = native.GameLoadingTaskType
-- Whether the map is open, and whether its logic runs: from the moment its look is in, so that the logic and what the
-- player sees start together.
local playing, running = false, false
-- After the sign-in, the map's first showing is the "map" stage: "due" until its look is in, and "taking" until its
-- picture is taken, before anything moves.
local mapStage
local player

-- Information too goes to the log, so that the stages can be followed there.
local LogLevel = native.LogLevel
native.ZLogger.SetLogLevels(LogLevel.INFO | LogLevel.WARNING | LogLevel.ERROR | LogLevel.EXCEPT | LogLevel.CRITICAL)

-- The start-up calls this once a frame with the step it is at, until it gives 1.
function StepInit(step)
    return math.min(1, step / 10)
end

local function openMap()
    meadow.open()
    hero.open(player, hud.stickHook)
    battle.open()
    look.open(meadow.root, hero.actor, battle)
    playing, running = true, false
end

local function closeMap()
    playing, running = false, false
    look.close()
    battle.close()
    hero.close()
    meadow.close()
end

-- Ends the game, below.
local leave

local function confirm(why, retry)
    local main = native.Camera.main.sceneObject:GetComponent(native.UMain)
    main:ShowConfirmView("Signing in", why, "Retry", retry, 10)
end

-- A connection lost while playing is told to the player, and signed in again on the map as it stands, by the player or
-- by itself after a while, until it holds.
local function lost(why)
    native.ZLogger.WarningNoStack("The connection to the game server was lost: " .. why)
    confirm(why, function()
        login.start("player", "meadow", function(reply, failed)
            if not reply then lost(failed) end
        end, function() end, lost)
    end)
end

-- What the long runs change while playing.
local game = {
    reopenMap = function()
        if not playing then return end
        closeMap()
        openMap()
    end,
    leave = function() leave() end,
    signInAgain = function()
        if not playing then return end
        login.start("player", "meadow", function(reply, why)
            native.ZLogger.InfoNoStack(reply and "Signed in again" or "The new sign-in failed: " .. why)
        end, function() end, lost)
    end,
}

local function enter(reply)
    stages.reach("login")
    player = reply.name
    hud.open(reply.name, release.version, battle)
    menus.open(reply.name)
    mapStage = "due"
    openMap()
    endurance.start(game)
end

-- The loading view stays up through the sign-in, as its own phase, and hides itself when that is done. A refused or
-- failed sign-in tells the player why, and tries again by itself after a while.
local function signIn()
    local view = native.GameLoadingView.Instance
    view:SetTaskProg(Task.Login, 0)
    login.start("player", "meadow", function(reply, why)
        view:SetTaskProg(Task.Login, reply and 1 or 0)
        if reply then return enter(reply) end
        native.ZLogger.WarningNoStack("The sign-in failed: " .. why)
        confirm(why, signIn)
    end, function(fraction) view:SetTaskProg(Task.Login, fraction) end, lost)
end

function StartGame()
    native.ZLogger.InfoNoStack("Release " .. release.version)
    stages.reach("start")
    look.start()
    local view = native.GameLoadingView.Instance
    view:SetTaskProgresses {Task.Login, 1}
    view.isAutoShowHide = true
    signIn()
end

-- Once the map's look is in. The first time, the "map" stage's picture shows the meadow as the battle is about to
-- start, the same on every machine however long its frames take.
local function startRunning()
    if mapStage == "due" then
        mapStage = "taking"
        stages.reach("map", 20, function()
            mapStage = nil
            running = playing
        end)
    elseif mapStage == nil then
        running = true
    end
end

-- The logic runs in ticks of a twentieth of a second, however long the frames are; the view follows each frame.
local TICK = 0.05
local elapsed, tick = 0, 0
local screen = ""

function Update(time, unscaledTime, delta, unscaledDelta)
    local size = native.Screen.width .. "x" .. native.Screen.height
    if size ~= screen then
        screen = size
        native.ZLogger.InfoNoStack("The screen is " .. size)
    end
    login.update(unscaledTime)
    if playing and not running and look.ready() then startRunning() end
    if playing then
        local ticked = false
        if running then
            elapsed = elapsed + delta
            while elapsed >= TICK do
                ticked = true
                elapsed = elapsed - TICK
                tick = tick + 1
                native.PathFinder.Instance:UpdateFrame(tick)
                hero.tick()
                local wasOver = battle.over
                battle.tick()
                if battle.over and not wasOver then stages.reach("battle", 2) end
            end
        end
        -- The actors' frame step is measured in ticks. A tick puts each view back on its logic state, so a frame
        -- that ran one shows only the time left after it: the whole frame would put the figures ahead by a part of a
        -- tick that changes with the frame times, and they would stutter.
        local shown = ticked and elapsed or delta
        hero.show(shown / TICK, battle.center())
        battle.show(shown / TICK)
        hud.update()
        menus.update(time)
    end
    look.update()
    overlays.update()
    endurance.update()
    preview.update(unscaledDelta)
    stages.update()
end

-- Escape also takes back what is being typed into a text field, which stops taking the typing in the frame of that
-- press, before "ExitGame" is called. So whether a field was taking it is kept from the frame before.
local typing, wasTyping = false, false

local function isTyping()
    local events = native.EventSystem.current
    local selected = events and events.selected
    local field = selected and selected:GetComponent(native.InputField)
    return field ~= nil and field.isFocused
end

function FixedUpdate(delta) end
function LateUpdate()
    wasTyping, typing = typing, isTyping()
end

function leave()
    if hero.actor then
        local at = hero.actor.pos
        native.ZLogger.InfoNoStack(("The hero steered for %d ticks, took %d taps and stands at (%.1f, %.1f)"):format(
            hero.steered or 0, hero.taps or 0, at.x, at.z))
    end
    stages.reach("end")
    stages.flush()
    native.Application.Quit()
end

-- Escape ends the game, unless it was pressed in a text field: this is also how the recorded play-through says it is
-- done.
function ExitGame()
    if not wasTyping then leave() end
end

function DestroyGame()
    overlays.close()
    preview.close()
    menus.close()
    hud.close()
    closeMap()
    login.close()
end

function OnLowMemoryProc() end
function OnApplicationFocusProc(focus) end
function OnApplicationPauseProc(paused) end
