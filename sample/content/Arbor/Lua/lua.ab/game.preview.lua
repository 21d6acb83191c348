-- The hero's preview, switched on and off with the P key: the scene behind it is captured once and blurred, and a
-- model view of the hero turns in front of that, drawn by a camera of its own into a raw image. Closing it gives back
-- the model view's target and materials.
local native = require "native"
local art = require "game.art"
local Vector2, Vector3 = native.Vector2, native.Vector3

local preview = {}
-- Far below the meadow, where no other camera looks.
local STAND = Vector3(0, -200, 0)
local TURN_DEGREES_PER_SECOND = 45

local function putOnLayer(transform, layer)
    transform.sceneObject.layer = layer
    for i = 0, transform.childCount - 1 do putOnLayer(transform:GetChild(i), layer) end
end

local function stretch(name, parent)
    local object = native.SceneObject(name)
    local rect = object:AddComponent(native.RectTransform)
    rect:SetParent(parent, false)
    rect.anchorMin, rect.anchorMax, rect.sizeDelta = Vector2(0, 0), Vector2(1, 1), Vector2(0, 0)
    return object, rect
end

local function open()
    local layer = native.SceneObject.Find("URoot/Canvas/NickLayer")
    if not layer then return end
    local backdrop = stretch("HeroPreview", layer.transform)
    local capture = backdrop:AddComponent(native.PostCaptureImage)
    capture.blurTimes = 3
    capture:SetUpdateTexCB(function(captured)
        if not captured then native.ZLogger.WarningNoStack("The hero preview found no picture to blur") end
    end)
    capture:SetUpdatePostCTexContent(false)

    local model = native.UIModel(1, nil, 0, 0, 512, 512, 0, STAND.x, STAND.y, STAND.z, false, false, true)
    model:SetSizeAndPosition(1.5, Vector3(0, 0.75, -3))
    model:SetCameraRotation(Vector3(4, 0, 0))
    model:SetBgColor(native.Color(0.2, 0.25, 0.32, 0))
    local figure = art.figure(model:GetUIModelRoot().transform, art.paint("Hero", {0.28, 0.5, 0.98},
        {0.16, 0.24, 0.55}), art.paint("Skin", {1, 0.84, 0.68}, {0.75, 0.55, 0.48}), 1.2)
    putOnLayer(figure.transform, native.LayerType.Layer_UIModel_L)

    local picture = native.SceneObject("HeroModel")
    local rect = picture:AddComponent(native.RectTransform)
    rect:SetParent(backdrop.transform, false)
    rect.sizeDelta = Vector2(720, 720)
    local image = picture:AddComponent(native.RawImage)
    image.raycastTarget = false
    model:SetRawImage(image)
    preview.shown = {backdrop = backdrop, model = model, figure = figure}
    native.ZLogger.InfoNoStack("The hero preview opens")
end

function preview.close()
    local shown = preview.shown
    if not shown then return end
    preview.shown = nil
    shown.model:Destroy()
    native.EngineObject.Destroy(shown.backdrop)
end

function preview.update(delta)
    if native.Input.GetKeyDown(native.Key.P) and not native.CanvasTools.IsFocusOnInputField() then
        if preview.shown then preview.close() else open() end
    end
    local shown = preview.shown
    if shown and not native.isnone(shown.figure) then
        local angles = shown.figure.transform.localEulerAngles
        shown.figure.transform.localEulerAngles = Vector3(0, angles.y + TURN_DEGREES_PER_SECOND * delta, 0)
    end
end

return preview
