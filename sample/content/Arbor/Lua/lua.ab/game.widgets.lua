-- The widget screen: one card for each kind of widget that the game's menus are made of, each working as it would in
-- a menu. Buttons count clicks and long presses, the smooth list glides to rest on an entry, the scratch card wipes
-- away under a finger, the shaped and glitch images draw their meshes, the hole lets taps through only where it is
-- open, and the small animations wobble, flip and glide. A second tab holds pagers of one, two and five pages.
local native = require "native"
local ui = require "game.ui"
local stages = require "game.stages"
local Vector2, Vector3, Color = native.Vector2, native.Vector3, native.Color

local widgets = {clicks = 0, longPresses = 0, strokes = 0, turns = 0}

local CARD_W, CARD_H = 470, 300
local ATLAS = "UI_Widgets"

local function report(text)
    native.ZLogger.InfoNoStack("Widgets: " .. text)
    widgets.status.text = text
end

local function card(name, parent, column, row, title)
    local object, rect = ui.panel(name, parent, {0, 1},
        {40 + (column - 1) * (CARD_W + 30), -84 - (row - 1) * (CARD_H + 20)}, {CARD_W, CARD_H},
        Color(0.13, 0.18, 0.25, 0.95))
    local head = ui.element("Title", rect, {0, 1}, {20, -8}, {CARD_W - 40, 44})
    ui.label(head.transform, title, 28, native.TextAnchor.MiddleLeft, ui.gold)
    return rect
end

-- A plain coloured rectangle inside a card.
local function block(name, parent, corner, offset, size, color, component)
    local object = ui.element(name, parent, corner, offset, size)
    local graphic = object:AddComponent(component or native.Image)
    graphic.color = color
    return graphic
end

local function buttons(parent)
    local count = ui.element("Count", parent, {0.5, 1}, {0, -60}, {300, 110})
    local number = ui.label(count.transform, "0", 64, native.TextAnchor.MiddleCenter)
    local counter = number.sceneObject:AddComponent(native.NumberChangeAnimation)
    counter:SetTimeAndBigFont(0.5, 96)
    counter:SetNum(0, false)
    local press = ui.button("Press", parent, {0.5, 0}, {-110, 24}, {200, 76}, "点我 Tap", function()
        widgets.clicks = widgets.clicks + 1
        counter:SetNum(widgets.clicks, true)
        report(("the button was clicked %d times"):format(widgets.clicks))
    end)
    press.LongPressDuration = 0.6
    press:AddOnLongClickListener(function()
        widgets.longPresses = widgets.longPresses + 1
        report(("the button was held down %d times"):format(widgets.longPresses))
    end)
    ui.button("Reset", parent, {0.5, 0}, {110, 24}, {200, 76}, "清零 Reset", function()
        widgets.clicks = 0
        counter:SetNum(0, true)
        report("the count was reset")
    end, Color(0.55, 0.3, 0.25, 1))
end

-- Twelve quests in a window that shows three; a flick glides and comes to rest on a whole row.
local function smoothList(parent)
    local view = ui.element("View", parent, {0.5, 1}, {0, -60}, {CARD_W - 60, 216})
    view:AddComponent(native.Image).color = Color(0.05, 0.07, 0.1, 1)
    view:AddComponent(native.Mask).showMaskGraphic = true
    local content = ui.element("Content", view.transform, {0.5, 1}, {0, 0}, {CARD_W - 60, 12 * 70})
    for i = 1, 12 do
        local row = ui.element("Row" .. i, content.transform, {0.5, 1}, {0, -(i - 1) * 70 - 5}, {CARD_W - 80, 60})
        local back = row:AddComponent(native.Image)
        back.color = i % 2 == 0 and Color(0.2, 0.27, 0.36, 1) or Color(0.25, 0.33, 0.44, 1)
        back.raycastTarget = false
        ui.label(row.transform, ("任务 %d  Quest %d"):format(i, i), 28, native.TextAnchor.MiddleCenter)
    end
    local scroll = view:AddComponent(native.USmoothScrollView)
    scroll.itemSize = 70
    scroll:SetContent(content.transform)
end

