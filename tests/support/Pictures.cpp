/*
 * Sets up a camera and flat squares for a test to render, and checks single pixels of the picture
 * that results.
 */
#include "support/Pictures.h"

#include "platform/graphics/Graphics.h"

namespace Vesk::Testing {

Ref<Camera> MakeCamera(std::string name, Color background) {
    Graphics::Open();
    const Ref<Camera> camera = SceneObject::Create(std::move(name))->AddComponent<Camera>();
    camera->transform()->setPosition({0, 0, -10});
    camera->orthographic = true;
    camera->orthographicSize = 1;
    camera->nearClipPlane = 0;
    camera->farClipPlane = 20;
    camera->backgroundColor = background;
    return camera;
}

Ref<MeshRenderer> MakeSquare(Vector3 center, float side, Color color) {
    const Ref<SceneObject> square = SceneObject::Create("Square");
    square->transform()->setPosition(center);
    square->transform()->setLocalScale(Vector3::one() * side);
    square->AddComponent<MeshFilter>()->sharedMesh = Mesh::quad();
    const Ref<MeshRenderer> renderer = square->AddComponent<MeshRenderer>();
    // Each square gets a material of its own, so setting its colour leaves other squares alone.
    renderer->setSharedMaterial(New<Material>(color.a < 1 ? Shader::transparent() : Shader::unlit()));
    renderer->sharedMaterial()->setColor(color);
    return renderer;
}

// The place is scaled by the picture's size and truncated: 0.5 of a width of 64 reads column 32.
// The largest of the three channel errors decides, so an error of 0.02 in all of them passes at a
// tolerance of 0.03.
testing::AssertionResult Shows(const Ref<Texture2D>& picture, Vector2 place, Color color, float tolerance) {
    const Color found =
        picture->GetPixel(int(place.x * float(picture->width())), int(place.y * float(picture->height())));
    const Color error = found - color;
    if (std::max({std::abs(error.r), std::abs(error.g), std::abs(error.b)}) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the pixel is " << found.ToString("F2");
}

} // namespace Vesk::Testing
