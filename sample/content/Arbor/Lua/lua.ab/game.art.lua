-- The look of the game: toon-shaded materials and boxes of the built-in cube, which is all the art it needs.
local native = require "native"

local art = {}
-- The layer of the figures, which alone cast shadows.
art.CASTERS = 8
local materials = {}

-- A toon material of a lit colour and a shade colour, made once per name.
function art.paint(name, color, shade)
    if not materials[name] then
        local material = native.Material(native.ShaderUtils.Find("Q5/Toon/Lumo_Toon"))
        material.name = name
        material:SetColor("_Color", native.Color(color[1], color[2], color[3], 1))
        material:SetColor("_ShadeColor", native.Color(shade[1], shade[2], shade[3], 1))
        materials[name] = material
    end
    return materials[name]
end

-- A box under `parent`, at a local position and of a size, both {x, y, z}.
function art.box(name, parent, position, size, material)
    local object = native.SceneObject(name)
    object.transform:SetParent(parent, false)
    object.transform.localPosition = native.Vector3(position[1], position[2], position[3])
    object.transform.localScale = native.Vector3(size[1], size[2], size[3])
    object:AddComponent(native.MeshFilter).sharedMesh = native.Mesh.cube
    object:AddComponent(native.MeshRenderer).sharedMaterial = material
    return object
end

-- A little figure of a body, a head and a nose that shows where it faces. It hangs under one object of its own, which
-- its owner destroys before giving the actor back, since the pool takes back only bare objects.
function art.figure(parent, body, skin, height)
    height = height or 1
    local figure = native.SceneObject("Figure")
    figure.transform:SetParent(parent, false)
    for _, part in ipairs {art.box("Body", figure.transform, {0, 0.4 * height, 0}, {0.5, 0.8 * height, 0.4}, body),
                           art.box("Head", figure.transform, {0, 0.95 * height, 0}, {0.36, 0.36, 0.36}, skin),
                           art.box("Nose", figure.transform, {0, 0.95 * height, 0.2}, {0.1, 0.1, 0.1}, skin)} do
        part.layer = art.CASTERS
    end
    return figure
end

function art.clear()
    for name, material in pairs(materials) do native.EngineObject.Destroy(material) end
    materials = {}
end

return art
