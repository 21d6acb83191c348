-- The name that the game server sends for the player stands in the HUD as the player chose it: no size, colour or
-- weight that the name holds as tags takes effect.
local check = require "check"
local native = require "native"

local folder = os.getenv("VESK_SOURCE_DIR") .. "/sample/content/Arbor/Lua/lua.ab/"
host.resize(1280, 720)
local root = native.SceneObject("URoot")
local canvas = native.SceneObject("Canvas")
canvas.transform:SetParent(root.transform, false)
canvas:AddComponent(native.Canvas)
native.SceneObject("NickLayer"):AddComponent(native.RectTransform):SetParent(canvas.transform, false)
package.loaded["game.ui"] = assert(loadfile(folder .. "game.ui.lua"))()
local hud = assert(loadfile(folder .. "game.hud.lua"))()
-- The spark round the hint needs the render pipeline's shaders, which the empty package has not.
hud.spark = function() end

-- The HUD's label for a name: its text without the zero-width spaces, and its height.
local function shown(name)
    hud.open(name, 3, {squads = function() return {{name = "A"}, {name = "B"}} end})
    local text = hud.root.transform:Find("Player/Text"):GetComponent(native.Text)
    local result = {text.text:gsub("\u{200B}", ""), text.preferredHeight}
    hud.close()
    host.step()
    return result
end

local plain = shown("Wren")
for _, name in ipairs {"<size=120>Wren</size>", "</b><color=#ff0000>Wren", "<b><i>Wren", "a<<b>"} do
    local text, height = table.unpack(shown(name))
    check.equal({name, text, height}, {name, "<b>" .. name .. "</b>\nMeadow Skirmish, release 3", plain[2]})
end
