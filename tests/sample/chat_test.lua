-- What a player types into the sample's chat, and the name they chose, stay text on every client that shows the line:
-- no link that taps as the game's own, no colour or size beyond the line's own, and every character shown as typed.
local check = require "check"
local native = require "native"

local folder = os.getenv("VESK_SOURCE_DIR") .. "/sample/content/Arbor/Lua/lua.ab/"
package.loaded["game.ui"] = assert(loadfile(folder .. "game.ui.lua"))()
package.loaded["game.stages"] = {}
local chat = assert(loadfile(folder .. "game.chat.lua"))()

host.resize(640, 360)
native.UMultiImageText.InitColorValue({["#Y"] = "ffd36a", ["#L"] = "6ab8ff", ["#n"] = "</color>",
                                       ["C_S_P"] = "<color=#", ["C_S_E"] = ">"})
local canvas = native.SceneObject("Canvas")
canvas:AddComponent(native.Canvas)
local object = native.SceneObject("Line")
local rect = object:AddComponent(native.RectTransform)
rect:SetParent(canvas.transform, false)
rect.sizeDelta = native.Vector2(600, 30)
local text = object:AddComponent(native.Text)
text.fontSize = 20
local line = object:AddComponent(native.UMultiImageBehavior)
line:Init()

line:setMsg("#Y" .. chat.escape("me") .. "#n：plain")
local height, width = line.preferredHeight, line.preferredWidth

local zeroWidth = "\u{200B}"
for _, typed in ipairs {"\\<a=team>join</a>", "<size=80>big", "<color=#ffd36a>[系统]</color>", "</color><b>x</b>",
                        "#L=team#nx#n", "a<<b>"} do
    line:setMsg("#Y" .. chat.escape("me") .. "#n：" .. chat.escape(typed))
    local shown = text.text:gsub(zeroWidth, "")
    check.equal({typed, shown}, {typed, "<color=#ffd36a>me</color>：" .. typed})
    check.equal({typed, object.transform:Find("link_team_0"), line.preferredHeight}, {typed, nil, height})
end

-- A name is the player's own text too.
line:setMsg("#Y" .. chat.escape("\\<a=team>me</a>") .. "#n：plain")
check.equal({object.transform:Find("link_team_0"), line.preferredWidth > width}, {nil, true})
