-- Signs in with the sample game's own module, as the game does, and prints how it ended. Arguments: the content
-- server's address, the schema file, the state of the sign-in in which its clock leaps past the time limit at every
-- update ("" for none), for a server that never answers, and what then: "pause" leaps it by hours once instead, as a
-- game paused in that state would see, and "stay" goes on once signed in until the connection is lost.
local base, schemaFile, leapIn, mode = arg[1], arg[2], arg[3], arg[4] or ""
local file = assert(io.open(schemaFile, "rb"))
local schema = file:read("a")
file:close()

local real = require "native"
package.loaded.native = setmetatable({
    PBFileManager = {Instance = {GetPBBytes = function() return schema end}},
    DriverConfig = {urlList = {baseUrl = base}},
}, {__index = real})
local login = assert(loadfile(os.getenv("VESK_SOURCE_DIR") .. "/sample/content/Arbor/Lua/lua.ab/game.login.lua"))()

local ended, clock, paused = nil, 0, false
login.start("player", "meadow", function(reply, why)
    ended = reply and ("in as " .. reply.name) or why
    if reply and mode == "stay" then ended = nil end
end, function() end, function(why) ended = "lost: " .. why end)
host.run_until(function()
    if login.state == leapIn and mode ~= "pause" then clock = clock + login.limit end
    if login.state == leapIn and mode == "pause" and not paused then clock, paused = clock + 5 * 3600, true end
    login.update(clock)
    return ended ~= nil
end)
login.close()
print(ended)
