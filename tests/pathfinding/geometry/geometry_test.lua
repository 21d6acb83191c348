local check = require "check"
local native = require "native"
local V, Polygons, Line, RVOMath = native.Vector2, native.PolygonUtils, native.LineConfig, native.RVOMath

local function polygon(...)
    local numbers, points = {...}, {}
    for i = 1, #numbers, 2 do points[#points + 1] = V(numbers[i], numbers[i + 1]) end
    return points
end
local function square(x, y) return polygon(x, y, x + 1, y + 1, x + 1, y, x, y + 1) end

check.equal(Polygons.SortClockWise(square(0, 0)), polygon(0, 0, 0, 1, 1, 1, 1, 0))
check.equal(#Polygons.SortClockWise(polygon(0, 0, 2, 0, 0, 0, 1, 1, 0, 0)), 5)

check.equal(Polygons.IsOverlerp(square(0, 0), square(1, 0)), false)
check.equal(Polygons.IsOverlerp(square(0, 0), square(0.5, 0)), true)
-- Only the triangle's slanted edge separates these.
check.equal(Polygons.IsOverlerp(square(2.5, 2.5), polygon(0, 0, 4, 0, 0, 4)), false)
check.equal(Polygons.IsOverlerp(square(1.5, 1.5), polygon(0, 0, 4, 0, 0, 4)), true)
-- A single point, and a polygon seen edge-on, cast a shadow of one point on their own axes; either order gives one
-- answer.
for _, case in ipairs({{{0.5, 0.5}, true}, {{3, 3}, false}, {{-1, -1, 0.5, 0.5, 2, 2}, true},
                       {{2, 2, 3, 3, 4, 4}, false}}) do
    local shape = function() return polygon(table.unpack(case[1])) end
    check.equal({Polygons.IsOverlerp(shape(), square(0, 0)), (Polygons.IsOverlerp(square(0, 0), shape()))},
                {case[2], case[2]})
end

-- Shadows that end at x.25 or x.75 come out a float's error either side of the rounding: a bar and a wedge that
-- overlap by half a unit were reported apart, and the two halves of a rectangle cut along its diagonal together. Every
-- mirror and either order must agree.
local function mirrored(points, sx, sy)
    local out = {}
    for i, p in ipairs(points) do out[i] = V(p.x * sx, p.y * sy) end
    return out
end
local twins = {
    {{-1.25, 3.75, 1.75, 3.75, 1.75, 4.25, -1.25, 4.25}, {0.25, 1.5, 2.25, 2.875, 0.25, 4.25}, true},
    {{-0.5, -1.75, 1, -1.75, -0.5, 1.75}, {1, -1.75, -0.5, 1.75, 1, 1.75}, false},
}
for _, case in ipairs(twins) do
    for _, flip in ipairs({{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}) do
        local first = function() return mirrored(polygon(table.unpack(case[1])), flip[1], flip[2]) end
        local second = function() return mirrored(polygon(table.unpack(case[2])), flip[1], flip[2]) end
        check.equal({flip, Polygons.IsOverlerp(first(), second()), (Polygons.IsOverlerp(second(), first()))},
                    {flip, case[3], case[3]})
    end
end

-- Tilted a little, a square has edges whose axes stand nearly upright, along which x hardly changes.
local function tilted(degrees, x, y)
    local angle, points = math.rad(degrees), {}
    for _, corner in ipairs({{0, 0}, {1, 0}, {1, 1}, {0, 1}}) do
        local cx, cy = corner[1] + x, corner[2] + y
        points[#points + 1] = V(cx * math.cos(angle) - cy * math.sin(angle), cx * math.sin(angle) + cy * math.cos(angle))
    end
    return points
end
for _, degrees in ipairs({0.001, 1, 89.99}) do
    check.equal({degrees, (Polygons.IsOverlerp(tilted(degrees, 0, 0), tilted(degrees, 0.5, 0.5))),
                 (Polygons.IsOverlerp(tilted(degrees, 0, 0), tilted(degrees, 3, 0)))}, {degrees, true, false})
end

local bisector = Polygons.GetMiddleVerticalLine(V(0, 0), V(2, 2))
check.equal({bisector.k, bisector.b}, {-1, 2})
check.equal(Line(V(1, 1), V(1, 5)):Evaluate(3), -math.huge)
check.equal(Polygons.GetIntersection(Line(2), Line(1, 0)), V(2, 2))
check.equal(Polygons.GetIntersection(Line(1, 0), Line(2)), V(2, 2))
check.equal({Line(0, 0.2):IsInLine(V(0, 0.25)), Line(0, 0.7):IsInLine(V(0, 0.75))}, {true, false})

local origin, right = native.Vector3.zero, native.Vector3.right
check.equal(RVOMath.LeftOf(V(0, 0), V(1, 0), V(0, 1)), 1)
check.equal(RVOMath.ClosestPointOnSegment(origin, origin, right), origin)
check.equal(RVOMath.SqrDistancePointSegment(origin, right, right * 4), 9)
