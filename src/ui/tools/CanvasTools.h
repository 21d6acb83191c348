#pragma once

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/MeshText.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/Text.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/Texture2D.h"
#include "platform/tasks/Routine.h"

namespace Vesk {

class Button;

/// What the scripts build screens with: look-ups by path, name and type name, making and destroying objects, layers,
/// sizes and text measures, conversions between world, screen and UI points, particles and screenshots. Paths are
/// child paths with "/" between names; a destroyed object counts as none.
class SCRIPT_CLASS("Brenn.Plugins.UI") CanvasTools {
public:
    /// The root canvas of the game, and the layer whose world rectangle is taken as the canvas's extent.
    static constexpr std::string_view RootCanvasPath = "URoot/Canvas";
    static constexpr std::string_view MiddleLayerName = "MiddleLayer";
    /// What the 2D-model package names the object of its mask's command buffer.
    static constexpr std::string_view ModelMaskProxyName = "ModelMaskProxy";

    // Children and components.

    /// Logs an error for a missing parent.
    static Ref<SceneObject> FindChild(const Ref<SceneObject>& parent, std::string_view path);
    template <class T>
    NO_SCRIPT static Ref<T> GetChildComponent(const Ref<SceneObject>& parent, std::string_view path) {
        const Ref<SceneObject> child = FindChild(parent, path);
        return child ? child->GetComponent<T>() : nullptr;
    }
    SCRIPT_NAME("GetChildComponent")
    static Ref<Component> GetChildComponentOfType(const Ref<SceneObject>& parent, std::string_view path,
                                                  const TypeRef& type);
    /// Depth first, in child order, and a child's own name before those below it.
    static Ref<Transform> GetChildTransform(std::string_view childName, const Ref<Transform>& parent);
    /// As `GetChildTransform`, logging an error for a missing parent or child.
    static Ref<SceneObject> GetChildByName(std::string_view childName, const Ref<SceneObject>& parent);
    static Ref<Component> GetComponent(std::string_view typeName, std::string_view childName,
                                       const Ref<SceneObject>& parent);
    static Ref<Component> FindInChild(std::string_view typeName, const Ref<SceneObject>& parent, std::string_view path);
    static Ref<Text> FindInChildText(const Ref<SceneObject>& parent, std::string_view path);
    static Ref<Image> FindInChildImage(const Ref<SceneObject>& parent, std::string_view path);
    static Ref<Button> FindInChildButton(const Ref<SceneObject>& parent, std::string_view path);
    static Ref<RawImage> FindInChildRawImage(const Ref<SceneObject>& parent, std::string_view path);
    static Ref<ScrollRect> FindInChildScrollRect(const Ref<SceneObject>& parent, std::string_view path);
    static Ref<MeshText> FindInChildTextMesh(const Ref<SceneObject>& parent, std::string_view path);
    /// The active renderers on the object and below it.
    static std::vector<Ref<Renderer>> FindInChildsRender(const Ref<SceneObject>& parent);
    static Ref<LineRenderer> FindInChildLineRenderer(const Ref<SceneObject>& parent);
    /// Empty, with an error logged, for a missing or bad name or a missing object.
    static std::vector<Ref<Component>> FindComponentsInChild(const std::optional<std::string>& componentTypeName,
                                                             const Ref<SceneObject>& object, bool includeInactive);
    static Ref<SceneObject> GetRoot(const Ref<SceneObject>& object);
    /// True for a transform and itself.
    static bool IsChild(const Ref<Transform>& parent, const Ref<Transform>& child);
    static bool IsNil(const Any& value);
    /// Enabled, on an object that is active in the hierarchy.
    static bool GetActive(const Ref<Component>& component);
    /// "Null" for none; else the class's full name without the engine's root namespace: "UI.Image".
    static std::string GetTypeName(const Ref<EngineObject>& object);
    static std::string GetFuncName(const Any& value, std::string_view methodName);

    // Types by name: the game's own classes first, then the engine's UI, then its core.

    static TypeRef GetTypeFromAssembly(std::string_view typeName);
    static TypeRef GetTypeFromGameModule(std::string_view typeName);
    /// "Image" and "UI.Image" both find the engine's image.
    static TypeRef GetTypeFromEngineUIModule(std::string_view typeName);
    static TypeRef GetTypeFromEngineModule(std::string_view typeName);
    /// Throws ArgumentError for a name that names no component class.
    static Ref<Component> AddComponent(const Ref<SceneObject>& object, std::string_view typeName);
    /// None, with an error logged, for a name that names no class.
    static Ref<Component> AddMissingComponent(const Ref<SceneObject>& object, std::string_view typeName);

    // Making, copying, destroying, activating.

    static Ref<SceneObject> AddChild(const Ref<SceneObject>& parent, bool undo = false);
    /// Keeps the template's local pose, or with `worldPositionStays` resets it.
    static Ref<SceneObject> AddChild(const Ref<SceneObject>& parent, const Ref<SceneObject>& prefab,
                                     bool worldPositionStays);
    /// Beside the template, at its parent's origin.
    static Ref<SceneObject> SimpleClone(const Ref<SceneObject>& prefab);
    /// A scene object leaves its parent at once, and is destroyed at the end of the frame.
    static void Destroy(const Ref<EngineObject>& object);
    static bool ChangeObjectActive(const Ref<Transform>& transform);
    static void SetObjectActive(const Ref<Transform>& transform, bool active);
    /// Shows or hides the object that the 2D-model package makes for its mask, when there is one.
    static void SetModelMaskProxyActive(bool active);
    static void AddSimpleLightToObject(const Ref<SceneObject>& object);
    static Ref<SceneObject> AddSimpleLightTestGo(const Ref<SceneObject>& root);

