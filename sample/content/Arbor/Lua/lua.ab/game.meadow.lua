-- The map: a meadow walled in by hedges, lit by a low sun. The hedges that are drawn are also the walls of the path
-- grid, so that what the player sees is what the actors walk around.
local native = require "native"
local art = require "game.art"
local N, DetVector3 = native.DetNumber, native.DetVector3

local meadow = {}

-- The meadow spans 20 units square around the origin; the path grid has 4 cells a unit.
meadow.size, meadow.cells = 20, 4
-- Hedges as {centre x, centre z, width, depth}. The middle row parts the training ground in the south, where the hero
-- walks, from the field in the north where the squads meet.
meadow.hedges = {
    {0, 9.5, 20, 1}, {0, -9.5, 20, 1}, {9.5, 0, 1, 18}, {-9.5, 0, 1, 18},
    {-5.5, -1, 7, 0.6}, {5.5, -1, 7, 0.6}, {0, -1, 4, 0.6},
    {-3, 4, 0.6, 3}, {3, 5.5, 0.6, 3},
    {-4, -6, 3, 0.6},
}

local function isHedge(x, z)
    for _, h in ipairs(meadow.hedges) do
        if math.abs(x - h[1]) < h[3] / 2 and math.abs(z - h[2]) < h[4] / 2 then return true end
    end
    return false
end

-- The grid of the meadow, baked from the hedges.
local function bakeGrid()
    local count, half = meadow.size * meadow.cells, meadow.size / 2
    local heights = {}
    for x = 0, count - 1 do
        heights[x + 1] = {}
        for z = 0, count - 1 do
            local wx, wz = (x + 0.5) / meadow.cells - half, (z + 0.5) / meadow.cells - half
            heights[x + 1][z + 1] = isHedge(wx, wz) and native.JPSDefine.smallNum or N(0)
        end
    end
    local grid = native.JPSGrid()
    grid:InitGrid(heights, count - 1, count - 1, 2, DetVector3(N(-half), N(0), N(-half)))
    return grid
end

function meadow.open()
    local root = native.SceneObject("Meadow")
    meadow.root = root

    local sun = native.SceneObject("Sun")
    sun.transform:SetParent(root.transform, false)
    sun.transform.localEulerAngles = native.Vector3(55, -40, 0)
    local light = sun:AddComponent(native.Light)
    light.type = native.LightType.Directional
    light.color = native.Color(1, 0.95, 0.85, 1)
    light.shadows = native.LightShadows.Soft

    local grass = art.paint("Grass", {0.5, 0.78, 0.36}, {0.34, 0.55, 0.38})
    local path = art.paint("Path", {0.82, 0.72, 0.5}, {0.6, 0.5, 0.42})
    local hedge = art.paint("Hedge", {0.2, 0.52, 0.26}, {0.1, 0.3, 0.22})
    art.box("Ground", root.transform, {0, -0.5, 0}, {meadow.size, 1, meadow.size}, grass)
    art.box("Path", root.transform, {0, 0.01, -5}, {2, 0.02, 8}, path)
    for _, h in ipairs(meadow.hedges) do
        art.box("Hedge", root.transform, {h[1], 0.6, h[2]}, {h[3], 1.2, h[4]}, hedge)
    end

    meadow.lights(root)
    meadow.grid = bakeGrid()
    native.PathFinder.Instance:SetGridMap {meadow.grid}
end

-- A shaft of light over the training ground, and a laser fence across it.
function meadow.lights(root)
    local beams = root:AddComponent(native.VolumetricLightManager)
    beams.volumetricLightConfig = native.VolumetricLightConfig()
    beams.volumetricLightPorfile = native.VolumetricLightPorfile()
    local shaft = native.VolumetricLightData()
    local settings = shaft.volumetricLightSettings
    settings.postion = native.Vector3(-5, 6, -5)
    settings.rotation = native.Quaternion.Euler(90, 0, 0)
    settings.color = native.Color(1, 0.9, 0.6, 1)
    settings.spotAngle = 30
    settings.fallOffEnd = 6.5
    settings.intensityInside, settings.intensityOutside = 0.6, 0.6
    shaft.volumetricLightSettings = settings
    shaft.enabled = true
    beams.volumetricLightPorfile:AddVolumetricLight(shaft)

    local from, to = native.SceneObject("LaserFrom"), native.SceneObject("LaserTo")
    for _, post in ipairs {from, to} do post.transform:SetParent(root.transform, false) end
    from.transform.localPosition = native.Vector3(-3, 0.5, -3)
    to.transform.localPosition = native.Vector3(3, 0.5, -3)
    local laser = native.SceneObject("Laser")
    laser.transform:SetParent(root.transform, false)
    laser:SetActive(false)
    local line = laser:AddComponent(native.LineRenderer)
    line.startWidth, line.endWidth = 0.06, 0.06
    local glow = native.Material(native.ShaderUtils.Find("Q5/Unlit/Texture"))
    glow:SetColor("_Color", native.Color(1, 0.25, 0.2, 1))
    line.sharedMaterial = glow
    local fence = laser:AddComponent(native.LineLaser)
    fence.startTrans, fence.targetTrans = from.transform, to.transform
    fence.moveSpeed = 2
    laser:SetActive(true)
end

-- Where a ray from the screen meets the ground, or nil.
function meadow.groundPoint(screenPoint)
    local ray = native.Camera.main:ScreenPointToRay(native.Vector3(screenPoint.x, screenPoint.y, 0))
    if ray.direction.y >= 0 then return nil end
    local distance = -ray.origin.y / ray.direction.y
    local point = ray.origin + ray.direction * distance
    local half = meadow.size / 2
    if math.abs(point.x) > half or math.abs(point.z) > half then return nil end
    return point
end

function meadow.close()
    native.PathFinder.Instance:SetGridMap(nil)
    if meadow.root then native.EngineObject.Destroy(meadow.root) end
    meadow.root = nil
end

return meadow
