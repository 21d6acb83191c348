local check = require "check"
local native = require "native"
local Vector3, PathFinder = native.Vector3, native.PathFinder
local finder = PathFinder.Instance

-- A floor from x = 0 to 20 with a safe corner, a ramp up to a platform that ends at 34, and an island from 38 to 44.
host.pack {
    ["Map.ab/Mesh.navmesh"] = [[{"surfaces": [
        {"center": [10, -0.5, 5], "size": [20, 1, 10]},
        {"polygon": [[0, 0, 0], [0, 0, 4], [4, 0, 4], [4, 0, 0] ], "area": "Safe"},
        {"polygon": [[20, 0, 0], [20, 0, 10], [28, 2, 10], [28, 2, 0] ]},
        {"center": [31, 1.5, 5], "size": [6, 1, 10]},
        {"center": [36, 1.5, 9], "size": [4, 1, 2], "area": "Flyable"},
        {"center": [41, 1.5, 5], "size": [6, 1, 10]}]}]],
    ["Map.ab/SmallTiles.navmesh"] = [[{"tileCells": 16, "surfaces": [
        {"center": [10, -0.5, 5], "size": [20, 1, 10]},
        {"polygon": [[20, 0, 0], [20, 0, 10], [28, 2, 10], [28, 2, 0] ]},
        {"center": [31, 1.5, 5], "size": [6, 1, 10]},
        {"center": [41, 1.5, 5], "size": [6, 1, 10]}]}]],
    ["Map.ab/Links.navlinks"] = [[ [{"positon": {"x": 33, "y": 2, "z": 2}, "endPoint": {"x": 6}}] ]],
    ["Map.ab/Ground.template"] = [[{"layer": "Walkable", "components": [
        {"$type": "BoxCollider", "center": [10, -0.5, 5], "size": [20, 1, 10]},
        {"$type": "BoxCollider", "center": [36, 1.5, 5], "size": [16, 1, 10]}],
        "children": [{"layer": "Walkable", "position": [20, 0, 0], "components": [
            {"$type": "TerrainCollider", "terrainData": {"size": [8, 2, 10], "heights": [[0, 1], [0, 1] ]}}]}]}]],
}
local bundle = native.Bundle.LoadFromFile(native.Application.packagePath .. "/Map.ab")
native.EngineObject.Instantiate(bundle:LoadAsset("Ground"))

local function path(from, to, layer)
    local points, complete
    finder:CalculatePath(from, to, function(...) points, complete = ... end, 7, layer or 0)
    return points, complete
end

local start, platform, island = Vector3(2, 0, 5), Vector3(31, 2, 5), Vector3(42, 2, 5)
check.equal({path(start, platform)}, {{start}, false})
assert(finder:IsSafetyArea(start) and finder:ScanMap(start) == nil)

PathFinder.LayerNum = 2
finder:SetGraphData(bundle:LoadAsset("Mesh"), native.DetVector3(2200, 0, 500), 4400, 1000)
check.equal({finder.Server_Width, finder.Server_CenterX, finder:ChangeScenePosYToServer(-150)}, {4400, 2200, 0})
check.near(finder:ChangeScenePosXFromServer(4400), 44)
assert(finder:IsWalkable(start) and not finder:IsWalkable(Vector3(36, 2, 5)))
assert(finder:IsSafetyArea(Vector3(2, 0, 2)) and not finder:IsSafetyArea(Vector3(9, 0, 5)))

