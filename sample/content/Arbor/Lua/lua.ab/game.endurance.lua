-- Long runs of the game, such as sample/endurance.py plays. When the data folder holds "endurance.json", the game
-- runs faster by its "speed", opens the map anew, signs in again over a new game connection and starts its scripts
-- anew at its intervals in seconds of game time, logs what the client holds every "report" seconds, and leaves after
-- "minutes". The times count from the start of the process, so a restart of the scripts keeps to the same plan.
local native = require "native"
local rapidjson = require "rapidjson"

local endurance = {}
local plan, due = nil, {}

local function figures()
    collectgarbage("collect")
    local memory = native.MemoryFigures
    native.ZLogger.InfoNoStack(("Figures: time %.1f, Lua %.0f KiB, components %d, graphics %d, resident %.1f MiB, "
        .. "allocated %.1f MiB"):format(native.Time.time, collectgarbage("count"),
            #native.SceneManager.FindComponents(native.Component, true), memory.liveGraphicsObjects,
            memory.residentMemory / 1048576, memory.totalAllocatedMemory / 1048576))
end

-- Reads the plan, if there is one. `game` gives what only the entry can do: `reopenMap`, `signInAgain` and `leave`.
function endurance.start(game)
    local file = native.Application.persistentDataPath .. "/endurance.json"
    plan = native.FileUtils.IsFileExists(file) and rapidjson.decode(native.FileUtils.ReadTxtFromFile(file))
    if not plan then return end
    native.Time.timeScale = plan.speed or 1
    local actions = {map = game.reopenMap, signIn = game.signInAgain, report = figures,
        restart = function() native.Camera.main.sceneObject:GetComponent(native.UMain):RestartLua() end}
    -- Each at its own second within its interval, so that with the usual intervals no two fall in one frame.
    local phases = {report = 5, map = 15, signIn = 30, restart = 45}
    local now = native.Time.time
    for name, action in pairs(actions) do
        local every = plan[name]
        if every then
            local phase = phases[name] % every
            due[name] = {every = every, at = (math.floor((now - phase) / every) + 1) * every + phase, run = action}
        end
    end
    endurance.leave = game.leave
end

function endurance.update()
    if not plan then return end
    local now = native.Time.time
    if now >= plan.minutes * 60 then
        plan = nil
        figures()
        return endurance.leave()
    end
    for name, action in pairs(due) do
        if now >= action.at then
            action.at = action.at + action.every
            if name ~= "report" then native.ZLogger.InfoNoStack("Endurance: " .. name) end
            action.run()
        end
    end
end

return endurance
