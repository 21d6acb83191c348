local check = require "check"
local native = require "native"
local Noise = native.VolumetricLightNoise

-- The noise's bytes must fill a cube of the edge that a script gives; no edge, however large, matches other bytes.
local eight = native.TextAsset("01234567")
local cases = {{2, true}, {3, false}, {0, false}, {2097152, false}, {0x7fffffff, false}}
for _, case in ipairs(cases) do check.equal({case[1], Noise.LoadTexture3D(eight, case[1]) ~= nil}, case) end
