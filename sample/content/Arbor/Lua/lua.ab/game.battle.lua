-- Two squads on the northern field. Everything here happens in logic ticks, in fixed-point numbers, so that the same
-- battle plays out on every machine and at every frame rate: each soldier walks a path toward the nearest foe,
-- shoulders through the crowd and strikes once it is close enough.
local native = require "native"
local art = require "game.art"
local N, DetVector3 = native.DetNumber, native.DetVector3

local battle = {ticks = 0}

local SQUADS = {
    {name = "Wardens", color = {0.3, 0.55, 1}, shade = {0.16, 0.24, 0.55}, x = -7},
    {name = "Raiders", color = {0.95, 0.35, 0.25}, shade = {0.55, 0.16, 0.16}, x = 7},
}
local SOLDIERS = 6
local HEALTH, STRIKE, REACH = 12, 3, N(9, 10)
-- A soldier strikes every so many ticks, and looks for a new foe as often.
local STRIKE_TICKS, AIM_TICKS = 8, 15
-- The battle ends when a squad is gone, or after this many ticks.
local LAST_TICK = 600

local function distance(a, b)
    return (a.lpos - b.lpos).magnitude
end

local function nearestFoe(soldier)
    local best, bestDistance
    for _, other in ipairs(battle.soldiers) do
        if other.health > 0 and other.squad ~= soldier.squad then
            local d = distance(soldier.actor, other.actor)
            if not best or d < bestDistance then best, bestDistance = other, d end
        end
    end
    return best, bestDistance
end

function battle.open()
    battle.soldiers, battle.ticks, battle.over = {}, 0, false
    local skin = art.paint("Skin", {1, 0.84, 0.68}, {0.75, 0.55, 0.48})
    for side, squad in ipairs(SQUADS) do
        squad.alive = SOLDIERS
        local body = art.paint(squad.name, squad.color, squad.shade)
        for i = 1, SOLDIERS do
            local actor = native.CatMgr.Instance:GenCat(1)
            actor.name = squad.name .. i
            actor.pathLayer = 0
            actor:PosTo(DetVector3(N(squad.x), N(0), N(1 + i)))
            actor:SetMoveSpeed(N(3, 20))
            local figure = art.figure(actor.sceneObject.transform, body, skin)
            battle.soldiers[#battle.soldiers + 1] = {actor = actor, figure = figure, squad = side, health = HEALTH,
                index = i}
        end
    end
end

local function strike(soldier, foe)
    foe.health = foe.health - STRIKE
    if foe.health <= 0 then
        SQUADS[foe.squad].alive = SQUADS[foe.squad].alive - 1
        foe.actor:Stop()
        foe.actor.visible = false
    end
end

-- One logic tick of the whole battle, in a fixed order.
function battle.tick()
    if battle.over then return end
    battle.ticks = battle.ticks + 1
    for _, soldier in ipairs(battle.soldiers) do
        if soldier.health > 0 then
            local foe, d = nearestFoe(soldier)
            if not foe then break end
            if d <= REACH then
                soldier.actor:Stop()
                if (battle.ticks + soldier.index) % STRIKE_TICKS == 0 then strike(soldier, foe) end
            elseif (battle.ticks + soldier.index) % AIM_TICKS == 1 then
                soldier.actor:AgentTo(foe.actor.lpos, nil)
            end
        end
    end
    for _, soldier in ipairs(battle.soldiers) do
        if soldier.health > 0 then soldier.actor:Update() end
    end
    if SQUADS[1].alive == 0 or SQUADS[2].alive == 0 or battle.ticks >= LAST_TICK then
        battle.over = true
        native.ZLogger.InfoNoStack(("Battle over after %d ticks: %s %d, %s %d, state %s"):format(battle.ticks,
            SQUADS[1].name, SQUADS[1].alive, SQUADS[2].name, SQUADS[2].alive, battle.stateHash()))
    end
end

function battle.show(delta)
    for _, soldier in ipairs(battle.soldiers or {}) do soldier.actor:UpdateShow(delta) end
end

-- A digest of the battle's logic state: every soldier's health and exact position.
function battle.stateHash()
    local hash = 2166136261
    local function mix(value)
        for digit in tostring(value):gmatch(".") do hash = ((hash ~ digit:byte()) * 16777619) % 4294967296 end
    end
    for _, soldier in ipairs(battle.soldiers) do
        mix(soldier.health)
        local x, y, z = soldier.actor:GetLPosAllNumer()
        mix(x) mix(y) mix(z)
    end
    return ("%08x"):format(hash)
end

-- Where the soldiers that still stand are, on average; the field's middle before the battle.
function battle.center()
    local x, z, count = 0, 0, 0
    for _, soldier in ipairs(battle.soldiers or {}) do
        if soldier.health > 0 then
            local pos = soldier.actor.pos
            x, z, count = x + pos.x, z + pos.z, count + 1
        end
    end
    if count == 0 then return native.Vector3(0, 0, 4) end
    return native.Vector3(x / count, 0, z / count)
end

function battle.squads()
    return SQUADS
end

function battle.close()
    for _, soldier in ipairs(battle.soldiers or {}) do
        native.EngineObject.DestroyImmediate(soldier.figure)
        soldier.actor:Del()
    end
    battle.soldiers = nil
end

return battle
