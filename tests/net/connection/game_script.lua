-- A script's conversation with the development server: the marker opens the connection, the sequence runs through
-- its wrap, and frames of every size arrive intact and in order however the stream is cut.
local client = native.SNTCPClient()
check.equal(client:CheckRecentState(), -1)
client:Send("dropped", 1, 1)
client:Connect("127.0.0.1", gamePort)

local state
wait_until(function()
    state = client:CheckRecentState()
    return state ~= -1
end)
check.equal(state, 0)

local function receive(count)
    local got = {}
    wait_until(function()
        while true do
            local body, section, method = client:Receive()
            if body == nil then break end
            got[#got + 1] = {section, method, body}
        end
        return #got >= count
    end)
    check.equal(#got, count)
    return got
end

-- The server answers only a client that opened with the marker, and compresses its echo.
local largest = string.rep("abc", 21843) .. "ab"
client:Send("hello", 1, 1)
client:Send(largest, 1, 1)
check.equal(receive(2), {{1, 1, "hello"}, {1, 1, largest}})
check.fails("at most 65531 bytes", client.Send, client, largest .. "x", 1, 1)

-- The two echoes took 100 and 101; from 102 the numbers run to 65535 and start at 100 once more.
for _ = 102, 65535 + 2 do client:Send("", 1, 2) end
local numbers = {}
for i, packet in ipairs(receive(4)) do numbers[i] = packet[3]:byte(1) * 256 + packet[3]:byte(2) end
check.equal(numbers, {65534, 65535, 100, 101})

local sizes = {0, 1, 2, 3, 300, 65532, 1021, 5000, 8190, 8191, 8192, 20000}
local function body(index, size)
    local bytes = {}
    for k = 0, size - 1 do bytes[k + 1] = string.char((index * 31 + k * 7) & 0xFF) end
    return table.concat(bytes)
end
for seed = 1, 3 do
    client:Send(string.pack(">HI4", 4, seed), 1, 3)
    for index, packet in ipairs(receive(4 * #sizes)) do
        local i = index - 1
        check.equal({packet[1], packet[2], #packet[3]}, {2, i & 0xFF, sizes[i % #sizes + 1]})
        assert(packet[3] == body(i, sizes[i % #sizes + 1]), "packet " .. i .. " differs")
    end
end

client:Close()
check.equal(client:CheckRecentState(), 1)
client:Destroy()