-- A prize under a silver cover that a dragged finger wipes away.
local function scratchCard(parent)
    local prize = block("Prize", parent, {0.5, 1}, {0, -60}, {CARD_W - 60, 216}, Color(0.95, 0.8, 0.3, 1))
    prize.raycastTarget = false
    ui.label(prize.transform, "<b>一等奖</b>\nFirst prize!", 48, native.TextAnchor.MiddleCenter, Color(0.45, 0.15, 0.1, 1))
    local cover = block("Cover", parent, {0.5, 1}, {0, -60}, {CARD_W - 60, 216}, Color(0.72, 0.74, 0.78, 1))
    cover.material = native.Material(native.Shader.Find("Arbor/UI/Scratch"))
    local eraser = cover.sceneObject:AddComponent(native.UIEraserTexture)
    eraser:Reset(20, 12, 1)
    -- Drags come a frame apart, so the brush is laid along the way from the last point, every few units.
    local last
    local function brush(at)
        local area = cover.rectTransform.rect
        eraser:Erase((at.x - area.x) / area.width, (at.y - area.y) / area.height, area.width, area.height, 10, 10)
    end
    local function wipe(object, event)
        local inside, at = native.RectGeometry.ScreenToLocal(cover.rectTransform, event.position, event.camera)
        if not inside then return end
        local from = last or at
        local steps = math.max(1, math.ceil((at - from).magnitude / 12))
        for i = 1, steps do brush(Vector2.Lerp(from, at, i / steps)) end
        last = at
    end
    local listener = native.UEventListener.Get(cover.sceneObject)
    listener.onBeginDrag, listener.onDrag = wipe, wipe
    -- A stroke ends when the finger lifts.
    listener.onUp = function()
        if last then
            widgets.strokes = widgets.strokes + 1
            report(("the scratch card took stroke %d"):format(widgets.strokes))
        end
        last = nil
    end
end

local function shapes(parent)
    local rounded = block("Rounded", parent, {0, 1}, {30, -60}, {180, 110}, Color(0.4, 0.75, 0.5, 1), native.UIPolygonImage)
    rounded.Radius, rounded.TriangleNum = 36, 8
    local line = block("Line", parent, {0, 1}, {240, -60}, {200, 110}, Color(1, 0.6, 0.3, 1), native.UILineRenderer)
    line.scale, line.thickness = false, 5
    line:SetPositions({Vector2(10, 15), Vector2(60, 95), Vector2(110, 25), Vector2(190, 95)})
    local glitch = block("Glitch", parent, {0.5, 0}, {0, 16}, {400, 96}, Color(1, 1, 1, 1), native.UIGlichImage)
    glitch.material = native.Material(native.Shader.Find("Arbor/UI/Glitch"))
    native.UIResLoadMgr.Instance:SetImageSprite(ATLAS, "Banner", glitch)
    widgets.glitch = glitch
end

-- A dim veil with a hole: a tap in the hole reaches the button beneath, a tap on the veil stops there. The veil is a
-- `HoleImage` under a mask of the hole's shape, so it draws only around the hole; over it lies an invisible catcher
-- whose `HoleMask` lets through the taps that fall inside the same hole.
local function hole(parent)
    local HOLE, VEIL = {200, 110}, {CARD_W - 40, CARD_H - 84}
    ui.button("Beneath", parent, {0.5, 0.5}, {0, -20}, {180, 90}, "穿过 Through", function()
        report("the tap went through the hole")
    end, Color(0.2, 0.6, 0.35, 1))
    local opening = block("Hole", parent, {0.5, 0.5}, {0, -20}, HOLE, Color(1, 1, 1, 1))
    opening.raycastTarget = false
    opening.sceneObject:AddComponent(native.Mask).showMaskGraphic = false
    local veil = block("Veil", opening.transform, {0.5, 0.5}, {0, 0}, VEIL, Color(0.02, 0.03, 0.05, 0.8),
        native.HoleImage)
    veil.raycastTarget = false

    local catcher = block("Catcher", parent, {0.5, 0.5}, {0, -20}, VEIL, Color(1, 1, 1, 0), native.HoleImage)
    catcher.raycastTarget = false
    local mask = catcher.sceneObject:AddComponent(native.HoleMask)
    mask.showMaskGraphic = false
    local x, y = HOLE[1] / 2, HOLE[2] / 2
    mask:SetPolygonPoints({Vector2(-x, -y), Vector2(x, -y), Vector2(x, y), Vector2(-x, y)})
    local dim = block("Dim", catcher.transform, {0.5, 0.5}, {0, 0}, VEIL, Color(1, 1, 1, 0))
    dim.sceneObject:AddComponent(native.UButton):AddListener(function() report("the veil took the tap") end)
