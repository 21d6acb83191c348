local check = require "check"
local native = require "native"

-- What the canvas tools answer to the arguments that scripts leave out.
local Tools = native.CanvasTools
local root = native.SceneObject("Root")
root:AddComponent(native.Image)

check.equal(#Tools.FindComponentsInChild(nil, root, true), 0)
check.equal(#Tools.FindComponentsInChild("", root, true), 0)
check.equal(#Tools.FindComponentsInChild("Image", nil, true), 0)
check.equal(#Tools.FindComponentsInChild("Image", root, true), 1)

-- A model's centre is that of its skinned mesh, hidden or not; other renderers do not count.
local model = native.SceneObject("Model")
local body = native.SceneObject("Body")
body.transform:SetParent(model.transform, false)
body.transform.localPosition = native.Vector3(10, 0, 0)
body:AddComponent(native.MeshRenderer)
local skin = native.SceneObject("Skin")
skin.transform:SetParent(body.transform, false)
skin:AddComponent(native.SkinnedMeshRenderer).localBounds = native.Bounds(native.Vector3(1, 2, 3), native.Vector3(2, 2, 2))
skin:SetActive(false)
check.equal(Tools.GetUICenterInWorldSpace(model), native.Vector3(11, 2, 3))
