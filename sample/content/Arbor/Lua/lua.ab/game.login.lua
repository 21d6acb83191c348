-- Signing in: the content server names the game server, and the game connection carries the schema's messages.
local native = require "native"
local pb = require "pb"
local rapidjson = require "rapidjson"

local login = {state = "idle"}
local LOGIN_SECTION, LOGIN_METHOD = 1, 1
-- The beat that keeps a signed-in connection known to be alive: the server answers each with one of its own.
local BEAT_SECTION, BEAT_METHOD = 1, 2
-- How long, in seconds of real time, a sign-in may take from its start to the server's answer before it is given up.
login.limit = 20
-- Once in, a beat goes every `beat` seconds, and a server heard from not once in `silence` seconds is taken as gone.
login.beat, login.silence = 5, 15
-- A frame counts for at most this many seconds, so that a game paused or asleep for hours does not use up the time
-- limits in the frame that it wakes: the server gets its time again from then on.
local LONGEST_STEP = 1
local Client = native.SNTCPClient

-- `done(reply, why)` runs once the server has answered, or once the sign-in has failed: the reply is then nil and
-- `why` says, for the player, what went wrong. `progress(fraction)` hears each step on the way. `lost(why)`, when given,
-- runs when a connection signed in closes or falls silent.
function login.start(account, token, done, progress, lost)
    assert(pb.load(native.PBFileManager.Instance:GetPBBytes("login")))
    login.close()
    login.account, login.token, login.done, login.progress, login.lost = account, token, done, progress, lost
    login.request = native.WebRequest.Get(native.DriverConfig.urlList.baseUrl .. "/servers.json"):Send()
    login.state, login.deadline, login.closed = "asking", nil, false
    login.clock, login.seen = 0, nil
end

local function finish(reply, why)
    login.state = reply and "in" or "failed"
    if not reply then login.close() end
    login.heard, login.sent = login.clock, login.clock
    login.done(reply, why)
end

local function drop(why)
    login.state = "lost"
    login.close()
    if login.lost then login.lost(why) end
end

-- A signed-in connection: what the server sends is taken off the connection, and a close or a silence ends it. A close
-- seen with the answer is reported once only, so it is kept from then.
local function keepAlive()
    login.closed = login.closed or login.client:CheckRecentState() == Client.CHANGE_CLOSE_STATE
    if login.closed then
        return drop("The game server closed the connection.")
    end
    for _ = 1, 16 do
        if not login.client:Receive() then break end
        login.heard = login.clock
    end
    if login.clock - login.heard >= login.silence then return drop("The game server stopped answering.") end
    if login.clock - login.sent >= login.beat then
        login.client:Send("", BEAT_SECTION, BEAT_METHOD)
        login.sent = login.clock
    end
end

-- The game server that a list names, as a host and a port, or nil when the list names none that can be used.
local function gameServer(text)
    local ok, servers = pcall(rapidjson.decode, text)
    local game = ok and type(servers) == "table" and servers.game
    if type(game) ~= "table" then return nil end
    local host, port = game.host, math.tointeger(game.port)
    if type(host) ~= "string" or host == "" or not port or port < 1 or port > 65535 then return nil end
    return host, port
end

-- `now` is the real time in seconds; the sign-in's time limit counts from its first update.
function login.update(now)
    if login.state == "idle" or login.state == "failed" or login.state == "lost" then return end
    local step = login.seen and math.min(math.max(now - login.seen, 0), LONGEST_STEP) or 0
    login.seen, login.clock = now, login.clock + step
    if login.state == "in" then return keepAlive() end
    login.deadline = login.deadline or login.clock + login.limit
    if login.clock >= login.deadline then return finish(nil, "The game server did not answer.") end
    if login.state == "asking" and login.request.isDone then
        local request = login.request
        login.request = nil
        local failed, text = request.hasFailed, not request.hasFailed and request.text
        request:Dispose()
        if failed then return finish(nil, "The list of game servers could not be fetched.") end
        local host, port = gameServer(text)
        if not host then return finish(nil, "The list of game servers names no game server.") end
        login.client = Client()
        login.client:Connect(host, port)
        login.state = "connecting"
        login.progress(0.4)
    elseif login.state == "connecting" then
        local change = login.client:CheckRecentState()
        if change == Client.CHANGE_CONNECT_STATE then
            local request = pb.encode("meadow.LoginRequest", {account = login.account, token = login.token})
            login.client:Send(request, LOGIN_SECTION, LOGIN_METHOD)
            login.state = "waiting"
            login.progress(0.8)
        elseif change == Client.CHANGE_CLOSE_STATE then
            finish(nil, "The game server could not be reached.")
        end
    elseif login.state == "waiting" then
        -- The close is taken before the packets, so that an answer which came before it is still seen. A frame takes
        -- a few packets at most, so that a server which sends without end cannot hold it.
        login.closed = login.closed or login.client:CheckRecentState() == Client.CHANGE_CLOSE_STATE
        for _ = 1, 16 do
            local body, section, method = login.client:Receive()
            if not body then
                if login.closed then finish(nil, "The game server closed the connection.") end
                return
            end
            if section == LOGIN_SECTION and method == LOGIN_METHOD then
                local ok, reply = pcall(pb.decode, "meadow.LoginReply", body)
                if not ok then return finish(nil, "The game server's answer could not be read.") end
                if reply.result ~= 0 then return finish(nil, "The game server did not let you in.") end
                return finish(reply)
            end
        end
    end
end

function login.close()
    if login.request then login.request:Dispose() end
    if login.client then login.client:Destroy() end
    login.request, login.client = nil, nil
end

return login
