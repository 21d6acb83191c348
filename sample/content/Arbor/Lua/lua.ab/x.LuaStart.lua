-- The game's entry: the client runs `require "x.LuaStart"` and then calls the globals defined here.
local native = require "native"
local stages = require "game.stages"
local meadow = require "game.meadow"
local overlays = require "game.overlays"

-- Information too goes to the log, so that the stages can be followed there.
local LogLevel = native.LogLevel
native.ZLogger.SetLogLevels(LogLevel.INFO | LogLevel.WARNING | LogLevel.ERROR | LogLevel.EXCEPT | LogLevel.CRITICAL)

-- The start-up calls this once a frame with the step it is at, until it gives 1.
function StepInit(step)
    return math.min(1, step / 10)
end

function StartGame()
    stages.reach("start", 0)
    meadow.open()
    native.GameLoadingView.Instance:SetActive(false, true)
    stages.reach("map", 2)
end

function Update(time, unscaledTime, delta, unscaledDelta)
    meadow.update(delta)
    overlays.update()
    stages.update()
end

function FixedUpdate(delta) end
function LateUpdate() end

-- Escape ends the game: this is also how the recorded play-through says it is done.
function ExitGame()
    stages.reach("end", 0)
    stages.flush()
    native.Application.Quit()
end

function DestroyGame()
    meadow.close()
end

function OnLowMemoryProc() end
function OnApplicationFocusProc(focus) end
function OnApplicationPauseProc(paused) end
