-- Grids walled round their edge, for the tests of walking agents, actors and grid layers.
local native = require "native"
local DetNumber, DetVector3, JPSDefine = native.DetNumber, native.DetVector3, native.JPSDefine

local rooms = {}

-- A grid of `side` cells a side, a quarter unit each, whose edge is wall; `isWall(x, y)` adds walls inside.
function rooms.walled(side, isWall)
    local heights = {}
    for x = 0, side do
        heights[x + 1] = {}
        for y = 0, side do
            local wall = x % side == 0 or y % side == 0 or (isWall ~= nil and isWall(x, y))
            heights[x + 1][y + 1] = wall and JPSDefine.smallNum or DetNumber(0)
        end
    end
    local grid = native.JPSGrid()
    grid:InitGrid(heights, side, side, 2, DetVector3.zero)
    return grid
end

return rooms
