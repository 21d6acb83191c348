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
