/*
 * Checks that a component which takes over its object's renderer hides it and hands out the
 * renderer with its material, to C++ and to scripts alike.
 */
#include "render/passes/GrabDrawer.h"

#include "render/RenderFixture.h"
#include "support/Script.h"

namespace Vesk {
namespace {

using namespace Testing;

class GrabDrawerTest : public RenderFixture {};

TEST_F(GrabDrawerTest, HidesItsObjectsRendererAndHandsOutItsMaterial) {
    MakeCamera("Main Camera");
    const Ref<MeshRenderer> square = MakeSquare({}, 1, Color::red());
    EXPECT_TRUE(Shows(Frame(), {0.5f, 0.5f}, Color::red()));

    const Ref<GrabDrawer> grab = square->sceneObject()->AddComponent<GrabDrawer>();
    // The renderer is off as soon as AddComponent returns, before any frame has run.
    EXPECT_FALSE(square->enabled());
    EXPECT_EQ(grab->grabRenderer(), Ref<Renderer>(square));
    EXPECT_EQ(grab->grabMaterial(), square->sharedMaterial());
    EXPECT_TRUE(Shows(Frame(), {0.5f, 0.5f}, Color::black()));

    // Disabling the component leaves the renderer off.
    grab->setEnabled(false);
    EXPECT_FALSE(square->enabled());
    EXPECT_TRUE(Shows(Frame(), {0.5f, 0.5f}, Color::black()));

    // Scripts read and write both.
    Script script;
    // The material can be cleared from a script, and reading it again must give nil rather than
    // the renderer's material.
    script.Set("grab", Any(grab));
    script.Run(R"(
        check.equal(grab.grabMaterial.name, grab.grabRenderer.sharedMaterial.name)
        grab.grabMaterial = nil
        check.equal(grab.grabMaterial, nil)
    )");

    // On an object without a renderer there is nothing to hide.
    const Ref<GrabDrawer> empty = SceneObject::Create("Empty")->AddComponent<GrabDrawer>();
    // Both getters give an empty reference here instead of failing.
    EXPECT_FALSE(empty->grabRenderer());
    EXPECT_FALSE(empty->grabMaterial());
}

} // namespace
} // namespace Vesk
