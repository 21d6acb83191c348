local check = require "check"
local native = require "native"

-- Scripts build the widgets, hand them functions and drive them with taps.
host.resize(400, 300)
local canvas = native.SceneObject("Canvas")
canvas:AddComponent(native.Canvas)
canvas:AddComponent(native.CanvasRaycaster)
canvas:AddComponent(native.EventSystem)

local function element(name, component, size)
    local object = native.SceneObject(name)
    local rect = object:AddComponent(native.RectTransform)
    rect:SetParent(canvas.transform, false)
    rect.sizeDelta = size or native.Vector2(400, 300)
    return object:AddComponent(component)
end

local heard = {}
local behind = element("Behind", native.Image)
native.UEventListener.Get(behind.sceneObject).onClick = function(object) heard[#heard + 1] = object.name end
local hole = element("Hole", native.HoleImage)
hole.raycastTarget = false
local mask = hole.sceneObject:AddComponent(native.HoleMask)
mask:SetPolygonPoints({native.Vector2(-50, -50), native.Vector2(50, -50), native.Vector2(50, 50), native.Vector2(-50, 50)})
check.equal(#mask.points, 4)
local button = element("Dim", native.UButton)
button.transform:SetParent(hole.transform, false)
button.sceneObject:AddComponent(native.Image)
button:AddListener(function(object) heard[#heard + 1] = "button" end)

host.step(30)
for _, point in ipairs({{200, 150}, {20, 20}}) do
    host.press(point[1], point[2])
    host.step()
    host.release()
    host.step(30)
end
check.equal(heard, {"Behind", "button"})

local grid = element("Grid", native.GridImage)
grid:UpdateMesh({0, 0, 1, 1, 1}, 1, 1, 1, 1, 0)
check.equal(#grid._gridList, 1)

-- Every noise value of the art images and the channel noise is the scripts' to read and write.
local values = {
    {"timeValue", 0.5}, {"fade", 0.25}, {"lineBlockStrength", 2}, {"contrast", 0.5}, {"saturation", 0.75},
    {"brightness", 1.5}, {"useRGBSplit", true}, {"useLineBlock", true}, {"useScanLine", true}, {"useBlock", true},
}
local noise = canvas:AddComponent(native.UIChannelNoiseAnim)
for _, kind in ipairs({native.UIGlichArtImage, native.UIGlichArtRawImage}) do
    local art = element(tostring(kind), kind)
    for _, value in ipairs(values) do
        art[value[1]] = value[2]
        check.equal(art[value[1]], value[2])
        local field = value[1]:sub(1, 1):upper() .. value[1]:sub(2)
        noise[field] = value[2]
        check.equal(noise[field], value[2])
    end
end
noise.lastUseBlock = true
check.equal({noise.lastUseBlock, native.UIChannelNoiseAnim.SCAN_lINE, native.UIChannelNoiseAnim.BLOCK,
             native.UIChannelNoiseAnim.LINE_BLOCK}, {true, "SCAN_LINE", "BLOCK", "LINE_BLOCK"})

-- So is the reach of the joystick's thumb.
local hook = element("Hook", native.RectTransform)
local stick = native.DuckStick.AddDuckStick(native.StickType.Static, hook.transform, function() end,
                                            function() end, function() end)
check.equal(stick.thumbRadius, 80)
stick.thumbRadius = 40
check.equal(stick.thumbRadius, 40)
stick:Dispose()
