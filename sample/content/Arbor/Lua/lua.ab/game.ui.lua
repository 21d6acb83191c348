-- Small builders for the panels on the canvas (1920 by 1080 units whatever the screen): rectangles, backdrops, labels
-- and buttons, so that the chat panel and the widget screen read as what they show.
local native = require "native"
local Vector2, Color = native.Vector2, native.Color

local ui = {}

ui.ink = Color(0.93, 0.95, 0.97, 1)
ui.gold = Color(0.95, 0.85, 0.55, 1)

-- A rectangle anchored at a point {x, y} of its parent (0 to 1 each, which is also its pivot), offset and sized in
-- canvas units.
function ui.element(name, parent, corner, offset, size)
    local object = native.SceneObject(name)
    local rect = object:AddComponent(native.RectTransform)
    rect:SetParent(parent, false)
    local at = Vector2(corner[1], corner[2])
    rect.anchorMin, rect.anchorMax, rect.pivot = at, at, at
    rect.anchoredPosition, rect.sizeDelta = Vector2(offset[1], offset[2]), Vector2(size[1], size[2])
    return object, rect
end

-- A rectangle that fills its parent, less a margin on each side.
function ui.fill(name, parent, margin)
    local object = native.SceneObject(name)
    local rect = object:AddComponent(native.RectTransform)
    rect:SetParent(parent, false)
    rect.anchorMin, rect.anchorMax = Vector2(0, 0), Vector2(1, 1)
    rect.sizeDelta = Vector2(-2 * (margin or 0), -2 * (margin or 0))
    return object, rect
end

function ui.panel(name, parent, corner, offset, size, color)
    local object, rect = ui.element(name, parent, corner, offset, size)
    local image = object:AddComponent(native.Image)
    image.color = color or Color(0.07, 0.11, 0.16, 0.85)
    return object, rect, image
end

-- A player's own text, such as a name, as it is to stand among the labels' tags: a '<' is followed by a zero-width
-- space, which no tag begins with, so that no colour, size, weight or link the player typed takes effect.
function ui.plain(text)
    return (tostring(text):gsub("<", "<\u{200B}"))
end

function ui.label(parent, text, size, alignment, color)
    local object = ui.fill("Text", parent, 0)
    local field = object:AddComponent(native.Text)
    field.text, field.fontSize = text, size
    field.alignment = alignment or native.TextAnchor.MiddleCenter
    field.color = color or ui.ink
    field.raycastTarget = false
    return field
end

-- A button with a caption; `onClick` gets the button's object.
function ui.button(name, parent, corner, offset, size, caption, onClick, color)
    local object = ui.element(name, parent, corner, offset, size)
    object:AddComponent(native.Image).color = color or Color(0.2, 0.42, 0.75, 1)
    local button = object:AddComponent(native.UButton)
    if onClick then button:AddListener(onClick) end
    local text = ui.label(object.transform, caption, math.floor(size[2] * 0.5), native.TextAnchor.MiddleCenter)
    return button, text
end

return ui
