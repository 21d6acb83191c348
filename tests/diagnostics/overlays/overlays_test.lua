local check = require "check"
local native = require "native"

-- Before Start sets up its drawer, the cost overlay refuses to draw a digit; once set up it draws.
local stats = native.SceneObject("Stats"):AddComponent(native.InGameStats)
local calls = {
    {stats.DrawDigit, stats, 3, 0, 7, false},
    {stats.DrawNum, stats, -1, 0, 1.5, true, native.Color.white},
    {stats.DrawNum, stats, 2147483647, -7, 1234, false, native.Color.white},
}
for _, call in ipairs(calls) do check.fails("once its drawer is set up", table.unpack(call)) end
stats:InitStatsDrawer()
check.equal({stats:DrawNum(-1, 0, 1.5, true, native.Color.white), stats:DrawNum(3, -7, 1234, false, native.Color.white)},
    {13, 19})
stats:DrawDigit(3, 0, 7, false)
-- A glyph or dot may stand at any int, even where its far edge lies past the largest.
for _, at in ipairs {{0x7fffffff, 0}, {-0x80000000, 0x7fffffff}} do
    stats:DrawDot(at[1], at[2])
    stats:Draw8(at[1], at[2])
end