-- Level ground needs no points between the corners, and the ramp one for each step in height.
check.equal(#path(start, Vector3(18, 0, 5)), 2)
local points, complete = path(start, platform)
assert(complete and #points > 10)
for _, point in ipairs(points) do check.near(point.y, math.min(math.max((point.x - 20) / 4, 0), 2), 0.2) end

-- Only a flying layer gets to the island, until there is a link, which goes one way.
points, complete = path(start, island)
assert(not complete and points[#points].x < 34 and finder:Reachable(start, island, 1))
finder:AddNavMeshLink(bundle:LoadAsset("Links").bytes)
assert(select(2, path(start, island)) and not finder:Reachable(island, start))
check.equal({finder:IsNavMeshLinkPos2(Vector3(33, 2, 2.5))}, {true, Vector3(39, 2, 2)})

-- A damaged link list adds none of its links, even those before the damage, and says what is wrong.
local link = bundle:LoadAsset("Links").bytes:sub(5)
for _, case in ipairs {
    {"", "A link list of 0 bytes is too short"},
    {"\254\255\255\255", "cannot hold -2 links"},
    {"\2\0\0\0" .. link .. "\9{}", "Link 1 of the 2 in the link list is damaged: "},
    {"\2\0\0\0" .. link .. "\3[1]", "Link 1 of the 2 in the link list is damaged: expected an object"},
} do
    check.fails(case[2], finder.AddNavMeshLink, finder, case[1])
    check.equal({case[2], #finder:GetNavMeshLinkPoints()}, {case[2], 2})
end

-- A link that costs more than its length is taken only where going round costs more still.
local function crossesAt(z)
    local points = path(Vector3(32, 2, 8), Vector3(40, 2, 8))
    for _, point in ipairs(points) do if point.x > 34 and point.x < 38 then return false end end
    return math.abs(points[2].z - z) < 0.6
end
finder:AddNavMeshLink(Vector3(33, 2, 8), Vector3(39, 2, 8), 0, 0, 0, 50)
assert(crossesAt(2))
finder:AddNavMeshLink(Vector3(33, 2, 8), Vector3(39, 2, 8), 0, 0, 0, 2)
assert(crossesAt(8))

-- An obstacle bends the path while it is there, and closes it when it is wide enough.
local obstacle = native.SceneObject():AddComponent(native.NavMeshObstacle)
obstacle.transform.position = Vector3(10, 0, 5)
obstacle.shape, obstacle.radius, obstacle.carving = native.NavMeshObstacleShape.Capsule, 2, true
check.equal(#path(start, Vector3(18, 0, 5)), 2)
host.step(3, 0.3)
points = path(start, Vector3(18, 0, 5))
local widest = 0
for _, point in ipairs(points) do widest = math.max(widest, math.abs(point.z - 5)) end
check.near(widest, 2.6, 0.5)
obstacle.radius = 5
assert(not finder:Reachable(start, platform))
obstacle.enabled = false
assert(finder:Reachable(start, platform))

local scan = finder:ScanMap(Vector3(200, 10000, 500), 200)
assert(scan:find("^{%[.*{3000,102%d%d,400}.*%],%[.*{200,100%d%d,200}.*%]}$"), scan)
check.fails("pointDis", finder.ScanMap, finder, start, 0)

finder:ClearGraphData()
assert(not finder.NavMeshValid and #finder:GetNavMeshLinkPoints() == 0 and finder.Server_Width == 0)
PathFinder.LayerNum = 0
finder:SetGraphData(bundle:LoadAsset("Mesh"), native.DetVector3.zero, 1, 1)
assert(not finder.NavMeshValid)

-- On tiles of 3.2 units the links by position join tiles that do not touch, and a path still crosses them both ways.
PathFinder.LayerNum = 1
finder:SetGraphData(bundle:LoadAsset("SmallTiles"), native.DetVector3(2200, 0, 500), 4400, 1000)
for _, way in ipairs {{start, island}, {island, start}} do
    points, complete = path(way[1], way[2])
    local crossed = false
    for i = 2, #points do
        local a, b = points[i - 1], points[i]
        crossed = crossed or math.abs(a.x - b.x) > 5 and math.abs(a.z - 8) < 0.6 and math.abs(b.z - 8) < 0.6
    end
    assert(complete and crossed and Vector3.Distance(points[#points], way[2]) < 0.5)
end
