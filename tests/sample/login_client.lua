-- Signs in with the sample game's own module, as the game does, and prints how it ended. Arguments: the content
-- server's address, the schema file, and the state of the sign-in in which its clock leaps past the time limit ("" for
-- none), for a server that never answers.
local base, schemaFile, leapIn = arg[1], arg[2], arg[3]
local file = assert(io.open(schemaFile, "rb"))
local schema = file:read("a")
file:close()

local real = require "native"
package.loaded.native = setmetatable({
    PBFileManager = {Instance = {GetPBBytes = function() return schema end}},
    DriverConfig = {urlList = {baseUrl = base}},
}, {__index = real})
local login = assert(loadfile(os.getenv("VESK_SOURCE_DIR") .. "/sample/content/Arbor/Lua/lua.ab/game.login.lua"))()

local ended, clock = nil, 0
login.start("player", "meadow", function(reply, why) ended = reply and ("in as " .. reply.name) or why end,
    function() end)
host.run_until(function()
    if login.state == leapIn then clock = clock + login.limit end
    login.update(clock)
    return ended ~= nil
end)
login.close()
print(ended)
