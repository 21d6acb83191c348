local check = require "check"
local native = require "native"

-- A chat line built by a script: Chinese text, colours, a face whose atlas is missing (so it shows as written) and a
-- link that wraps. A tap on either half of the link calls back, and a new screen size lays the line out again.
host.resize(640, 360)
native.UMultiImageText.InitColorValue({["#R"] = "ff4040", ["#G"] = "40ff40", ["#L"] = "40a0ff",
                                       ["C_S_P"] = "<color=#", ["C_S_E"] = ">"})
local canvas = native.SceneObject("Canvas")
canvas:AddComponent(native.Canvas)
canvas:AddComponent(native.CanvasRaycaster)
canvas:AddComponent(native.EventSystem)
local camera = native.SceneObject("Camera"):AddComponent(native.Camera)
camera.backgroundColor = native.Color(0.1, 0.1, 0.2, 1)

local object = native.SceneObject("Chat")
local rect = object:AddComponent(native.RectTransform)
rect:SetParent(canvas.transform, false)
rect.sizeDelta = native.Vector2(300, 40)
local text = object:AddComponent(native.Text)
text.fontSize = 20
local chat = object:AddComponent(native.UMultiImageBehavior)
chat:Init()
local clicks = {}
chat.onLinkClick:AddListener(function(link, area) clicks[#clicks + 1] = link .. ":" .. area.name end)
chat:setMsg("#R红色#n和#G绿色#n #123 请点击 \\<a=team>这个很长很长的组队链接会折成两行</a> 谢谢")
host.step(2)
check.equal(chat.lineCount >= 2, true)

local function centre(name)
    local corners = object.transform:Find(name):GetComponent(native.RectTransform):GetWorldCorners()
    return (corners[1].x + corners[3].x) / 2, (corners[1].y + corners[3].y) / 2
end
for _, name in ipairs({"link_team_0", "link_team_1"}) do
    local x, y = centre(name)
    host.press(x, y)
    host.step()
    host.release()
    host.step(3)
end
check.equal(clicks, {"team:link_team_0", "team:link_team_1"})

local build = os.getenv("VESK_BUILD_DIR")
if build then host.screenshot(build .. "/chat_line.png") end

local before = chat.preferredHeight
rect.sizeDelta = native.Vector2(150, 40)
host.resize(800, 450)
-- The game's frame module watches the screen; this host leaves that to the script.
native.ScreenResizeHelper.Update()
host.step(2)
check.equal(chat.lineCount > 2 and chat.preferredHeight > before, true)

-- A nil message clears the line as an empty one does, and a layout element takes the size that the text needs.
chat:setMsg(nil)
check.equal({text.text, chat:calcSize(nil).x}, {"", 0})
local element = object:AddComponent(native.LayoutElement)
chat:setMsg("#R红色#n")
chat:setLayoutElement()
check.equal({chat.layoutElement == element, element.preferredWidth, element.preferredHeight},
            {true, chat.preferredWidth, chat.preferredHeight})

-- The tables take the string entries of what a script hands them, and pass over the rest.
native.UMultiImageText.InitColorValue({["#R"] = "ff4040", ["C_S_P"] = "<color=#", ["C_S_E"] = ">", [5] = "x", ["#G"] = 7})
check.equal(native.UMultiImageText.GetFormatColorString("#R"), "<color=#ff4040>")
native.UMultiImageText.InitFaceValue({[7] = "Gem", ["8"] = "Coin"})
