-- The checks hold while a test has replaced the globals that they would otherwise use.
local check = require "check"
local assert, ipairs, next, pcall, rawset, tostring = assert, ipairs, next, pcall, rawset, tostring
local format, unpack = string.format, table.unpack

local replacements = {
    error = function() end,
    pcall = function() return true end,
    type = "monster",
    tostring = function() return "" end,
    pairs = function() return next, {} end,
    table = {},
    math = {},
}
local failing = {
    {"expected 2, got 1", check.equal, 1, 2},
    {"expected {1=2}, got {1=1}", check.equal, {1}, {2}},
    {"expected about 2, got 1", check.near, 1, 2},
    {"expected an error with \"boom\", got none", check.fails, "boom", function() end},
}

for name, replacement in next, replacements do
    local original = _G[name]
    rawset(_G, name, replacement)
    local outcomes = {}
    for _, case in ipairs(failing) do outcomes[#outcomes + 1] = {pcall(unpack(case, 2))} end
    rawset(_G, name, original)
    for index, outcome in ipairs(outcomes) do
        local passed, message = outcome[1], tostring(outcome[2])
        assert(not passed and message:find(failing[index][1], 1, true),
            format("with %s replaced, case %d gave %s", name, index, passed and "success" or message))
    end
end

-- A string library extended or changed by a test does not reach the messages either.
local originalFormat = string.format
string.format = function() return "" end
local passed, message = pcall(check.equal, 1, 2)
string.format = originalFormat
assert(not passed and message:find("expected 2, got 1", 1, true), tostring(message))
