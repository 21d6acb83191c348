-- Signing in: the content server names the game server, and the game connection carries the schema's messages.
local native = require "native"
local pb = require "pb"
local rapidjson = require "rapidjson"

local login = {state = "idle"}
local LOGIN_SECTION, LOGIN_METHOD = 1, 1
local Client = native.SNTCPClient

-- `done(reply)` runs once the server has answered; a reply of nil means the sign-in failed.
function login.start(account, token, done)
    assert(pb.load(native.PBFileManager.Instance:GetPBBytes("login")))
    login.account, login.token, login.done = account, token, done
    login.request = native.WebRequest.Get(native.DriverConfig.urlList.baseUrl .. "/servers.json"):Send()
    login.state = "asking"
end

local function finish(reply)
    login.state = reply and "in" or "failed"
    login.done(reply)
end

function login.update()
    if login.state == "asking" and login.request.isDone then
        local servers = not login.request.hasFailed and rapidjson.decode(login.request.text)
        login.request:Dispose()
        if not servers then return finish(nil) end
        login.client = Client()
        login.client:Connect(servers.game.host, servers.game.port)
        login.state = "connecting"
    elseif login.state == "connecting" then
        local change = login.client:CheckRecentState()
        if change == Client.CHANGE_CONNECT_STATE then
            local request = pb.encode("meadow.LoginRequest", {account = login.account, token = login.token})
            login.client:Send(request, LOGIN_SECTION, LOGIN_METHOD)
            login.state = "waiting"
        elseif change == Client.CHANGE_CLOSE_STATE then
            finish(nil)
        end
    elseif login.state == "waiting" then
        local body, section, method = login.client:Receive()
        if body and section == LOGIN_SECTION and method == LOGIN_METHOD then
            local reply = pb.decode("meadow.LoginReply", body)
            finish(reply.result == 0 and reply or nil)
        end
    end
end

function login.close()
    if login.client then login.client:Destroy() end
end

return login
