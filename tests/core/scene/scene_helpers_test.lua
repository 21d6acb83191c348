local native, check = require "native", require "check"
local Vector3 = native.Vector3

local root, child = native.SceneObject("Root"), native.SceneObject("Child")
child.transform:SetParent(root.transform)
child:SetActive(false)
native.GameObjectExtensions.SetLayerRecursively(root, 9)
check.equal({root.layer, child.layer}, {9, 9})

native.EngineObject.DestroyImmediate(child)
check.equal({native.EngineObjectExtention.IsNull(child), native.SystemObjectExtention.IsNull(child)}, {true, false})

local rotate = native.TransformUtil
check.equal(rotate.rotateByAngle(180, Vector3(1, 2, 3), Vector3(1, 0, 0)), Vector3(-1, 2, -3))
check.equal(rotate.rotateByDir(Vector3(1, 2, 3), Vector3(1, 0, 0)), Vector3(3, 2, -1))

local reflect = native.ObjRefHelper
reflect.SetFieldValue(root, "tag", "Hero")
check.equal({reflect.TryGetFieldValue(root, "tag")}, {true, "Hero"})
check.equal({reflect.TryGetFieldValue(root, "layer")}, {false})
check.equal({reflect.TryInvoke(root, "SetActive", {false}), root.activeSelf}, {true, false})
check.equal({reflect.TryGetStaticFieldValue("Brenn.BrennEngine.Base.ColorConst", "RED")}, {true, "'#FF0000'"})
check.equal({reflect.TryInvokeStatic(native.ColorConst, "FormateColor", {"a", "<{0}>"})}, {true, "<a>"})
check.equal({reflect.TryInvokeStatic("ColorConst", "FormateColor", {})}, {false})
-- Among overloads of one count, the arguments' types choose: whole-valued floats are not cut to integers.
local function typed(ok, value) return {ok, value, math.type(value)} end
check.equal(typed(reflect.TryInvokeStatic(native.Random, "Range", {2.0, 2.0})), {true, 2.0, "float"})
check.equal(typed(reflect.TryInvokeStatic(native.Random, "Range", {0.25, 0.25})), {true, 0.25, "float"})
check.equal(typed(reflect.TryInvokeStatic(native.Random, "Range", {3, 3})), {true, 3, "integer"})
local block = native.MaterialPropertyBlock()
check.equal({reflect.TryInvoke(block, "SetFloat", {"_Glow", 0.5}), block:GetFloat("_Glow")}, {true, 0.5})
check.fails("no public field", reflect.GetFieldValue, root, "absent")
