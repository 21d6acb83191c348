-- The map: a meadow walled in by hedges, lit by a low sun, and the hero standing on it.
local native = require "native"
local Vector3, Color = native.Vector3, native.Color

local meadow = {}

local toon

local function paint(color, shade)
    toon = toon or native.ShaderUtils.Find("Q5/Toon/Lumo_Toon")
    local material = native.Material(toon)
    material:SetColor("_Color", color)
    material:SetColor("_ShadeColor", shade)
    return material
end

-- A box of the built-in cube mesh.
local function block(name, parent, position, size, material)
    local object = native.SceneObject(name)
    object.transform:SetParent(parent, false)
    object.transform.localPosition = position
    object.transform.localScale = size
    object:AddComponent(native.MeshFilter).sharedMesh = native.Mesh.cube
    object:AddComponent(native.MeshRenderer).sharedMaterial = material
    return object
end

function meadow.open()
    local root = native.SceneObject("Meadow")
    meadow.root = root

    local sun = native.SceneObject("Sun")
    sun.transform:SetParent(root.transform, false)
    sun.transform.localEulerAngles = Vector3(50, -30, 0)
    local light = sun:AddComponent(native.Light)
    light.type = native.LightType.Directional
    light.color = Color(1, 0.96, 0.88, 1)

    local grass = paint(Color(0.45, 0.75, 0.35, 1), Color(0.3, 0.5, 0.35, 1))
    local hedge = paint(Color(0.2, 0.5, 0.25, 1), Color(0.1, 0.28, 0.2, 1))
    block("Ground", root.transform, Vector3(0, -0.5, 0), Vector3(20, 1, 20), grass)
    for _, wall in ipairs {{0, 9.5, 20, 1}, {0, -9.5, 20, 1}, {9.5, 0, 1, 18}, {-9.5, 0, 1, 18}, {-2, 2, 6, 1}, {3, -3, 1, 5}} do
        block("Hedge", root.transform, Vector3(wall[1], 0.6, wall[2]), Vector3(wall[3], 1.2, wall[4]), hedge)
    end

    local hero = native.SceneObject("Hero")
    hero.transform:SetParent(root.transform, false)
    hero.transform.localPosition = Vector3(-5, 0, -5)
    block("Body", hero.transform, Vector3(0, 0.5, 0), Vector3(0.7, 1, 0.7), paint(Color(0.25, 0.45, 0.95, 1), Color(0.15, 0.2, 0.5, 1)))
    block("Head", hero.transform, Vector3(0, 1.3, 0), Vector3(0.5, 0.5, 0.5), paint(Color(1, 0.85, 0.7, 1), Color(0.7, 0.5, 0.45, 1)))
    meadow.hero = hero
end

function meadow.update(delta) end

function meadow.close()
    if meadow.root then native.EngineObject.Destroy(meadow.root) end
end

return meadow
