local check = require "check"
local native = require "native"

-- Before Start sets up its drawer, the cost overlay refuses to draw a digit; once set up it draws.
local stats = native.SceneObject("Stats"):AddComponent(native.InGameStats)
local calls = {
    {stats.DrawDigit, stats, 3, 0, 7, false},
    {stats.DrawNum, stats, -1, 0, 1.5, true, native.Color.white},
    {stats.DrawNum, stats, 2147483647, -7, 1234, false, native.Color.white},
}
for _, call in ipairs(calls) do check.fails("once its drawer is set up", table.unpack(call)) end
stats:InitStatsDrawer()
check.equal({stats:DrawNum(-1, 0, 1.5, true, native.Color.white), stats:DrawNum(3, -7, 1234, false, native.Color.white)},
    {13, 19})
stats:DrawDigit(3, 0, 7, false)
-- A glyph or dot may stand at any int, even where its far edge lies past the largest.
for _, at in ipairs {{0x7fffffff, 0}, {-0x80000000, 0x7fffffff}} do
    stats:DrawDot(at[1], at[2])
    stats:Draw8(at[1], at[2])
end

-- Scripts may set any int in the frame-rate overlay's layout, and mark any frame of the cost overlay: nothing
-- overflows (the sanitizers' build fails on that), and the open overlay keeps drawing.
host.resize(1280, 720)
local camera = native.SceneObject("Main"):AddComponent(native.Camera)
native.FPS.AddMe(native.SceneObject("Overlay"))
local fps = native.FPS.instance
fps.logContent = "log"
host.step(3)
host.press(40, 720 - 25)
host.step()
host.release()
host.step()
local big, least = 0x7fffffff, -0x80000000
local layouts = {
    {30, 20, 45, 10, big, 0, 60, 0, 50, 10, 10, 5, 3},
    {30, 20, 45, big, 100, least, 60, 0, 50, big, big, 5, big},
    {30, 20, 45, 10, least, 0, 60, least, least, least, least, 5, least},
}
for _, layout in ipairs(layouts) do
    fps.uiValues = layout
    fps.fontSize = layout[4] == big and big or 16
    host.step(2)
end
fps.uiValues = {30, 20, 45, 10, 100, 0, 60, 0, 50, 10, 10, 5, 3}
fps.fontSize = 16
camera.sceneObject:AddComponent(native.InGameStats)
host.step(2)
for _, frame in ipairs {big, big - 1, least} do
    native.InGameStats.SetCreateRenderDatasFrame(frame)
    host.step(2)
end

-- Taking the cost overlay away and putting it back in one frame leaves it shown.
native.InGameStatsServer.AddMe(native.SceneObject("Server"), -1, false, 1, 0.25)
host.step(3)
local server = native.InGameStatsServer.instance
local steps = {
    function() server:RemoveCameraState() server:UpdateXY(0.5, 0.5) end,
    function() server:RemoveCameraState() server:UpdateCameraCondition(0, false) end,
    function() server:RemoveCameraState() server:UpdateCameraCondition(-1, true) end,
}
for index, step in ipairs(steps) do
    step()
    host.step(3)
    check.equal({index, camera.sceneObject:GetComponent(native.InGameStats) ~= nil}, {index, true})
end
native.EngineObject.DestroyImmediate(server.sceneObject)
native.EngineObject.DestroyImmediate(fps.sceneObject)

-- A script may run the GPU timer's Init again, or on a destroyed timer: no camera callback outlives the timer.
local timer = native.SceneObject("Timer"):AddComponent(native.RenderTiming)
timer:Init()
timer:Init()
host.step(2)
native.EngineObject.DestroyImmediate(timer.sceneObject)
check.fails("The RenderTiming has been destroyed", timer.Init, timer)
timer = nil
collectgarbage()
host.step(3)
