local check = require "check"
local native = require "native"

-- Content describes a pager, a smooth list laid out by a column and a plain scroll view; scripts fill the pages, and
-- replayed touches drive all three through the event system.
host.resize(800, 600)

local function rect(x, y, width, height, pivot)
    return string.format([[{"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": %s,
        "anchoredPosition": [%d, %d], "sizeDelta": [%d, %d]}]], pivot or "[0, 0]", x, y, width, height)
end

local pages = {}
for i = 0, 2 do
    pages[#pages + 1] = string.format([[{"name": "Page%d", "components": [%s, {"$type": "Image"}]}]], i,
        rect(300 * i, 0, 300, 200))
end
local items = {}
for i = 1, 20 do
    items[#items + 1] = [[{"name": "Item", "components": [{"$type": "RectTransform"},
        {"$type": "LayoutElement", "preferredHeight": 50}]}]]
end

host.pack {
    ["Widgets.ab/Screen.template"] = [[{"name": "Screen", "components": [
        {"$type": "Canvas"}, {"$type": "CanvasRaycaster"}, {"$type": "EventSystem"}],
     "children": [
        {"name": "Pager", "components": []] .. rect(0, 0, 300, 200) .. [[, {"$type": "Image"},
            {"$type": "ScrollRect", "content": "@Pager/Content", "vertical": false},
            {"$type": "UHorizontalPageScroll", "Pagination": "@Bullets", "CircleEnable": false}],
         "children": [{"name": "Content", "components": []] .. rect(0, 0, 900, 200) .. [[,
            {"$type": "GridLayoutGroup", "enabled": false, "cellSize": [300, 200]}],
            "children": []] .. table.concat(pages, ", ") .. [[]}]},
        {"name": "Bullets", "components": []] .. rect(0, 500, 100, 20) .. [[,
            {"$type": "HorizontalLayoutGroup", "spacing": 4}],
         "children": [{"name": "B1", "components": [{"$type": "RectTransform"}, {"$type": "Toggle"}]},
                      {"name": "B2", "components": [{"$type": "RectTransform"}, {"$type": "Toggle"}]},
                      {"name": "B3", "components": [{"$type": "RectTransform"}, {"$type": "Toggle"}]}]},
        {"name": "List", "components": []] .. rect(400, 0, 200, 300) .. [[, {"$type": "Image"},
            {"$type": "USmoothScrollView"}],
         "children": [{"name": "Content", "components": []] .. rect(0, 0, 200, 100, "[0, 1]") .. [[,
            {"$type": "VerticalLayoutGroup", "childForceExpandHeight": false}],
            "children": []] .. table.concat(items, ", ") .. [[]}]}]}]],
}
local bundle = native.Bundle.LoadFromFile(native.Application.packagePath .. "/Widgets.ab")
local screen = native.EngineObject.Instantiate(bundle:LoadAsset("Screen"))
local CanvasTools = native.CanvasTools

local function swipe(fromX, fromY, toX, toY, seconds)
    local steps = {string.format('{"time": 0.02, "do": "press", "x": %g, "y": %g}', fromX, fromY)}
    for i = 1, 10 do
        steps[#steps + 1] = string.format('{"time": %g, "do": "move", "x": %g, "y": %g}', 0.02 + seconds * i / 10,
            fromX + (toX - fromX) * i / 10, fromY + (toY - fromY) * i / 10)
    end
    steps[#steps + 1] = string.format('{"time": %g, "do": "release"}', 0.04 + seconds)
    host.play_input("[" .. table.concat(steps, ", ") .. "]")
    host.step(math.ceil((seconds + 0.1) * 60) + 240)
end

-- The pager: three pages, not circular, filled by the script as they come into view.
local pager = CanvasTools.FindInChild("UHorizontalPageScroll", screen, "Pager")
local filled, current = {}, {}
pager.SetNextPage = function(page, object) filled[object.sceneObject.name] = page end
pager.SetCurrentPage = function(page, count) current[#current + 1] = page .. "/" .. count end
pager:ResetPage(1, 3)
check.equal(current, {"1/3"})
local function shown() return filled[pager:GetCurPageTrans().sceneObject.name] end
check.equal(shown(), 1)
swipe(250, 100, 50, 100, 0.15)
check.equal({pager.curPage, shown()}, {2, 2})
swipe(250, 100, 50, 100, 0.15)
swipe(250, 100, 50, 100, 0.15)
check.equal({pager.curPage, shown()}, {3, 3})
swipe(50, 100, 250, 100, 0.15)
check.equal(current, {"1/3", "2/3", "3/3", "2/3"})
local bullets = {}
for i = 1, 3 do bullets[i] = CanvasTools.FindChild(screen, "Bullets/B" .. i):GetComponent(native.Toggle).isOn end
check.equal(bullets, {false, true, false})
check.equal(CanvasTools.FindChild(screen, "Bullets/B3").activeSelf, true)
pager:ResetPage(1, 2)
check.equal(CanvasTools.FindChild(screen, "Bullets/B3").activeSelf, false)

-- The column sizes the items, and the list glides to rest on an item boundary.
local content = CanvasTools.FindChild(screen, "List/Content")
CanvasTools.UpdateVerticalLayeroutGroup(content)
check.equal(content.transform.rect.height, 1000)
local list = CanvasTools.FindInChild("USmoothScrollView", screen, "List")
list:SetContent(content.transform)
check.equal(list.itemSize, 50)
host.step()
swipe(500, 100, 500, 220, 0.07)
local offset = content.transform.localPosition.y - list.contentInitPos
assert(offset > 120 and offset <= 700, offset)
check.equal(offset % 50, 0)
check.equal(list:GetIndex(), offset // 50 + 1)

-- A plain scroll view on the list's content reports where it is.
list.enabled = false
local scroll = content.transform.parent.sceneObject:AddComponent(native.ScrollRect)
scroll.content = content.transform
scroll.horizontal = false
scroll.movementType = native.ScrollRect.MovementType.Clamped
local positions = {}
scroll.onValueChanged:AddListener(function(position) positions[#positions + 1] = position.y end)
host.step()
scroll.verticalNormalizedPosition = 1
swipe(500, 100, 500, 400, 0.1)
assert(#positions > 0 and positions[#positions] < 1, "a flick moved it")
swipe(500, 100, 500, 2000, 0.1)
check.equal(scroll.verticalNormalizedPosition, 0)
