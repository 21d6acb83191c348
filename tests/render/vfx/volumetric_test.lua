local check = require "check"
local native = require "native"
local Noise = native.VolumetricLightNoise

-- The noise's bytes must fill a cube of the edge that a script gives; no edge, however large, matches other bytes.
local eight = native.TextAsset("01234567")
local cases = {{2, true}, {3, false}, {0, false}, {2097152, false}, {0x7fffffff, false}}
for _, case in ipairs(cases) do check.equal({case[1], Noise.LoadTexture3D(eight, case[1]) ~= nil}, case) end

-- A profile whose list a script took away says so, whichever way a beam is added or removed.
local Extend = native.Brenn.Plugins.Extend
local profile = Extend.VolumetricLightPorfile()
profile.volumetricLightDatas = nil
check.equal(profile.enable, false)
local beam = Extend.VolumetricLightData()
for _, change in ipairs {
    function() profile:AddVolumetricLight(beam) end,
    function() profile:RemoveVolumetricLight(0) end,
    function() profile:RemoveVolumetricLight(beam) end,
} do check.fails("The beam profile has no list of beams", change) end
