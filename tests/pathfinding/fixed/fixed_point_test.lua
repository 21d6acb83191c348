local check = require "check"
local native = require "native"
local Number, Vector = native.DetNumber, native.DetVector3
local Math = native.Brenn.BrennEngine.Game.DetMath

local limit = 1000000000000000000
local function raw(count) return Number(count, true) end

-- Each case is a number and the raw count that peers compute for it.
local function check_raws(cases)
    for index, case in ipairs(cases) do check.equal({index, case[1].numer}, {index, case[2]}) end
end

check_raws {
    {Number(), 0}, {Number(2), 20000}, {Number(-1, 3), -3333}, {Number(1, 0), 0}, {Number(Number.half), 5000},
    {Number(0.1), 1000}, {Number(1.23456), 12345}, {Number(-0.00001), -1}, {Number(0 / 0), 0}, {Number(-1e30), -limit},
}
check_raws {
    {raw(limit) + raw(1), limit}, {raw(-limit) - raw(1), -limit}, {raw(limit - 1) + raw(limit - 1), 2 * limit - 2},
    {Number.half + 1, 15000}, {1 - Number.half, 5000}, {3 / Number.half, 60000}, {Number.one / 0, 0},
    {Number.one / Number.zero, 0}, {raw(math.mininteger // 10000) / raw(-1), -(math.mininteger // 10000 * 10000)},
}
check_raws {
    {raw(-1) * Number.half, 0}, {raw(100000000) * raw(1000000000), 10000000000000},
    {raw(1234567891) * raw(1987654321), 12345678 * 19876543}, {raw(123456789) * raw(-1987654321), 12345678 * -1987654},
    {raw(12345) * raw(98765432109876), 12345 * 9876543210}, {raw(-100000000000) * raw(100000000000), limit},
    {raw(-1000000000) * 1000000000, limit}, {raw(99999999999) * raw(999999999999), limit},
}
check_raws {
    {Number.Sqrt(2), 14142}, {Number.Sqrt(raw(-1)), 0}, {Number.Sqrt(raw(9999999999)), 9999999},
    {Number.Sqrt(2000000), 10000000},
}

local power = 1
for digits = 1, 18 do
    check.equal({Number.CalcLen(power), Number.CalcLen(-(power * 10 - 1))}, {digits, digits})
    power = power * 10
end
check.equal({Number.CalcLen(0), Number.CalcLen(math.maxinteger), Number.CalcLen(math.mininteger)}, {1, 18, 1})
check.equal({Number.Floor(raw(-1)), Number.Ceil(raw(-15000)), Number.Ceil(Number(2)), Number.Ceil(raw(1))}, {-1, -1, 2, 1})
check.equal({tostring(raw(-5)), tostring(Vector(1, 1, -5, 2, 0, 0))}, {"-0.0005", "( 1.0000,-2.5000, 0.0000)"})
assert(Number.half < Number.one and Number.one >= Number(1) and Number.half ~= Number.one)
check.fails("DetNumber.__mul takes", function() return Number.one * 0.5 end)

local changed = Number.zero
changed:SetNumer(7)
check.equal({changed:ToLua(), Number.zero._numer}, {7, 0})

local vector = Vector(1, 7, 1)
vector:SelfNormalize2D()
check.equal({vector:ToLua()}, {7071, 0, 7071})
-- Lua asks the left operand first, which knows nothing of vectors.
check.equal({(Number.half * Vector(2, 4, 6)):ToLua()}, {10000, 20000, 30000})
check.equal({(3 * Vector(1, 0, -1)):ToLua()}, {30000, 0, -30000})
check.fails("DetNumber.__mul takes", function() return Number.one * native.Vector3(1, 1, 1) end)
check_raws {
    {Vector(100000, 0, 0).magnitude, limit}, {Vector(999999999, 0, 0, true).magnitude, 999999999},
    {Vector.Distance2(Vector(0, 5, 0), Vector(3, -7, 4)), 50000}, {Vector(3, 4, 0).sqrMagnitude, 500000000},
    {Vector.zero.normalized.x, 0}, {Vector.Lerp(Vector.zero, Vector.one, Number(2)).y, 20000},
}

check_raws {
    {Math.Sin(30), 5000}, {Math.Sin(-150), -5000}, {Math.Sin(88), 9990}, {Math.Sin(270), 0}, {Math.Cos(-120), -5000},
    {Math.Cos(200), -10000}, {Math.Tan(135), -10000}, {Math.Tan(-135), 10000}, {Math.Tan(90), 0}, {Math.Tan(89), 572900},
}
check.equal({Math.ASinAngle(raw(4900)), Math.ASinAngle(raw(9990)), Math.ACosAngle(Number(-2))}, {29, 89, 180})
check.equal({Math.DirToAngle(Vector(-1, 0, 1)), Math.DirToAngle(Vector(0, 0, -1)), Math.DirToAngle(Vector.up)}, {315, 180, 90})
check.equal({Math.AngleNormalize(190), Math.AngleNormalize(540), Math.AngleNormalize(-540)}, {-170, 180, -180})
check.equal(Math.AngleAxis(90, Vector.up, Vector.forward), Vector.right)
check.equal(Vector.RotateTowards(Vector.forward, Vector(-1, 0, 0), 5), Math.AngleToDir(355))
check.equal(Vector.RotateTowards(Vector.forward, Vector(0, 0, -1), 30), Math.AngleToDir(30))
check.equal({Math.GetGreatestCommonDivisor(12, 18), Math.GetLowestCommonMultiple(-2147483648, -1)}, {6, -2147483648})
check.fails("不能求0的最大公约数，a: 0, b: 5", Math.GetGreatestCommonDivisor, 0, 5)

local logged
native.ZLogger.RegisterLogMsgCallBack(function(text) logged = text end)
check_raws {{Math.Cos(-200), 0}}
assert(logged:find("【Cos运算】找不到角度为-20的余弦值", 1, true))
