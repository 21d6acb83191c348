/*
 * Copies named objects and components from a scene object's outlets into a script's table.
 * `SetOutlet` picks the collection or the single outlet, and the two `Fill` overloads go from
 * outlet to entry to table field. Entries are set in list order, so of two found under one name
 * the later wins.
 */
#include "ui/tools/UILuaOutlet.h"

#include "platform/object/Console.h"
#include "platform/object/Format.h"

namespace Vesk {
namespace {

void Fill(LuaTable& table, const UILuaOutlet::OutLetInfo& entry) {
    // An `obj` that is no scene object leaves this null and is stored as it stands, whatever
    // `ComponentType` says.
    const Ref<SceneObject> object = As<SceneObject>(entry.obj);
    if (!object || entry.ComponentType == TypeOf<SceneObject>().fullName)
        table.Set(entry.Name, entry.obj);
    else if (const Ref<Component> component = object->GetComponent(entry.ComponentType))
        table.Set(entry.Name, component);
    else
        Console::LogError(Format("Missing Component `{0}` at object `{1}` which named `{2}`", entry.ComponentType,
                                 object, entry.Name));
}

void Fill(LuaTable& table, const Ref<UILuaOutlet>& outlet) {
    if (!outlet)
        return;
    // The table's metamethods may change the list.
    for (const Ref<UILuaOutlet::OutLetInfo>& entry : std::vector(outlet->outletInfoList))
        Fill(table, *entry);
}

} // namespace

void UILuaOutletController::SetOutlet(const Ref<LuaTable>& luaTable, const Ref<SceneObject>& object) {
    if (!luaTable)
        return;
    const Ref<UILuaOutletCollection> collection = object->GetComponent<UILuaOutletCollection>();
    // An object with neither component passes null here, which fills nothing.
    if (!collection)
        return Fill(*luaTable, object->GetComponent<UILuaOutlet>());
    for (const Ref<UILuaOutlet>& outlet : std::vector(collection->UILuaOutlets))
        Fill(*luaTable, outlet);
}

} // namespace Vesk
