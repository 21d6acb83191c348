local check = require "check"
local native = require "native"

-- A chat box from content: a field with a placeholder, a toggle group of two channels and an event trigger on the send
-- button. The script fills in the handlers, then taps, types and presses keys as a player would.
host.resize(480, 270)
host.pack({["builtin.ab/ChatBox.template"] = [[{
    "name": "ChatBox",
    "components": [{"$type": "Canvas"}, {"$type": "CanvasRaycaster"}, {"$type": "EventSystem"}, {"$type": "ToggleGroup"}],
    "children": [
        {"name": "Field", "components": [
            {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [170, 40],
             "sizeDelta": [300, 40]},
            {"$type": "Image", "color": "#F2F2F2FF"},
            {"$type": "InputField", "textComponent": "@Field/Text#Text", "placeholder": "@Field/Hint#Text",
             "characterLimit": 12, "lineType": "SingleLine"}],
         "children": [
            {"name": "Hint", "components": [
                {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-10, 0]},
                {"$type": "Text", "text": "说点什么…", "fontSize": 20, "alignment": "MiddleLeft", "color": "#80808080"}]},
            {"name": "Text", "components": [
                {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-10, 0]},
                {"$type": "Text", "fontSize": 20, "alignment": "MiddleLeft", "color": "#202020FF", "richText": false}]}]},
        {"name": "Send", "components": [
            {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [370, 40],
             "sizeDelta": [80, 40]},
            {"$type": "Image", "color": "#3070D0FF"},
            {"$type": "EventTrigger", "triggers": [{"eventID": "PointerClick"}, {"eventID": "PointerDown"}]}]},
        {"name": "World", "components": [
            {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [40, 120],
             "sizeDelta": [40, 40]},
            {"$type": "Image", "color": "#C0C0C0FF"},
            {"$type": "Toggle", "graphic": "@World/Check#Image", "group": "@#ToggleGroup"}],
         "children": [{"name": "Check", "components": [
             {"$type": "RectTransform", "sizeDelta": [24, 24]}, {"$type": "Image", "color": "#20A040FF",
              "raycastTarget": false}]}]},
        {"name": "Team", "components": [
            {"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 120],
             "sizeDelta": [40, 40]},
            {"$type": "Image", "color": "#C0C0C0FF"},
            {"$type": "Toggle", "graphic": "@Team/Check#Image", "group": "@#ToggleGroup", "isOn": false}],
         "children": [{"name": "Check", "components": [
             {"$type": "RectTransform", "sizeDelta": [24, 24]}, {"$type": "Image", "color": "#20A040FF",
              "raycastTarget": false}]}]}]
}]]})
local camera = native.SceneObject("Camera"):AddComponent(native.Camera)
camera.backgroundColor = native.Color(0.15, 0.15, 0.2, 1)
local box = native.EngineObject.Instantiate(native.Resources.Load("ChatBox"))
local field = box.transform:Find("Field"):GetComponent(native.InputField)
local world = box.transform:Find("World"):GetComponent(native.Toggle)
local team = box.transform:Find("Team"):GetComponent(native.Toggle)
local trigger = box.transform:Find("Send"):GetComponent(native.EventTrigger)
check.equal(#trigger.triggers, 2)
check.equal(trigger.triggers[1].eventID, native.EventTriggerType.PointerClick)

local sent, channel, typed = {}, {}, {}
trigger.triggers[1].callback:AddListener(function(event)
    sent[#sent + 1] = field.text
    field.text = ""
end)
team.onValueChanged:AddListener(function(on) channel[#channel + 1] = on and "team" or "world" end)
field.onValueChanged:AddListener(function(text) typed[#typed + 1] = text end)

local function tap(x, y)
    host.press(x, y)
    host.step()
    host.release()
    host.step(2)
end

host.step()
check.equal(box.transform:Find("Field/Hint"):GetComponent(native.Text).enabled, true)
tap(100, 40)
check.equal(field.isFocused, true)
check.equal(native.CanvasTools.IsFocusOnInputField(), true)
host.type_text("今晚一起打副本吗")
host.step()
host.key(native.Key.Backspace, true)
host.step()
host.key(native.Key.Backspace, false)
host.type_text("？好吗 还有更多")
host.step()
check.equal(field.text, "今晚一起打副本？好吗 还") -- twelve code points at most
check.equal(field.caretPosition, 12)
check.equal(box.transform:Find("Field/Hint"):GetComponent(native.Text).enabled, false)
tap(100, 120)
check.equal(team.isOn, true)
check.equal(world.isOn, false)
check.equal(channel, {"team"})

tap(100, 40)
field:SelectAll()
host.step(2)
local build = os.getenv("VESK_BUILD_DIR")
if build then host.screenshot(build .. "/text_input.png") end

tap(370, 40)
check.equal(sent, {"今晚一起打副本？好吗 还"})
check.equal(field.text, "")
check.equal(typed[#typed], "")
