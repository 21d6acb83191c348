/*
 * Keeps the list of enabled canvases and fits each root among them to the screen or to its camera,
 * so that a unit of its rectangle covers as many pixels as the scale factor says. A change of mode
 * or camera refits at once. ForceUpdateCanvases refits them all first, then lays out groups, then
 * rebuilds graphics, so each step sees the sizes that the one before it settled.
 */
#include "platform/canvas/Canvas.h"

#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/LayoutGroup.h"
#include "platform/canvas/SortingLayers.h"
#include "platform/device/Screen.h"

namespace Vesk {
namespace {

std::vector<Canvas*> enabledCanvases;

/// Leaves a pose alone that is already right, since any write makes everything below it look moved.
void Pose(RectTransform& rect, Vector3 position, Quaternion rotation, float scale) {
    if (rect.position() != position)
        rect.setPosition(position);
    if (rect.rotation() != rotation)
        rect.setRotation(rotation);
    if (const Vector3 old = rect.localScale(); old.x != scale || old.y != scale)
        rect.setLocalScale(Vector3::one() * scale);
}

} // namespace

void Canvas::setRenderMode(Mode mode) {
    _renderMode = mode;
    FitToScreen();
}

// Answers from the root alone, so a camera set on a nested canvas has no effect while it is
// nested.
Ref<Camera> Canvas::worldCamera() const {
    const Canvas& root = Root();
    return root._renderMode != Mode::Overlay && root._worldCamera ? root._worldCamera : nullptr;
}

void Canvas::setWorldCamera(const Ref<Camera>& camera) {
    _worldCamera = camera;
    FitToScreen();
}

void Canvas::setSortingLayerName(std::string name) {
    // The lookup must come before the move, which may leave `name` empty.
    _sortingLayerID = SortingLayers::NameToID(name);
    _sortingLayerName = std::move(name);
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* canvas : enabledCanvases)
        canvas->FitToScreen();
    LayoutGroup::LayOutAll();
    Graphic::RebuildChanged();
}

std::span<Canvas* const> Canvas::Enabled() {
    return enabledCanvases;
}

Canvas* Canvas::Nearest(const SceneObject* object) {
    for (; object; object = object->parentObject())
        if (const Ref<Canvas> canvas = object->GetComponent<Canvas>(); canvas && canvas->enabled())
            return canvas.get();
    return nullptr;
}

void Canvas::OnEnable() {
    enabledCanvases.push_back(this);
    FitToScreen();
}

void Canvas::OnDisable() {
    std::erase(enabledCanvases, this);
}

// Counts disabled canvases too, unlike Nearest. A canvas below a disabled one is therefore no
// root, and is neither fitted nor drawn by itself.
const Canvas& Canvas::Root() const {
    const Canvas* root = this;
    for (const SceneObject* object = owner().parentObject(); object; object = object->parentObject())
        if (const Ref<Canvas> outer = object->GetComponent<Canvas>())
            root = outer.get();
    return *root;
}

void Canvas::SetScaleFactor(float scale) {
    if (std::exchange(_scaleFactor, scale) != scale)
        for (const Ref<Graphic>& graphic : owner().GetComponentsInChildren<Graphic>())
            graphic->SetVerticesDirty();
}

void Canvas::FitToScreen() {
    if (!isActiveAndEnabled() || !isRootCanvas())
        return;
    if (_renderMode == Mode::World)
        return SetScaleFactor(1);

    const Ref<Camera> camera = worldCamera();
    const Vector2 pixels =
        camera ? Vector2(camera->pixelWidth(), camera->pixelHeight()) : Vector2(Screen::width(), Screen::height());
    const Ref<CanvasScaler> scaler = GetComponent<CanvasScaler>();
    // A 1920x1080 screen against the scaler's default 1280x720 gives 1.5, and so a rectangle of
    // 1280x720 units.
    SetScaleFactor(scaler && scaler->enabled() ? scaler->ScaleFor(pixels) : 1);

    RectTransform& rect = *rectTransform();
    if (rect.sizeDelta() != pixels / _scaleFactor || rect.pivot() != Vector2(0.5f, 0.5f)) {
        rect.setPivot({0.5f, 0.5f});
        rect.setSizeDelta(pixels / _scaleFactor);
    }
    // With the pivot in the middle, a centre at half the pixels puts the lower left corner at the
    // world's origin, so world positions equal screen pixels.
    if (!camera)
        return Pose(rect, (pixels / 2).WithZ(), Quaternion::identity(), _scaleFactor);

    const Transform& eye = *camera->transform();
    // Half of what the camera sees from top to bottom at the plane's distance, in world units.
    const float halfHeight = camera->orthographic ? camera->orthographicSize
                                                  : planeDistance * std::tan(camera->fieldOfView * Mathf::Deg2Rad / 2);
    // Stretches the rectangle's height over the whole view. An orthographic size of 5 and 720
    // units of height give 10 / 720, about 0.014. The height is read after the size was set above.
    Pose(rect, eye.position() + eye.forward() * planeDistance, eye.rotation(), 2 * halfHeight / rect.rect().height);
}

} // namespace Vesk
