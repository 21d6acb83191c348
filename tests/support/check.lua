-- Assertions for script tests. A failure is a Lua error at the caller's line.
local check = {}

local function show(value)
    if type(value) ~= "table" then return type(value) == "string" and ("%q"):format(value) or tostring(value) end
    local parts = {}
    for key, entry in pairs(value) do parts[#parts + 1] = show(key) .. "=" .. show(entry) end
    return "{" .. table.concat(parts, ", ") .. "}"
end

local function same(a, b)
    if type(a) ~= "table" or type(b) ~= "table" then return a == b end
    for key, entry in pairs(a) do if not same(entry, b[key]) then return false end end
    for key in pairs(b) do if a[key] == nil then return false end end
    return true
end

-- Tables are compared by their contents.
function check.equal(actual, expected)
    if not same(actual, expected) then error(("expected %s, got %s"):format(show(expected), show(actual)), 2) end
end

function check.near(actual, expected, tolerance)
    if not (math.abs(actual - expected) <= (tolerance or 1e-4)) then
        error(("expected about %s, got %s"):format(expected, actual), 2)
    end
end

-- The call must raise an error whose message holds `text`.
function check.fails(text, call, ...)
    local succeeded, message = pcall(call, ...)
    if succeeded or not tostring(message):find(text, 1, true) then
        error(("expected an error with %q, got %s"):format(text, succeeded and "none" or message), 2)
    end
end

return check
