-- The developer overlays, switched on and off with the O key: the frame rate with its buttons, and the cost of each
-- phase of the frame on the camera drawn last.
local native = require "native"

local overlays = {}
local host
local shown = false

local function show()
    if not host then
        host = native.SceneObject("DeveloperOverlays")
        native.SceneObject.DontDestroyOnLoad(host)
        native.FPS.AddMe(host)
        native.FPS.instance.processLuaRequest = function(request)
            if request == "GC" then
                collectgarbage("collect")
                return ""
            elseif request == "MEM" then
                return tostring(collectgarbage("count") / 1024)
            end
            return ""
        end
        native.InGameStatsServer.AddMe(host, -1, false, 1, 0.6)
    else
        native.FPS.instance.enabled = true
        native.InGameStatsServer.instance:UpdateXY(1, 0.6)
    end
end

local function hide()
    native.FPS.instance.enabled = false
    native.InGameStatsServer.instance:RemoveCameraState()
end

-- Takes the overlays away with the scripts that made them: they outlive a change of scene, so that scripts started
-- anew would otherwise find them still shown, and the O key would switch only a second set of its own.
function overlays.close()
    if not host then return end
    native.InGameStatsServer.instance:RemoveCameraState()
    -- At once, so that a camera update the server still has due cannot put a cost overlay back.
    native.EngineObject.DestroyImmediate(host)
    host, shown = nil, false
end

function overlays.update()
    -- Letters typed into a field are text, not keys of the game.
    if native.Input.GetKeyDown(native.Key.O) and not native.CanvasTools.IsFocusOnInputField() then
        shown = not shown
        if shown then show() else hide() end
    end
end

return overlays
