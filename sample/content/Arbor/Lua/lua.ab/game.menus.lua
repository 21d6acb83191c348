-- The HUD's two menu buttons, under the player's panel: the chat panel and the widget screen, one open at a time. C
-- and U open them from the keyboard too, except while a field takes the typing. Leaving a panel or a tab that was used
-- is a stage of the play-through, whose screenshot is the last frame with it still up.
local native = require "native"
local ui = require "game.ui"
local stages = require "game.stages"
local chat = require "game.chat"
local widgets = require "game.widgets"

local menus = {}
local panels = {chat = chat, widgets = widgets}

-- The stage that a panel's screenshot stands for, once it has been used: the chat, or the widget screen's tab.
local function stage(name)
    if name == "chat" then return chat.sent > 0 and chat.joined and "chat" end
    if widgets.tab == "Pagers" then return widgets.turns > 0 and "pagers" end
    return widgets.clicks > 0 and widgets.strokes > 0 and "widgets"
end

local function reach(name)
    local reached = stage(name)
    if reached and not menus.reported[reached] then
        menus.reported[reached] = true
        stages.reach(reached)
    end
end

local function hide(name)
    if not panels[name].shown() then return end
    reach(name)
    panels[name].hide()
end

-- Opens the panel, or closes it when it is open; the other one closes.
function menus.toggle(name)
    if panels[name].shown() then return hide(name) end
    for other in pairs(panels) do if other ~= name then hide(other) end end
    panels[name].open(menus.player)
end

function menus.open(player)
    menus.player, menus.reported = player, {}
    widgets.onLeave = function() reach("widgets") end
    -- The panels' atlases load while the player is still on the map, so that the panels open at once.
    local sprites = native.UIResLoadMgr.Instance.uSpriteMgr
    for _, atlas in ipairs({"Icon_FaceIcon", "UI_Widgets"}) do sprites:LoadAtlas(atlas, nil) end
    local layer = native.SceneObject.Find("URoot/Canvas/NickLayer").transform
    local chatButton = ui.button("ChatButton", layer, {0, 1}, {24, -170}, {290, 76}, "聊天 Chat (C)",
        function() menus.toggle("chat") end)
    local widgetsButton = ui.button("WidgetsButton", layer, {0, 1}, {334, -170}, {290, 76}, "组件 Widgets (U)",
        function() menus.toggle("widgets") end)
    menus.buttons = {chatButton.sceneObject, widgetsButton.sceneObject}
end

function menus.update(time)
    if menus.player and not native.CanvasTools.IsFocusOnInputField() then
        if native.Input.GetKeyDown(native.Key.C) then menus.toggle("chat") end
        if native.Input.GetKeyDown(native.Key.U) then menus.toggle("widgets") end
    end
    chat.update()
    widgets.update(time)
end

-- The HUD's layer outlives the scripts, so its buttons go with the game that made them.
function menus.close()
    menus.player = nil
    chat.close()
    widgets.close()
    for _, button in ipairs(menus.buttons or {}) do native.EngineObject.Destroy(button) end
    menus.buttons = nil
end

return menus
