-- Assertions for script tests. A failure is a Lua error at the caller's line.
local check = {}

-- Tests replace globals to see what the code under test does then, and a check must still fail as a check: one that
-- called a replaced `error` passed in silence, and one that called a replaced `type` failed with another message.
local error, pcall, pairs, tostring, type = error, pcall, pairs, tostring, type
local abs, concat, find, format = math.abs, table.concat, string.find, string.format

local function show(value)
    if type(value) ~= "table" then return type(value) == "string" and format("%q", value) or tostring(value) end
    local parts = {}
    for key, entry in pairs(value) do parts[#parts + 1] = show(key) .. "=" .. show(entry) end
    return "{" .. concat(parts, ", ") .. "}"
end

local function same(a, b)
    if type(a) ~= "table" or type(b) ~= "table" then return a == b end
    for key, entry in pairs(a) do if not same(entry, b[key]) then return false end end
    for key in pairs(b) do if a[key] == nil then return false end end
    return true
end

-- Tables are compared by their contents.
function check.equal(actual, expected)
    if not same(actual, expected) then error(format("expected %s, got %s", show(expected), show(actual)), 2) end
end

function check.near(actual, expected, tolerance)
    if not (abs(actual - expected) <= (tolerance or 1e-4)) then
        error(format("expected about %s, got %s", expected, actual), 2)
    end
end

-- The call must raise an error whose message holds `text`.
function check.fails(text, call, ...)
    local succeeded, message = pcall(call, ...)
    if succeeded or not find(tostring(message), text, 1, true) then
        error(format("expected an error with %q, got %s", text, succeeded and "none" or tostring(message)), 2)
    end
end

return check
