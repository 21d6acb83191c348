-- The sample's two HUD panels open one at a time, also when the player presses their keys faster than a panel's atlas
-- loads: a panel closed, or left for the other, while it was still loading does not open when its atlas comes.
local check = require "check"
local real = require "native"

local folder = os.getenv("VESK_SOURCE_DIR") .. "/sample/content/Arbor/Lua/lua.ab/"
host.resize(1280, 720)
local root = real.SceneObject("URoot")
local canvas = real.SceneObject("Canvas")
canvas.transform:SetParent(root.transform, false)
canvas:AddComponent(real.Canvas)
local layer = real.SceneObject("NickLayer")
layer:AddComponent(real.RectTransform):SetParent(canvas.transform, false)

-- Atlas loads that answer only when the test says so, as a slow device's would. The empty package has no shaders nor
-- sprites, so the widgets draw plain.
local waiting = {}
local sprites = {LoadAtlas = function(_, name, done) if done then waiting[#waiting + 1] = done end end}
local function answer()
    while #waiting > 0 do table.remove(waiting, 1)(nil) end
end

local function load()
    package.loaded.native = setmetatable({UIResLoadMgr = {Instance = {uSpriteMgr = sprites,
        SetImageSprite = function() end}}, Material = function() return nil end}, {__index = real})
    package.loaded["game.stages"] = {mark = function() end, reach = function() end}
    for _, name in ipairs {"game.ui", "game.chat", "game.widgets"} do
        package.loaded[name] = assert(loadfile(folder .. name .. ".lua"))()
    end
    local menus = assert(loadfile(folder .. "game.menus.lua"))()
    package.loaded.native = real
    return menus, package.loaded["game.chat"], package.loaded["game.widgets"]
end

-- Each case: the panels toggled before any atlas answers, and which are up once they have all answered.
for _, case in ipairs {
    {presses = {"chat"}, chat = true, widgets = false},
    {presses = {"chat", "chat"}, chat = false, widgets = false},
    {presses = {"chat", "chat", "chat"}, chat = true, widgets = false},
    {presses = {"chat", "widgets"}, chat = false, widgets = true},
    {presses = {"widgets", "chat"}, chat = true, widgets = false},
    {presses = {"widgets", "widgets"}, chat = false, widgets = false},
} do
    local menus, chat, widgets = load()
    menus.open("Rowan")
    waiting = {}
    for _, name in ipairs(case.presses) do menus.toggle(name) end
    answer()
    local function up(panel) return panel.panel ~= nil and panel.panel.activeSelf end
    local name = table.concat(case.presses, ", ")
    check.equal({name, up(chat), up(widgets)}, {name, case.chat, case.widgets})
    check.equal({name, chat.shown(), widgets.shown()}, {name, case.chat, case.widgets})
    -- And the next press of each key still opens its panel or closes it.
    menus.toggle("chat")
    answer()
    check.equal({name, up(chat), up(widgets)}, {name, not case.chat, false})
    menus.close()
    for i = layer.transform.childCount - 1, 0, -1 do
        real.EngineObject.DestroyImmediate(layer.transform:GetChild(i).sceneObject)
    end
end