end

local function animations(parent)
    local bell = block("Bell", parent, {0, 1}, {40, -60}, {110, 110}, Color(1, 1, 1, 1))
    native.UIResLoadMgr.Instance:SetImageSprite(ATLAS, "Bell", bell)
    local shake = bell.sceneObject:AddComponent(native.ShakeImage)
    shake:SetDeltaTime(1.2, 0.03)
    shake:Play()
    local face = block("Face", parent, {0, 1}, {180, -60}, {110, 110}, Color(1, 1, 1, 1))
    local flip = face.sceneObject:AddComponent(native.UIImageAnimation)
    flip:SetSpritesInfo("Icon_FaceIcon", {"1010001", "1010002", "1010003", "1010004"}, 0.25, true)
    flip:Play()
    local gem = block("Gem", parent, {0, 0}, {40, 24}, {80, 80}, Color(1, 1, 1, 1))
    native.UIResLoadMgr.Instance:SetImageSprite(ATLAS, "Gem", gem)
    gem.sceneObject:AddComponent(native.GuidAnim):BeginDrag(gem.transform.localPosition,
        gem.transform.localPosition + Vector3(300, 0, 0), 4)
    ui.label(ui.element("Note", parent, {1, 1}, {-30, -60}, {150, 110}).transform, "摇 · 翻 · 滑\nshake, flip, glide",
        24, native.TextAnchor.MiddleRight)
end

-- A pager of `count` pages over three page objects that the script fills as they come into view, with a bullet for
-- each page under it.
local PAGE_COLORS = {Color(0.55, 0.3, 0.25, 1), Color(0.25, 0.45, 0.3, 1), Color(0.25, 0.35, 0.6, 1),
                     Color(0.5, 0.35, 0.6, 1), Color(0.6, 0.5, 0.2, 1)}

local function pager(parent, count)
    local PAGE = {CARD_W - 60, 170}
    local view = ui.element("Pager", parent, {0.5, 1}, {0, -60}, PAGE)
    view:AddComponent(native.Image).color = Color(0.05, 0.07, 0.1, 1)
    view:AddComponent(native.Mask).showMaskGraphic = true
    local scroll = view:AddComponent(native.ScrollRect)
    scroll.vertical = false
    local content = ui.element("Content", view.transform, {0, 0}, {0, 0}, {3 * PAGE[1], PAGE[2]})
    scroll.content = content.transform
    local grid = content:AddComponent(native.GridLayoutGroup)
    grid.enabled, grid.cellSize = false, Vector2(PAGE[1], PAGE[2])
    for i = 0, 2 do
        local page = ui.element("Page" .. i, content.transform, {0, 0}, {PAGE[1] * i, 0}, PAGE)
        page:AddComponent(native.Image).raycastTarget = false
        ui.label(page.transform, "", 40, native.TextAnchor.MiddleCenter)
    end

    local bullets = ui.element("Bullets", parent, {0.5, 0}, {0, 34}, {count * 36 - 12, 24})
    local row = bullets:AddComponent(native.HorizontalLayoutGroup)
    row.spacing = 12
    for i = 1, count do
        local bullet = ui.element("Bullet" .. i, bullets.transform, {0, 0}, {0, 0}, {24, 24})
        bullet:AddComponent(native.Image).color = Color(0.35, 0.4, 0.48, 1)
        local toggle = bullet:AddComponent(native.Toggle)
        local on = ui.element("On", bullet.transform, {0.5, 0.5}, {0, 0}, {16, 16})
        local mark = on:AddComponent(native.Image)
        mark.color, mark.raycastTarget = ui.gold, false
        toggle.graphic = mark
    end

    local turner = view:AddComponent(native.UHorizontalPageScroll)
    turner.Pagination = bullets
    turner.SetNextPage = function(page, object)
        object:GetComponent(native.Image).color = PAGE_COLORS[page]
        object:Find("Text"):GetComponent(native.Text).text = ("第 %d 页  Page %d"):format(page, page)
    end
    turner.SetCurrentPage = function(page, pages)
        if not widgets.built then return end
        widgets.turns = widgets.turns + 1
        report(("the pager of %d shows page %d"):format(pages, page))
    end
    turner:InitProperties(false, 0)
    turner:ResetPage(1, count)
    return turner
