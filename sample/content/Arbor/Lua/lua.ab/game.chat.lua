-- The chat panel: a list of rich chat lines (colours, an inline image, an animated face and a link, in the '#'-code
-- markup of `UMultiImageBehavior`), a field to type in and a send button. Sending appends the typed line; the team
-- link in the greeting lets the player join a team, which the list then says.
local native = require "native"
local ui = require "game.ui"
local stages = require "game.stages"
local Vector2, Color = native.Vector2, native.Color

local chat = {lines = {}, sent = 0}

local WIDTH, HEIGHT = 760, 660
local LIST_TOP, LIST_HEIGHT, GAP = 74, 470, 10
local FONT = 30

-- What the codes stand for: colours, the opener and closer put around a colour value, and the inline image "#7#n".
local COLORS = {["#R"] = "ff7a6a", ["#G"] = "7ee08a", ["#Y"] = "ffd36a", ["#L"] = "6ab8ff", ["#n"] = "</color>",
                ["C_S_P"] = "<color=#", ["C_S_E"] = ">"}
local IMAGES = {["7"] = "Gem"}

-- Chat lines are the sender's own markup, so what a player typed or chose as a name is only text in it: a '#' is
-- written twice to stay a '#', and no tag is read in it (`ui.plain`), so that a player cannot make a link that taps as
-- the game's own, nor colour or size text past what typing does.
local function escape(text)
    return ui.plain((text:gsub("#", "##")))
end
chat.escape = escape

-- Lays the lines out from the top of the list down, and lets the oldest go once they no longer fit.
local function restack()
    local total = 0
    for _, line in ipairs(chat.lines) do total = total + line.rect.sizeDelta.y + GAP end
    while total > LIST_HEIGHT and #chat.lines > 1 do
        local oldest = table.remove(chat.lines, 1)
        total = total - oldest.rect.sizeDelta.y - GAP
        native.EngineObject.Destroy(oldest.object)
    end
    local y = 0
    for _, line in ipairs(chat.lines) do
        line.rect.anchoredPosition = Vector2(-(WIDTH - 48) / 2, LIST_HEIGHT / 2 - y)
        line.height = line.rect.sizeDelta.y
        y = y + line.height + GAP
    end
end

local function onLink(link, area)
    native.ZLogger.InfoNoStack("Chat link tapped: " .. link)
    if link == "team" and not chat.joined then
        chat.joined = true
        chat.add("#G[队伍]#n 你加入了#R艾琳#n的队伍，副本门口见！#101")
    end
end

-- Appends a line of markup to the list.
function chat.add(markup)
    local object = native.SceneObject("Line" .. (#chat.lines + 1))
    local rect = object:AddComponent(native.RectTransform)
    rect:SetParent(chat.list, false)
    rect.sizeDelta = Vector2(WIDTH - 48, FONT)
    local text = object:AddComponent(native.Text)
    text.fontSize, text.color = FONT, ui.ink
    local line = object:AddComponent(native.UMultiImageBehavior)
    line:Init()
    line.onLinkClick:AddListener(onLink)
    line:setMsg(markup)
    chat.lines[#chat.lines + 1] = {object = object, rect = rect, line = line}
    restack()
end

-- Sends what the field holds, when it holds anything.
local function send()
    local typed = chat.field.text
    if typed == "" then return end
    chat.sent = chat.sent + 1
    native.ZLogger.InfoNoStack("Chat sent: " .. typed)
    chat.add("#Y" .. escape(chat.name) .. "#n：" .. escape(typed))
    chat.field.text = ""
end

local function field(parent)
    local object = ui.element("Field", parent, {0, 0}, {24, 24}, {WIDTH - 48 - 170, 72})
    object:AddComponent(native.Image).color = Color(0.95, 0.95, 0.93, 1)
    local input = object:AddComponent(native.InputField)
    local hint = ui.label(ui.fill("Hint", object.transform, 14).transform, "说点什么… (Enter 发送)", 28,
        native.TextAnchor.MiddleLeft, Color(0.4, 0.42, 0.45, 0.8))
    local typed = ui.label(ui.fill("Typed", object.transform, 14).transform, "", 28, native.TextAnchor.MiddleLeft,
        Color(0.1, 0.12, 0.15, 1))
    typed.richText = false
    input.textComponent, input.placeholder = typed, hint
    input.characterLimit = 40
    input.onEndEdit:AddListener(function()
        if native.Input.GetKeyDown(native.Key.Return) then send() end
    end)
    return input
end

local function build(layer)
    local object, rect = ui.panel("ChatPanel", layer, {1, 1}, {-24, -176}, {WIDTH, HEIGHT})
    chat.panel = object
    local title = ui.element("Title", rect, {0, 1}, {24, -12}, {WIDTH - 48, 52})
    ui.label(title.transform, "<b>聊天</b>  World chat", 32, native.TextAnchor.MiddleLeft, ui.gold)
    local list = ui.element("List", rect, {0.5, 1}, {0, -LIST_TOP}, {WIDTH - 48, LIST_HEIGHT})
    chat.list = list.transform
    chat.field = field(rect)
    chat.send = ui.button("Send", rect, {1, 0}, {-24, 24}, {150, 72}, "发送", send)
    chat.add("#Y[系统]#n 欢迎来到#G草地#n！拾到宝石 #7#n 可以换装备 #101")
    chat.add("#R艾琳#n：今晚一起打副本吗？\\<a=team>点这里加入我的队伍，我们一起去打副本吧</a> 谢谢！")
end

-- Shows the panel; `name` is who the player is. The faces' atlas comes first, so that the face codes show as faces. A
-- panel closed while its atlas was still loading is built hidden, so that it does not open over what came after.
function chat.open(name)
    chat.name = name or chat.name
    chat.wanted = true
    if chat.panel then return chat.panel:SetActive(true) end
    if chat.loading then return end
    chat.loading = true
    native.UMultiImageText.InitColorValue(COLORS)
    native.UMultiImageText.InitFaceValue(IMAGES)
    native.UIResLoadMgr.Instance.uSpriteMgr:LoadAtlas("Icon_FaceIcon", function(atlas)
        chat.loading = false
        if not atlas then native.ZLogger.WarningNoStack("The chat's faces did not load") end
        build(native.SceneObject.Find("URoot/Canvas/NickLayer").transform)
        if not chat.wanted then return chat.panel:SetActive(false) end
        native.ZLogger.InfoNoStack("The chat panel is open")
        stages.mark("chat panel")
    end)
end

-- A new screen size lays every line out again, and a line that grew or shrank moves the ones below it.
function chat.update()
    for _, line in ipairs(chat.lines) do
        if line.rect.sizeDelta.y ~= line.height then return restack() end
    end
end

function chat.hide()
    chat.wanted = false
    if chat.panel then chat.panel:SetActive(false) end
end

function chat.shown()
    if chat.loading then return chat.wanted end
    return chat.panel ~= nil and chat.panel.activeSelf
end

function chat.close()
    chat.panel, chat.lines, chat.list, chat.field = nil, {}, nil, nil
end

return chat
