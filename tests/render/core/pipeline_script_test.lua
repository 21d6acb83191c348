-- Scripts build a pipeline with a quality volume and a camera, and the screenshot shows its output.
local native, check = require "native", require "check"

local folder = os.getenv("VESK_SOURCE_DIR") .. "/sample/content/Arbor/Shaders/AllShader.ab/"
local sources = {}
for _, name in ipairs {"Lumo_Uber.shader", "Lumo_Copy.shader", "Lumo_Blur.shader"} do
    local file = assert(io.open(folder .. name))
    sources["builtin.ab/" .. name] = file:read("a")
    file:close()
end
host.pack(sources)
host.resize(64, 32)

local Extend = native.Brenn.Plugins.Extend
local volume = native.SceneObject("Quality"):AddComponent(Extend.RenderSettingsVolume)
volume.renderScaleMode = Extend.RenderScaleMode.LightWeightRenderScale
volume.renderScale = 0.5
volume.sharedProfile = Extend.UltraRendererProfile()
local photo = Extend.PhotoGraphySetting.Settings()
photo.fixedFactor = 2
photo.horizontalLines = {0.25, 0.75}
volume.sharedProfile.photoGraphySetting.settings = photo
local lines = volume.sharedProfile.photoGraphySetting.settings.horizontalLines
check.equal({#lines, lines[1], lines[2]}, {2, 0.25, 0.75})

local pipeline = native.SceneObject("Pipeline"):AddComponent(Extend.UltraRenderPipeline)
check.equal(Extend.UltraRenderPipeline.instance, pipeline)
local cameraObject = native.SceneObject("Main")
local camera = cameraObject:AddComponent(native.Camera)
camera.backgroundColor = native.Color(0, 1, 0, 1)
local data = cameraObject:AddComponent(Extend.UltraCameraData)
data.overrideInUltraRP = true
host.step(2)
check.equal({data.dataName, data.activeBufferInUltraRP, camera.targetTexture.width}, {"Main", true, 32})

local path = os.tmpname()
host.screenshot(path)
local file = assert(io.open(path, "rb"))
local picture = native.Texture2D(1, 1)
check.equal(picture:LoadImage(file:read("a")), true)
file:close()
os.remove(path)
local middle = picture:GetPixel(32, 16)
check.equal({picture.width, middle.r, middle.g}, {64, 0, 1})

-- Every pass's setting copies another's values, leaving its own enabled flag, and refuses one of another kind.
local function copied(kind, field, value)
    local from, to = Extend[kind](), Extend[kind]()
    local settings = from.settings
    settings[field] = value
    from.settings = settings
    from.enabled = true
    to:LerpSettingValues(from, 0)
    return {to.settings[field], to.enabled}
end
check.equal(copied("ReflectionSetting", "reflectionPlaneName", "lake"), {"lake", false})
check.equal(copied("FogSetting", "warFogAspect", 2), {2, false})
check.equal(copied("PhotoGraphySetting", "lineWidth", 5), {5, false})
check.equal(copied("DrawOutlineSetting", "extraDrawColor", native.Color(1, 0, 0, 1)), {native.Color(1, 0, 0, 1), false})
check.equal(copied("ShadowSetting", "shadowColor", native.Color(0, 0, 1, 1)), {native.Color(0, 0, 1, 1), false})
Extend.OpaqueBlurSetting():LerpSettingValues(Extend.OpaqueBlurSetting(), 1)
check.fails("none", function() Extend.FogSetting():LerpSettingValues(nil, 1) end)

-- Numbers beyond the int range: a camera deeper than any int still renders last, one below every int first, and the
-- fog of a very wide aspect stops at the largest texture.
local topObject = native.SceneObject("Top")
local top = topObject:AddComponent(native.Camera)
top.backgroundColor = native.Color(1, 0, 0, 1)
topObject:AddComponent(Extend.UltraCameraData).overrideInUltraRP = true
for _, case in ipairs {{1e30, 1}, {-1e30, 0}, {math.huge, 1}, {-math.huge, 0}, {0 / 0}} do
    top.depth = case[1]
    host.step(2)
    if case[2] then
        host.screenshot(path)
        file = assert(io.open(path, "rb"))
        picture:LoadImage(file:read("a"))
        file:close()
        os.remove(path)
        check.equal({case[1], picture:GetPixel(32, 16).r}, {case[1], case[2]})
    end
end
native.EngineObject.DestroyImmediate(topObject)

local fog = volume.sharedProfile.fogSetting
local settings = fog.settings
settings.fogMode = Extend.UltraFogMode.WarFog
settings.warFogAspect = 1e30
fog.settings = settings
fog.enabled = true
host.step(2)
check.equal(native.Shader.GetGlobalTexture("_Lumo_WarFog_Tex").width, 8192)
