/*
 * Checks how UILuaOutletController copies the entries of an object's outlets into a Lua table. An
 * entry gives the field's name, the full type name of the part wanted and the object to take it
 * from; the table is then read back by field name.
 */
#include "ui/tools/UILuaOutlet.h"

#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

Ref<UILuaOutlet::OutLetInfo> Entry(std::string name, std::string type, Ref<EngineObject> object) {
    Ref entry = New<UILuaOutlet::OutLetInfo>();
    entry->Name = std::move(name);
    entry->ComponentType = std::move(type);
    entry->obj = std::move(object);
    return entry;
}

TEST(UILuaOutletTest, ATemplateFillsTheScriptsTableAndAMissingPartLeavesItsFieldAlone) {
    const Ref<SceneObject> view = SceneObject::Create("View");
    const Ref<Image> image = view->AddComponent<Image>();
    // A material is no scene object, so its entry, although typed as Image, has no component to
    // look up.
    const Ref material = New<Material>(Graphic::defaultMaterial());
    const Ref<UILuaOutlet> outlet = view->AddComponent<UILuaOutlet>();
    outlet->outletInfoList = {
        Entry("object", TypeOf<SceneObject>().fullName, view), Entry("transform", TypeOf<Transform>().fullName, view),
        Entry("image", TypeOf<Image>().fullName, view),        Entry("button", TypeOf<Button>().fullName, view),
        Entry("material", TypeOf<Image>().fullName, material),
    };
    Testing::Script script;
    // The view has no Button, so the field's earlier value must survive and the gap must be logged
    // once.
    const auto table = script.Run("return {button = 'kept'}").Get<Ref<LuaTable>>();
    const Testing::LogCapture log;
    UILuaOutletController::SetOutlet(table, view);
    EXPECT_EQ(table->Get<Ref<SceneObject>>("object"), view);
    EXPECT_EQ(table->Get<Ref<Transform>>("transform"), view->transform());
    EXPECT_EQ(table->Get<Ref<Image>>("image"), image);
    EXPECT_EQ(table->Get<Ref<Material>>("material"), material) << "what is not a scene object is stored as it is";
    EXPECT_EQ(table->Get<std::string>("button"), "kept");
    EXPECT_EQ(log.Count("Missing Component `" + TypeOf<Button>().fullName + "` at object"), 1);

    // Outlets spread over a collection are taken from it, and the object's own outlet is passed over.
    const Ref<SceneObject> other = SceneObject::Create("Other");
    const Ref<UILuaOutlet> spread = other->AddComponent<UILuaOutlet>();
    spread->outletInfoList = {Entry("view", TypeOf<SceneObject>().fullName, view)};
    // The null in front must be skipped for the second outlet to be reached.
    view->AddComponent<UILuaOutletCollection>()->UILuaOutlets = {nullptr, spread};
    const auto second = script.Run("return {}").Get<Ref<LuaTable>>();
    UILuaOutletController::SetOutlet(second, view);
    EXPECT_EQ(second->Get<Ref<SceneObject>>("view"), view);
    // The view's own outlet would have set image, so its absence shows that the collection
    // replaced it.
    EXPECT_FALSE(second->Get<Ref<Image>>("image"));
    // With no table to fill, the call just has to return normally.
    UILuaOutletController::SetOutlet(nullptr, view);
}

} // namespace
} // namespace Vesk