    // Layers and sorting.

    static void SetLayer(const Ref<SceneObject>& object, int layer);
    /// Objects already on `ignoredLayer` keep it; those below them are still visited.
    static void SetLayerWithIgnore(const Ref<SceneObject>& object, int layer, int ignoredLayer);
    /// Below the transform, not on its own object.
    static void SetChildLayer(const Ref<Transform>& transform, int layer);
    static void RefreshLayerAndOrder(const Ref<SceneObject>& object, const std::string& sortingLayerName,
                                     int orderInLayer);

    // Sizes and text measures, in the text's generator pixels unless said otherwise.

    static void SetRectTransSize(const Ref<SceneObject>& object, float width, float height);
    /// Makes the object's vertical layout group as high as the preferred heights of the layout elements on its
    /// direct children add up to; a child without one, or one that asks no height, adds nothing.
    static void UpdateVerticalLayeroutGroup(const Ref<SceneObject>& object);
    static float GetTextPreferredWidth(const Ref<Text>& text, const std::string& content);
    static float GetTextPreferredHeight(const Ref<Text>& text, const std::string& content);
    /// In the text's units: the cursor after its last character, halfway down its last line; (0, 0) for no text.
    static Vector2 GetTextLastCharCursorPos(const Ref<Text>& text);
    static void SetLineRenderPoints(const Ref<LineRenderer>& line, const std::vector<Vector3>& points);

    // Points and hit tests.

    static Rect GetSafeArea();
    /// Lower left, upper left, upper right, lower right.
    static std::array<Vector3, 4> GetWorldCorners(const Ref<RectTransform>& rect);
    /// In screen pixels, taking the middle layer as a canvas centred on the world's origin.
    static Rect ConvertLocalRectToCanvas(const Ref<RectTransform>& rect);
    /// In the rectangle's local space, the root canvas's when none is given; (0, 0) without a root canvas.
    static Vector2 ScreenPointToUIPoint(Vector3 screenPoint, const Ref<RectTransform>& rect = nullptr);
    /// Through the camera, else the camera rig's main camera; (0, 0) without either.
    static Vector2 WorldPointToUIPoint(Vector3 worldPoint, const Ref<RectTransform>& rect = nullptr,
                                       const Ref<Camera>& camera = nullptr);
    /// Puts the child at the pointer, in the parent's rectangle; (0, 0) when the pointer misses its plane.
    static Vector2 MoveToMousePoint(const Ref<SceneObject>& child, const Ref<SceneObject>& parent,
                                    const Ref<Camera>& camera);
    static bool ContainScreenPoint(Vector2 screenPoint, const Ref<SceneObject>& object, const Ref<Camera>& camera);
    static bool ContainMousePoint(const Ref<SceneObject>& object, const Ref<Camera>& camera);
    /// Whether the smaller lies within the bigger's world corners; edges may touch.
    static bool IsContainUI(const Ref<RectTransform>& bigger, const Ref<RectTransform>& smaller);
    /// The middle of its rectangle; else of the first skinned mesh below it, hidden ones included; else its position.
    static Vector3 GetUICenterInWorldSpace(const Ref<SceneObject>& object);
    static Vector3 GetWorldPosSlerp(const Ref<SceneObject>& from, const Ref<SceneObject>& to, float t);
    static Ref<Canvas> GetRootCanvas();
    static Ref<Camera> GetRootCanvasCamera();
    /// Whether the object that the event system has selected carries an input field.
    static bool IsFocusOnInputField();

    // Particles: every active system on the root and below it. None does nothing, or gives 0.

    static void PlayParticleSystems(const Ref<SceneObject>& root, bool restart);
    static void SimulateParticleSystem(const Ref<SceneObject>& root, float time, bool withChildren, bool restart);
    static void PauseParticleSystem(const Ref<SceneObject>& root);
    /// Keeps each system's own start alpha.
    static void SetParticleSystemStartColor(const Ref<SceneObject>& root, Color color);
    static void SetParticleSystemSimulationSpeed(const Ref<SceneObject>& root, float speed);
    /// These read the root's own system.
    static float GetParticleSystemTime(const Ref<SceneObject>& root);
    /// The first particle's size over its start size.
    static float GetFirstParticleSize(const Ref<SceneObject>& root);
    static float GetFirstParticleLifetime(const Ref<SceneObject>& root);
    static float GetFirstParticleRemainingLifetime(const Ref<SceneObject>& root);

    // The device, the screen and resources.

    static void VibrateTheMobile();
    PROPERTY static std::string clipboard();
    PROPERTY static void setClipboard(std::string text);
    /// At the end of the frame, a copy of that rectangle of the screen, which the callback owns. Throws ArgumentError
    /// for a side that rounds to less than 1 pixel or more than a texture may have.
    static void ScreenShot(Rect rect, Delegate<void(Ref<Texture2D>)> callback);
    static Routine GetCapture(Rect rect, Delegate<void(Ref<Texture2D>)> callback);
    static int PreloadCacheRes(const std::string& path);
};

} // namespace Vesk
