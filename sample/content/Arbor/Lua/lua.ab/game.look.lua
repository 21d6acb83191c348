-- How the meadow is drawn: the main camera on the render pipeline, with the figures' shadows and the war fog from the
-- renderer profile of the chosen quality tier, and bloom and grading from the post-effect profiles. The sunny glade at
-- the end of the path has a look of its own, which fades in as the hero walks into it.
local native = require "native"
local art = require "game.art"
local Extend = native.Brenn.Plugins.Extend

local look = {}
-- The tiers, best first; each is a quality volume with the renderer profile "Meadow" .. name.
look.tiers = {"High", "Medium", "Low"}
-- How far the hero and the Wardens see through the fog, in units.
local HERO_SIGHT, WARDEN_SIGHT = 6, 3.5
-- The glade: its middle, its size, and how far beyond it its look starts to show.
local GLADE, GLADE_SIZE, GLADE_FADE = native.Vector3(2, 1, -2.5), native.Vector3(3, 3, 2.4), 1.5
-- The lowest tier draws no post effects at all.
local POST_EFFECTS = {"Bloom", "ColorGrading"}

-- Puts the main camera on the pipeline and starts loading the profiles; `look.update` finishes once they are in.
function look.start()
    local camera = native.Camera.main
    look.utils = native.Brenn.BrennEngine.Base.UltraRenderPipelineUtils(camera.sceneObject)
    -- A restarted script finds the camera already joined.
    if not camera.sceneObject:GetComponent(Extend.UltraCameraData) then
        look.utils:AddUltraCameraData(camera.sceneObject)
    end
    look.camera = camera
end

