-- Scripts name animation states by small ids; the table gets the animator's hashes back.
local check = require "check"
local native = require "native"
local StateLegUtil, DuckUtils = native.StateLegUtil, native.DuckUtils

local states = StateLegUtil.Init {stand = 0, attack = 1}
local attack = DuckUtils.GetAnimator("Base Layer.attack")
check.equal({states.attack, states[1], StateLegUtil.Hash2ID(attack), StateLegUtil.ID2Hash(1)}, {attack, attack, 1, attack})
check.equal({StateLegUtil.Hash2ID(12345), StateLegUtil.ID2Hash(9)}, {-1, -1})

local twice = {stand = 0, walk = 0}
check.fails("used twice", StateLegUtil.Init, twice)
check.equal({StateLegUtil.ID2Hash(1), twice.stand, twice.walk}, {attack, 0, 0}, "a table with a bad entry changes nothing")
StateLegUtil.Init {stand = 0}
check.equal(StateLegUtil.ID2Hash(1), -1, "a new table replaces the old")
for _, bad in ipairs {{stand = 0, walk = "fast"}, {stand = 0, walk = 2 ^ 40}, {stand = 0, walk = 1.5}} do
    check.fails("the state walk", StateLegUtil.Init, bad)
end
