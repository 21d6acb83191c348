-- Signing in: the content server names the game server, and the game connection carries the schema's messages.
local native = require "native"
local pb = require "pb"
local rapidjson = require "rapidjson"

local login = {state = "idle"}
local LOGIN_SECTION, LOGIN_METHOD = 1, 1
-- How long, in seconds of real time, a sign-in may take from its start to the server's answer before it is given up.
login.limit = 20
local Client = native.SNTCPClient

-- `done(reply, why)` runs once the server has answered, or once the sign-in has failed: the reply is then nil and
-- `why` says, for the player, what went wrong. `progress(fraction)` hears each step on the way.
function login.start(account, token, done, progress)
    assert(pb.load(native.PBFileManager.Instance:GetPBBytes("login")))
    login.close()
    login.account, login.token, login.done, login.progress = account, token, done, progress
    login.request = native.WebRequest.Get(native.DriverConfig.urlList.baseUrl .. "/servers.json"):Send()
    login.state, login.deadline, login.closed = "asking", nil, false
end

local function finish(reply, why)
    login.state = reply and "in" or "failed"
    if not reply then login.close() end
    login.done(reply, why)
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
    if login.state == "idle" or login.state == "in" or login.state == "failed" then return end
    login.deadline = login.deadline or now + login.limit
    if now >= login.deadline then return finish(nil, "The game server did not answer.") end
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
