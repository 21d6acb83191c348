-- The sample's stages go on when their pictures cannot be written: each stage is reached, and what waits for its
-- picture runs once, whether the picture was saved or not.
local check = require "check"

local real = require "native"
local source = os.getenv("VESK_SOURCE_DIR") .. "/sample/content/Arbor/Lua/lua.ab/game.stages.lua"
host.resize(64, 48)

for _, case in ipairs {"a folder", "a file in the folder's place"} do
    local data = os.tmpname()
    os.remove(data)
    real.FileUtils.CreateDir(data)
    if case ~= "a folder" then
        local blocker = assert(io.open(data .. "/screenshots", "w"))
        blocker:write("not a folder")
        blocker:close()
    end
    package.loaded.native = setmetatable({Application = {persistentDataPath = data}}, {__index = real})
    local stages = assert(loadfile(source))()
    package.loaded.native = real

    local taken = {}
    check.equal({case, pcall(stages.reach, "start", 0, function() taken[#taken + 1] = "start" end)}, {case, true})
    stages.reach("map", 2, function() taken[#taken + 1] = "map" end)
    stages.update()
    check.equal({case, taken}, {case, {"start"}})
    check.equal({case, pcall(stages.update)}, {case, true})
    stages.flush()
    check.equal({case, taken, stages.reached}, {case, {"start", "map"}, {"start", "map"}})
    local saved = io.open(data .. "/screenshots/02-map.png", "rb")
    check.equal({case, saved ~= nil}, {case, case == "a folder"})
    if saved then saved:close() end
    real.FileUtils.DeleteDir(data, true)
end
