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
check.fails("no public field", reflect.GetFieldValue, root, "absent")