end

-- The second tab of the screen: pagers of one, two and five pages.
local function pagers(parent)
    for column, count in ipairs({1, 2, 5}) do
        pager(card("Pages" .. count, parent, column, 1, ("%d 页 Pager of %d"):format(count, count)), count)
    end
    local hint = ui.element("Hint", parent, {0.5, 1}, {0, -440}, {1200, 60})
    ui.label(hint.transform, "左右滑动翻页 · Swipe left or right to turn the pages", 30, native.TextAnchor.MiddleCenter)
end

local function build(layer)
    local object, rect = ui.panel("WidgetScreen", layer, {0.5, 1}, {0, -266}, {1530, 716}, Color(0.06, 0.09, 0.13, 0.92))
    widgets.panel, widgets.screen = object, rect
    local title = ui.element("Title", rect, {0, 1}, {40, -20}, {440, 60})
    ui.label(title.transform, "<b>组件</b>  Widgets", 40, native.TextAnchor.MiddleLeft, ui.gold)
    local status = ui.element("Status", rect, {1, 1}, {-40, -20}, {460, 60})
    widgets.status = ui.label(status.transform, "Tap, hold, drag", 28, native.TextAnchor.MiddleRight)
    -- Two tabs, one shown at a time: the widgets, and the pagers. Both are built while active, so that their
    -- components have woken up before the script sets them up.
    local tabs = {Widgets = ui.fill("Widgets", rect, 0), Pagers = ui.fill("Pagers", rect, 0)}
    local function show(name)
        for other, tab in pairs(tabs) do tab:SetActive(other == name) end
        widgets.tab = name
    end
    local function place(name, builder, column, row, title)
        builder(card(name, tabs.Widgets.transform, column, row, title))
    end
    place("Buttons", buttons, 1, 1, "按钮 Buttons")
    place("List", smoothList, 2, 1, "平滑列表 Smooth list")
    place("Scratch", scratchCard, 3, 1, "刮刮卡 Scratch card")
    place("Shapes", shapes, 1, 2, "异形与故障 Shapes, glitch")
    place("Hole", hole, 2, 2, "镂空遮罩 Hole mask")
    place("Animated", animations, 3, 2, "小动画 Animations")
    pagers(tabs.Pagers.transform)
    ui.button("WidgetsTab", rect, {0.5, 1}, {-130, -16}, {240, 60}, "组件 Widgets", function() show("Widgets") end)
    ui.button("PagersTab", rect, {0.5, 1}, {130, -16}, {240, 60}, "翻页 Pagers", function()
        if widgets.tab == "Widgets" and widgets.onLeave then widgets.onLeave("Widgets") end
        show("Pagers")
    end)
    show("Widgets")
    widgets.built = true
end

-- A screen closed while its atlases were still loading is built hidden, so that it does not open over what came after.
function widgets.open()
    widgets.wanted = true
    if widgets.panel then return widgets.panel:SetActive(true) end
    if widgets.loading then return end
    widgets.loading = true
    local sprites = native.UIResLoadMgr.Instance.uSpriteMgr
    sprites:LoadAtlas(ATLAS, function()
        sprites:LoadAtlas("Icon_FaceIcon", function()
            widgets.loading = false
            build(native.SceneObject.Find("URoot/Canvas/NickLayer").transform)
            if not widgets.wanted then return widgets.panel:SetActive(false) end
            native.ZLogger.InfoNoStack("The widget screen is open")
            stages.mark("widget screen")
        end)
    end)
end

function widgets.hide()
    widgets.wanted = false
    if widgets.panel then widgets.panel:SetActive(false) end
end

function widgets.shown()
    if widgets.loading then return widgets.wanted end
    return widgets.panel ~= nil and widgets.panel.activeSelf
end

-- The glitch flickers a little all the time, and tears hard now and then, for a fifth of a second.
function widgets.update(time)
    if not widgets.glitch or not widgets.panel.activeSelf then return end
    local phase = time % 1.5
    widgets.glitch.weight = 0.3 + (phase < 0.2 and 0.7 * math.sin(phase / 0.2 * math.pi) or 0)
    widgets.glitch:SetMaterialDirty()
end

function widgets.close()
    widgets.panel, widgets.glitch, widgets.built = nil, nil, false
end

return widgets
