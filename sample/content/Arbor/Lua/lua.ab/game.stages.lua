-- The stages of a play-through. Each one reached is logged and leaves a screenshot of the frame after it, which the
-- play-through's checks look at.
local native = require "native"

local stages = {reached = {}}
local pending = {}

local function save(shot)
    local folder = native.Application.persistentDataPath .. "/screenshots"
    native.FileUtils.CreateDir(folder)
    native.Graphics.SaveScreenshot(("%s/%02d-%s.png"):format(folder, shot.index, shot.name))
end

-- The screenshot is of the last frame drawn; with `frames` it waits for that many more, so that it shows what the
-- stage set up.
function stages.reach(name, frames)
    stages.reached[#stages.reached + 1] = name
    native.ZLogger.InfoNoStack("Stage reached: " .. name)
    local shot = {name = name, index = #stages.reached, frames = frames or 0}
    if shot.frames == 0 then save(shot) else pending[#pending + 1] = shot end
end

function stages.update()
    for i = #pending, 1, -1 do
        local shot = pending[i]
        shot.frames = shot.frames - 1
        if shot.frames <= 0 then
            table.remove(pending, i)
            save(shot)
        end
    end
end

-- Takes what is still due now.
function stages.flush()
    for _, shot in ipairs(pending) do shot.frames = 0 end
    stages.update()
end

return stages