local function loaded()
    return look.utils.aggregatRendererFile:GetO("Meadow" .. look.tiers[#look.tiers]) ~= nil
        and look.utils.aggregatePostEffectFile:GetO("Glade") ~= nil
end

-- One quality volume a tier; only the chosen one is enabled.
local function makeTiers(root)
    look.volumes = {}
    for index, name in ipairs(look.tiers) do
        local object = native.SceneObject("Quality" .. name)
        object.transform:SetParent(root.transform, false)
        local volume = object:AddComponent(Extend.RenderSettingsVolume)
        volume.sharedProfile = look.utils:LoadUltraRendererProfile("Meadow" .. name)
        volume.cameraOverrideInRPNames = {look.camera.sceneObject.name}
        volume.enabled = false
        look.volumes[index] = volume
    end
end

-- The meadow's look everywhere, and the glade's in and round its box.
local function makeVolumes(root)
    look.utils:QuickAddPostEffectVolume(root.transform, true, 0, 1, "Meadow")
    local glade = look.utils:QuickAddPostEffectVolume(root.transform, false, 1, 1, "Glade")
    glade.transform.localPosition = GLADE
    glade.sceneObject:AddComponent(native.BoxCollider).size = GLADE_SIZE
    glade.blendDistance = GLADE_FADE
end

-- What opens the fog: a flat disc that only the fog camera draws, under each one who sees.
local function sight(parent, radius)
    local object = native.SceneObject("Sight")
    object.transform:SetParent(parent, false)
    object.transform.localEulerAngles = native.Vector3(90, 0, 0)
    object.transform.localScale = native.Vector3(radius * 2, radius * 2, 1)
    object:AddComponent(native.MeshFilter).sharedMesh = native.Mesh.quad
    return object
end

-- The button in the lower right corner of the HUD that steps through the tiers, as the Q key does.
local function makeButton()
    local layer = native.SceneObject.Find("URoot/Canvas/NickLayer").transform
    local object = native.SceneObject("QualityButton")
    local rect = object:AddComponent(native.RectTransform)
    rect:SetParent(layer, false)
    rect.anchorMin, rect.anchorMax, rect.pivot = native.Vector2(1, 0), native.Vector2(1, 0), native.Vector2(1, 0)
    rect.anchoredPosition, rect.sizeDelta = native.Vector2(-24, 24), native.Vector2(340, 70)
    local image = object:AddComponent(native.Image)
    image.color = native.Color(0.07, 0.11, 0.16, 0.75)
    local button = object:AddComponent(native.Button)
    button.targetGraphic = image
    button.onClick:AddListener(look.nextTier)
    local text = native.SceneObject("Text")
    local textRect = text:AddComponent(native.RectTransform)
    textRect:SetParent(rect, false)
    textRect.anchorMin, textRect.anchorMax, textRect.sizeDelta = native.Vector2(0, 0), native.Vector2(1, 1),
        native.Vector2(-32, -16)
    look.label = text:AddComponent(native.Text)
    look.label.text, look.label.fontSize, look.label.alignment = "Quality", 32, native.TextAnchor.MiddleCenter
    look.label.color = native.Color(0.95, 0.85, 0.55, 1)
    look.label.raycastTarget = false
    look.button = object
end

-- Called with the meadow's root, the hero's actor and the battle, once the map is up.
function look.open(root, hero, battle)
    look.root, look.hero, look.battle = root, hero, battle
    look.heroSight = sight(hero.sceneObject.transform, HERO_SIGHT)
    makeButton()
    look.pending = true
end

-- Whether the map's look is in: its tiers, volumes and shadows.
function look.ready()
    return look.volumes ~= nil
end

-- Picks a tier by its number in `look.tiers`, and tells the log.
function look.setTier(index)
    if not look.volumes then
        look.wanted = index
        return
    end
    look.tier = (index - 1) % #look.tiers + 1
    for i, volume in ipairs(look.volumes) do volume.enabled = i == look.tier end
    for _, effect in ipairs(POST_EFFECTS) do
        look.utils:SetGlobalPostEffectSettingState(effect, look.tier < #look.tiers)
    end
    local name = look.tiers[look.tier]
    native.ZLogger.InfoNoStack("Quality: " .. name)
    if look.label then look.label.text = "Quality: " .. name end
end

-- The next lower tier, and from the lowest back to the best.
function look.nextTier()
    look.setTier((look.tier or look.wanted or 1) + 1)
end

-- The pipeline's projector casts the shadows now, of the figures and the hedges, in place of the sun's own map.
local function castShadows(root)
    for i = 0, root.transform.childCount - 1 do
        local child = root.transform:GetChild(i).sceneObject
        if child.name == "Hedge" then child.layer = art.CASTERS end
        local light = child:GetComponent(native.Light)
        if light then light.shadows = native.LightShadows.None end
    end
end

local function finish()
    look.pending = false
    castShadows(look.root)
    makeTiers(look.root)
    makeVolumes(look.root)
    look.camera.sceneObject:GetComponent(Extend.UltraRenderPipeline).postEffectVolumeTrigger =
        look.hero.sceneObject.transform
    look.setTier(look.wanted or 1)
end

-- Each frame: finishes the set-up once the profiles are in, follows the quality key, and opens the fog where the
-- hero and the living Wardens are.
function look.update()
    if look.pending and loaded() then finish() end
    if native.Input.GetKeyDown(native.Key.Q) and not native.CanvasTools.IsFocusOnInputField() then look.nextTier() end
    if not look.volumes then return end
    look.utils:PrepareWarFogInstanceDraw(look.heroSight.transform)
    for _, soldier in ipairs(look.battle.soldiers or {}) do
        if soldier.squad == 1 and soldier.health > 0 then
            soldier.sight = soldier.sight or sight(soldier.actor.sceneObject.transform, WARDEN_SIGHT)
            look.utils:PrepareWarFogInstanceDraw(soldier.sight.transform)
        end
    end
    look.utils:ExcuteWarFogInstanceDraw(look.heroSight)
end

-- Before the actors go back to their pool, which takes back only bare objects.
function look.close()
    if look.heroSight then native.EngineObject.DestroyImmediate(look.heroSight) end
    for _, soldier in ipairs(look.battle and look.battle.soldiers or {}) do
        if soldier.sight then native.EngineObject.DestroyImmediate(soldier.sight) end
        soldier.sight = nil
    end
    if look.button then native.EngineObject.Destroy(look.button) end
    -- A map opened anew keeps the tier that the player chose.
    look.wanted = look.tier or look.wanted
    look.root, look.hero, look.battle, look.volumes, look.heroSight, look.button, look.label = nil
    look.tier = nil
end

return look
