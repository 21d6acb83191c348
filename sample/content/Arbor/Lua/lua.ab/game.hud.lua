-- The heads-up display on the canvas's "NickLayer": who is playing, the squads' strength, a hint, and the hook of the
-- on-screen joystick. The canvas is 1920 by 1080 units whatever the screen.
local native = require "native"
local ui = require "game.ui"
local Vector2 = native.Vector2

local hud = {}

-- A rectangle anchored at a corner {x, y} of its parent (0 or 1 each), offset and sized in canvas units.
local function element(name, parent, corner, offset, size)
    local object = native.SceneObject(name)
    local rect = object:AddComponent(native.RectTransform)
    rect:SetParent(parent, false)
    rect.anchorMin, rect.anchorMax, rect.pivot = Vector2(corner[1], corner[2]), Vector2(corner[1], corner[2]),
        Vector2(corner[1], corner[2])
    rect.anchoredPosition, rect.sizeDelta = Vector2(offset[1], offset[2]), Vector2(size[1], size[2])
    return object, rect
end

local function panel(name, parent, corner, offset, size)
    local object, rect = element(name, parent, corner, offset, size)
    local image = object:AddComponent(native.Image)
    image.color = native.Color(0.07, 0.11, 0.16, 0.75)
    image.raycastTarget = false
    return object, rect
end

local function label(parent, text, size, alignment, color)
    local object = native.SceneObject("Text")
    local rect = object:AddComponent(native.RectTransform)
    rect:SetParent(parent, false)
    rect.anchorMin, rect.anchorMax, rect.sizeDelta = Vector2(0, 0), Vector2(1, 1), Vector2(-32, -16)
    local field = object:AddComponent(native.Text)
    field.text, field.fontSize, field.alignment = text, size, alignment
    field.color = color or native.Color(0.93, 0.95, 0.97, 1)
    field.raycastTarget = false
    return field
end

function hud.open(name, version, battle)
    -- Everything of the HUD lies under one object that fills the layer, so that closing it leaves nothing behind.
    local root, fill = element("HUD", native.SceneObject.Find("URoot/Canvas/NickLayer").transform, {0, 0}, {0, 0},
        {0, 0})
    fill.anchorMax = Vector2(1, 1)
    hud.root = root
    local layer = root.transform
    hud.battle = battle
    local who = panel("Player", layer, {0, 1}, {24, -24}, {600, 130})
    label(who.transform, ("<b>%s</b>\nMeadow Skirmish, release %d"):format(ui.plain(name), version), 36,
        native.TextAnchor.MiddleLeft, native.Color(0.95, 0.85, 0.55, 1))
    local score = panel("Squads", layer, {1, 1}, {-24, -24}, {560, 130})
    hud.score = label(score.transform, "", 40, native.TextAnchor.MiddleRight)
    local hint = panel("Hint", layer, {0.5, 0}, {0, 24}, {1040, 70})
    hud.hint = label(hint.transform, "Steer with the stick or WASD, tap the meadow to walk there", 32,
        native.TextAnchor.MiddleCenter)
    local _, hook = element("StickHook", layer, {0, 0}, {120, 130}, {300, 300})
    hud.stickHook = hook
    hud.spark(hint.transform)
end

-- A spark that runs round the hint's panel and leaves a fading ribbon behind it. UI trails are ticked by the render
-- pipeline: the main camera's when it has one, or else one of its own, which draws nothing while no camera joins it.
function hud.spark(panel)
    if not native.Camera.main.sceneObject:GetComponent(native.UltraRenderPipeline) then
        hud.pipeline = native.SceneObject("Pipeline"):AddComponent(native.UltraRenderPipeline)
    end
    local spark, rect = element("Spark", panel, {0, 0}, {0, 0}, {8, 8})
    local trail = spark:AddComponent(native.UltraUITrailRenderer)
    trail.space, trail.alignment = native.Space.Self, native.TrailAlignment.Velocity
    trail.thickness, trail.time = 7, 0.5
    trail.timeInterval, trail.minDistance = 0.02, 6
    trail.initialColor = native.Color(1, 0.82, 0.4, 1)
    trail.thicknessOverTime = native.AnimationCurve.Linear(0, 1, 1, 0)
    trail.raycastTarget = false
    hud.sparkRect, hud.panelSize = rect, Vector2(1040, 70)
end

-- Where the spark is after running `distance` units round a rectangle of that size, from its lower left corner.
local function roundRectangle(distance, size)
    distance = distance % (2 * (size.x + size.y))
    if distance < size.x then return Vector2(distance, 0) end
    distance = distance - size.x
    if distance < size.y then return Vector2(size.x, distance) end
    distance = distance - size.y
    if distance < size.x then return Vector2(size.x - distance, size.y) end
    return Vector2(0, size.y - (distance - size.x))
end

function hud.update()
    if not hud.score then return end
    hud.sparkRect.anchoredPosition = roundRectangle(native.Time.time * 900, hud.panelSize)
    local squads = hud.battle.squads()
    local text = ("<color=#7FA8FF>%s %d</color>   <color=#FF8A70>%s %d</color>"):format(squads[1].name,
        squads[1].alive or 0, squads[2].name, squads[2].alive or 0)
    if hud.battle.over then text = text .. "\nThe battle is over" end
    hud.score.text = text
end

function hud.close()
    if hud.root then native.EngineObject.Destroy(hud.root) end
    if hud.pipeline then native.EngineObject.Destroy(hud.pipeline.sceneObject) end
    hud.root, hud.pipeline, hud.score = nil, nil, nil
end

return hud
