-- The stages of a play-through. Each one reached is logged and leaves a screenshot, which the play-through's checks
-- look at. Once its screenshot is taken a stage is also a mark that a recorded input may wait for, as are the moments
-- that `stages.mark` names, so that the recording acts on what is on the screen however long the loads and the frames
-- take.
local native = require "native"

local stages = {reached = {}}
local pending = {}

local function save(shot)
    local folder = native.Application.persistentDataPath .. "/screenshots"
    native.FileUtils.CreateDir(folder)
    -- A picture that cannot be written, on a full or read-only device, must not stop the game at that stage.
    local saved, why = pcall(native.Graphics.SaveScreenshot, ("%s/%02d-%s.png"):format(folder, shot.index, shot.name))
    if not saved then
        native.ZLogger.WarningNoStack("The picture of stage " .. shot.name .. " was not saved: " .. why)
    end
    stages.mark(shot.name)
    if shot.taken then shot.taken() end
end

-- Tells a recorded input that the game is at `name`, such as a panel that has finished opening.
function stages.mark(name)
    native.InputScript.Reach(name)
end

-- The screenshot is of the last frame drawn; with `frames` it waits for that many more, so that it shows what the
-- stage set up. `taken`, if given, runs once it is saved.
function stages.reach(name, frames, taken)
    stages.reached[#stages.reached + 1] = name
    native.ZLogger.InfoNoStack("Stage reached: " .. name)
    local shot = {name = name, index = #stages.reached, frames = frames or 0, taken = taken}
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
