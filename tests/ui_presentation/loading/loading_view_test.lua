local check = require "check"
local native = require "native"

local function element(parent, name, component)
    local object = native.SceneObject(name)
    object:AddComponent(native.RectTransform)
    object.transform:SetParent(parent.transform, false)
    return component and object:AddComponent(component) or object
end

do -- The scripts drive a phase, hear the hide once, and take back a callback by identity.
    local canvas = native.SceneObject("Canvas")
    canvas:AddComponent(native.Canvas)
    local view = element(canvas, "LoadingView")
    element(element(element(element(view, "SldLoading", native.Slider).sceneObject, "BgList"), "Simple"), "Text", native.Text)

    local loading = native.GameLoadingView.Instance
    loading:SetViewGO(view, nil)
    loading:SetTaskProgresses({8, 9, 0.25, 0.75})
    local heard = {}
    local function held() heard[#heard + 1] = "held" end
    loading:AddAfterAutoHideCallback(function() heard[#heard + 1] = "after" end, false)
    loading:AddAfterAutoHideCallback(held, true)
    loading:RemoveAfterAutoHideCallback(held, true)
    loading.isAutoShowHide = true
    loading:SetTaskProg(8, 1)
    check.equal(native.typeof(loading.gameObject), native.SceneObject)
    check.equal(view.transform:Find("SldLoading/BgList/Simple/Text"):GetComponent(native.Text).text, "Login 25%")
    loading:SetTaskProg(9, 1)
    check.equal({loading.progress, view.activeSelf, heard}, {1, false, {"after"}})
end

do -- A tap on the dialog's button confirms it.
    host.resize(800, 600)
    local root = native.SceneObject("Dialog")
    root:AddComponent(native.Canvas)
    root:AddComponent(native.CanvasRaycaster)
    root:AddComponent(native.EventSystem)
    local panel = element(root, "ConfirmPanel")
    element(panel, "Title", native.Text)
    local button = element(element(panel, "Btns"), "OkBtn", native.Image)
    button.rectTransform.sizeDelta = native.Vector2(200, 100)
    button.sceneObject:AddComponent(native.Button)
    element(button.sceneObject, "Text", native.Text)
    local dialog = root:AddComponent(native.UMainConfirmView)
    local confirmed = 0
    dialog:ShowConfirmView("Title", "Message", "OK", function() confirmed = confirmed + 1 end, 0)
    host.step()
    host.press(400, 300)
    host.step()
    host.release()
    host.step(3)
    check.equal({confirmed, dialog.isShowing, root.activeSelf}, {1, false, false})
end

do -- A phase that a script leaves out, in either form, declares nothing.
    local loading = native.GameLoadingView.Instance
    loading:SetTaskProgresses({8}, {1})
    loading:SetTaskProgresses(nil)
    loading:SetTaskProgresses(nil, {1})
    loading:SetTaskProgresses({9}, nil)
    loading:SetTaskProg(8, 0.5)
    check.equal(loading.progress, 0.5)
end
