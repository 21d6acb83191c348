-- The sample's developer overlays go with the scripts that made them, so that scripts started anew can switch their
-- own on and off with the O key and find none left over.
local check = require "check"
local native = require "native"

local source = os.getenv("VESK_SOURCE_DIR") .. "/sample/content/Arbor/Lua/lua.ab/game.overlays.lua"
host.resize(1280, 720)
local camera = native.SceneObject("Main"):AddComponent(native.Camera)

local function pressO(overlays)
    host.key(native.Key.O, true)
    host.step()
    overlays.update()
    host.key(native.Key.O, false)
    host.step()
end

-- What is on screen: the frame-rate overlays switched on, and the cost overlays on cameras.
local function shown()
    local meters = 0
    for _, meter in ipairs(native.SceneManager.FindComponents(native.FPS, false)) do
        if meter.enabled then meters = meters + 1 end
    end
    return {meters = meters, costs = #native.SceneManager.FindComponents(native.InGameStats, false)}
end

for _, case in ipairs {"shown", "hidden again", "never shown"} do
    local first = assert(loadfile(source))()
    if case ~= "never shown" then pressO(first) end
    if case == "hidden again" then pressO(first) end
    first.close()
    host.step()
    check.equal({case, shown()}, {case, {meters = 0, costs = 0}})
    check.equal({case, native.SceneObject.Find("DeveloperOverlays")}, {case, nil})

    -- The scripts started anew: their copy of the module shows and hides only what it made.
    local again = assert(loadfile(source))()
    pressO(again)
    host.step()
    check.equal({case, shown()}, {case, {meters = 1, costs = 1}})
    pressO(again)
    check.equal({case, shown()}, {case, {meters = 0, costs = 0}})
    again.close()
    host.step()
end
native.EngineObject.DestroyImmediate(camera.sceneObject)
