-- The hero: a walking actor on the path grid. The joystick steers it, a tap on the ground sends it there along a path,
-- and the camera rig follows it.
local native = require "native"
local art = require "game.art"
local meadow = require "game.meadow"
local N, DetVector3 = native.DetNumber, native.DetVector3

local hero = {}
-- How far ahead of the hero a push of the stick aims, in units.
local STEER_REACH = 0.8
-- A finger that comes up within this time and distance of where it came down is a tap.
local TAP_SECONDS, TAP_PIXELS = 0.4, 24

local function toLogic(point)
    return DetVector3(native.Vector3(point.x, 0, point.z))
end

function hero.open(name, hook)
    local actor = native.CatMgr.Instance:GenCat(1)
    actor.name = name
    actor.pathLayer = 0
    actor:PosTo(DetVector3(N(-3), N(0), N(-4)))
    actor:SetMoveSpeed(N(1, 5))
    hero.figure = art.figure(actor.sceneObject.transform, art.paint("Hero", {0.28, 0.5, 0.98}, {0.16, 0.24, 0.55}),
        art.paint("Skin", {1, 0.84, 0.68}, {0.75, 0.55, 0.48}), 1.2)
    hero.actor = actor

    -- The stick sits in the lower left; its reports are directions on the screen, which is the ground's x and z.
    hero.stick = native.DuckStick.AddDuckStick(native.StickType.Static, hook, nil, function(direction)
        hero.steer = direction
    end, function() hero.steer = nil end)
    hero.stick.keySimc = true
    hero.stick.bgSize, hero.stick.thumbSize, hero.stick.stickRadius = 260, 120, native.Vector2(400, 400)
    local sprites = native.UIResLoadMgr.Instance.uSpriteMgr
    sprites:SetImageSprite("Global_Common", "Disc", hero.stick.stickImage)
    sprites:SetImageSprite("Global_Common", "Disc", hero.stick.thumbImage)
    hero.stick.stickImage.color = native.Color(0.07, 0.11, 0.16, 0.55)
    hero.stick.thumbImage.color = native.Color(0.95, 0.85, 0.55, 0.9)

    hero.onTap = function(finger)
        if finger.onGUI or finger.onDuck then return end
        local moved = (finger.nowPosition - finger.startPosition).magnitude
        if finger.nowTime - finger.startTime > TAP_SECONDS or moved > TAP_PIXELS then return end
        local point = meadow.groundPoint(finger.nowPosition)
        if point then
            hero.taps = (hero.taps or 0) + 1
            native.ZLogger.InfoNoStack(("The hero walks to (%.1f, %.1f)"):format(point.x, point.z))
            actor:AgentTo(toLogic(point), nil)
        end
    end
    native.EasyDuck.Instance:AddOnEnd(hero.onTap)

    -- The rig looks down from the south at a point between the hero and the field, so that both stay in view.
    hero.focus = native.SceneObject("CameraFocus")
    local rig = native.GameCameraManager.Instance
    rig:SetDefault(native.Vector3(0, 1.25, -1), 19, 51, 0, 0, 40)
    rig:ResetDefault()
    rig:SetCameraState(native.CameraState.God)
    rig:SetCaster(hero.focus.transform, true)
end

-- One logic tick: a held stick keeps re-aiming the hero a little ahead of itself. The stick also reads WASD, which
-- are letters while the player types into a field.
function hero.tick()
    local typing = native.CanvasTools.IsFocusOnInputField()
    if hero.steer and hero.steer.magnitude > 0.1 and not typing then
        local from = hero.actor.pos
        local aim = native.Vector3(from.x + hero.steer.x * STEER_REACH, 0, from.z + hero.steer.y * STEER_REACH)
        -- Straight ahead, but no further than the hedges let it.
        hero.actor:MoveTo(hero.actor:GetLineWalkable(hero.actor.lpos, toLogic(aim)), nil)
        hero.steered = (hero.steered or 0) + 1
    end
    hero.actor:Update()
end

-- `field` is the point that the camera keeps in view besides the hero.
function hero.show(delta, field)
    hero.actor:UpdateShow(delta)
    hero.focus.transform.position = native.Vector3.Lerp(hero.actor.pos, field, 0.45)
    native.GameCameraManager.Instance:GCMUpdate()
end

function hero.close()
    if hero.onTap then native.EasyDuck.Instance:RemoveOnEnd(hero.onTap) end
    if hero.stick then hero.stick:Dispose() end
    if hero.actor then
        native.EngineObject.DestroyImmediate(hero.figure)
        hero.actor:Del()
    end
    if hero.focus then native.EngineObject.Destroy(hero.focus) end
    hero.actor, hero.stick, hero.onTap, hero.focus = nil, nil, nil, nil
end

return hero
