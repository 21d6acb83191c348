/*
 * Finds, creates, moves, measures and captures scene and UI objects for callers that often hold
 * only a name or a path. Paths go through `FindChild`, bare names through the depth-first
 * `GetChildTransform`, and class names through the game, UI and core modules in turn. Layer
 * changes share one recursive walk, and the particle calls share one list of systems. Hardly any
 * state is kept between calls. Many look-ups answer a null input with null, zero or an empty list,
 * while the calls that change an object mostly expect a real one.
 */
#include "ui/tools/CanvasTools.h"

#include "core/logging/ZLogger.h"
#include "core/scene/CameraExtensions.h"
#include "core/scene/ShaderUtils.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/RectGeometry.h"
#include "platform/canvas/VerticalLayoutGroup.h"
#include "platform/device/Clipboard.h"
#include "platform/device/Handheld.h"
#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/graphics/Texture.h"
#include "platform/particles/ParticleSystem.h"
#include "resources/manager/ResManager.h"
#include "ui/tools/CanvasDepth.h"
#include "ui/tools/PlaceOrDestroy.h"
#include "world/camera/GameCameraManager.h"

namespace Vesk {
namespace {

constexpr std::string_view EngineRoot = "Stage";
constexpr std::string_view EngineUI = "Stage.UI";
constexpr std::string_view LightTestShader = "Hidden/Q5/Lumo-ToonURP/Lumo_LightTest";

// Carries a failed look-up on as a null `TypeRef`, which `GetTypeFromAssembly` tests before it
// tries the next module.
TypeRef Found(const Type* type) {
    return type ? TypeRef(type) : nullptr;
}

/// The name with the namespace in front, unless it is there already.
std::string Prefixed(std::string_view name, std::string_view space) {
    // The dot must follow the namespace: with "Stage", "Stage.Light" stays as it is, while
    // "StageLight" becomes "Stage.StageLight". The size test comes before the index, so a name
    // that is exactly "Stage" is not read past its end.
    if (name.starts_with(space) && name.size() > space.size() && name[space.size()] == '.')
        return std::string(name);
    return Format("{0}.{1}", space, name);
}

Ref<Component> ComponentOf(const Ref<SceneObject>& object, std::string_view typeName) {
    if (!object)
        return nullptr;
    // A name that resolves to a UI class is settled here, even when the object has no such
    // component; only names unknown to the UI module go on to the look-up by name.
    if (const TypeRef type = CanvasTools::GetTypeFromEngineUIModule(typeName))
        return object->GetComponent(type);
    return object->GetComponent(typeName);
}

void SetLayerBelow(SceneObject& object, int layer, std::optional<int> ignored) {
    // An object on the ignored layer keeps it, but the walk still goes on into its children, which
    // are judged one by one.
    if (!ignored || object.layer() != *ignored)
        object.setLayer(layer);
    // Walks a copy of the list, whose references hold the children, so a change to the hierarchy
    // on the way cannot upset the loop.
    for (const Ref<SceneObject>& child : std::vector(object.children()))
        SetLayerBelow(*child, layer, ignored);
}

void ResetLocalPose(Transform& transform) {
    transform.setLocalPosition({});
    transform.setLocalRotation(Quaternion::identity());
    transform.setLocalScale(Vector3::one());
}

// A null root gives an empty list, so the loops of the callers need no test of their own.
std::vector<Ref<ParticleSystem>> ActiveSystems(const Ref<SceneObject>& root) {
    return root ? root->GetComponentsInChildren<ParticleSystem>() : std::vector<Ref<ParticleSystem>>();
}

// Looks at the root's own system only, not below it. The pointer leads to the system's particle
// data, so read it at once and do not keep it over a frame.
const Particle* FirstParticle(const Ref<SceneObject>& root) {
    const Ref<ParticleSystem> system = root ? root->GetComponent<ParticleSystem>() : nullptr;
    return system && !system->particles().empty() ? &system->particles().front() : nullptr;
}

Vector3 Middle(const std::array<Vector3, 4>& corners) {
    // Corners 0 and 2 lie opposite each other, so half their sum is the centre: (0, 0) and (4, 2)
    // give (2, 1).
    return (corners[0] + corners[2]) * 0.5f;
}

} // namespace

Ref<SceneObject> CanvasTools::FindChild(const Ref<SceneObject>& parent, std::string_view path) {
    if (!parent) {
        ZLogger::Error("CanvasTools.FindChild parent is null ({0})", path);
        return nullptr;
    }
    // A path that leads nowhere gives null without a log entry; only a null parent is reported.
    // `GetChildByName` reports both.
    const Ref<Transform> found = parent->transform()->Find(path);
    return found ? found->sceneObject() : nullptr;
}

Ref<Component> CanvasTools::GetChildComponentOfType(const Ref<SceneObject>& parent, std::string_view path,
                                                    const TypeRef& type) {
    const Ref<SceneObject> child = FindChild(parent, path);
    return child && type ? child->GetComponent(type) : nullptr;
}

// Searches depth first and returns the first match: each child is compared, then its whole branch,
// before the next sibling. With children A and B, a "Icon" inside A therefore wins over a "Icon"
// that comes after A directly under the parent. The parent itself is not compared.
Ref<Transform> CanvasTools::GetChildTransform(std::string_view childName, const Ref<Transform>& parent) {
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        Ref<Transform> child = parent->GetChild(i);
        if (child->sceneObject()->name() == childName)
            return child;
        if (Ref<Transform> found = GetChildTransform(childName, child))
            return found;
    }
    return nullptr;
}

Ref<SceneObject> CanvasTools::GetChildByName(std::string_view childName, const Ref<SceneObject>& parent) {
    if (!parent) {
        ZLogger::Error("{0} parent is null", childName);
        return nullptr;
    }
    const Ref<Transform> found = GetChildTransform(childName, parent->transform());
    if (!found) {
        ZLogger::Error("{0} can't find {1}", parent->name(), childName);
        return nullptr;
    }
    return found->sceneObject();
}

Ref<Component> CanvasTools::GetComponent(std::string_view typeName, std::string_view childName,
                                         const Ref<SceneObject>& parent) {
    // Takes a bare name at any depth, where `FindInChild` takes a path and tries the UI classes
    // first.
    const Ref<SceneObject> child = GetChildByName(childName, parent);
    return child ? child->GetComponent(typeName) : nullptr;
}

Ref<Component> CanvasTools::FindInChild(std::string_view typeName, const Ref<SceneObject>& parent,
                                        std::string_view path) {
    return ComponentOf(FindChild(parent, path), typeName);
}

Ref<Text> CanvasTools::FindInChildText(const Ref<SceneObject>& parent, std::string_view path) {
    return GetChildComponent<Text>(parent, path);
}

Ref<Image> CanvasTools::FindInChildImage(const Ref<SceneObject>& parent, std::string_view path) {
    return GetChildComponent<Image>(parent, path);
}

Ref<Button> CanvasTools::FindInChildButton(const Ref<SceneObject>& parent, std::string_view path) {
    return GetChildComponent<Button>(parent, path);
}

Ref<RawImage> CanvasTools::FindInChildRawImage(const Ref<SceneObject>& parent, std::string_view path) {
    return GetChildComponent<RawImage>(parent, path);
}

Ref<ScrollRect> CanvasTools::FindInChildScrollRect(const Ref<SceneObject>& parent, std::string_view path) {
    return GetChildComponent<ScrollRect>(parent, path);
}

Ref<MeshText> CanvasTools::FindInChildTextMesh(const Ref<SceneObject>& parent, std::string_view path) {
    return GetChildComponent<MeshText>(parent, path);
}

std::vector<Ref<Renderer>> CanvasTools::FindInChildsRender(const Ref<SceneObject>& parent) {
    return parent ? parent->GetComponentsInChildren<Renderer>() : std::vector<Ref<Renderer>>();
}

Ref<LineRenderer> CanvasTools::FindInChildLineRenderer(const Ref<SceneObject>& parent) {
    return parent ? parent->GetComponentInChildren<LineRenderer>() : nullptr;
}

std::vector<Ref<Component>> CanvasTools::FindComponentsInChild(const std::optional<std::string>& componentTypeName,
                                                               const Ref<SceneObject>& object, bool includeInactive) {
    if (!componentTypeName || componentTypeName->empty() || !object) {
        ZLogger::Error("Wrong param for FindComponentsInChild, componentTypeName is {0}, go is {1}",
                       componentTypeName.value_or(""), object ? object->name() : "null");
        return {};
    }
    // The name is resolved through all three modules, so short engine names work here as well as
    // game classes. An unknown name is logged and gives an empty list, just as bad arguments do.
    const TypeRef type = GetTypeFromAssembly(*componentTypeName);
    if (!type) {
        ZLogger::Error("No Such Type {0}", *componentTypeName);
        return {};
    }
    return object->GetComponentsInChildren(type, includeInactive);
}

Ref<SceneObject> CanvasTools::GetRoot(const Ref<SceneObject>& object) {
    return object ? object->transform()->root()->sceneObject() : nullptr;
}

bool CanvasTools::IsChild(const Ref<Transform>& parent, const Ref<Transform>& child) {
    return parent && child && child->IsChildOf(parent);
}

bool CanvasTools::IsNil(const Any& value) {
    if (value.IsNone())
        return true;
    // A destroyed engine object still holds its memory, but tests false.
    const Ref<EngineObject> engineObject = As<EngineObject>(value.object());
    // Both halves are needed: the raw pointer tells that the value is an engine object at all, and
    // the test of the reference tells that it was destroyed. With the second half alone, a plain
    // number or string would count as nil, since the cast gives null for it.
    return engineObject.get() != nullptr && !engineObject;
}

bool CanvasTools::GetActive(const Ref<Component>& component) {
    // A component counts as active only if it is switched on itself and no object above it is
    // hidden.
    return component && component->enabled() && component->sceneObject()->activeInHierarchy();
}

std::string CanvasTools::GetTypeName(const Ref<EngineObject>& object) {
    if (!object)
        return "Null";
    std::string_view name = object->GetType().fullName;
    // Only one prefix is taken off, and this one needs no dot: "UIPanel" gives "Panel".
    // "Stage.UI.Image" does not start with "UI", so it loses its root below and gives "UI.Image",
    // a form that `GetTypeFromEngineUIModule` accepts.
    if (name.starts_with("UI"))
        return std::string(name.substr(2));
    if (name.starts_with(EngineRoot) && name.size() > EngineRoot.size() && name[EngineRoot.size()] == '.')
        return std::string(name.substr(EngineRoot.size() + 1));
    return std::string(name);
}

std::string CanvasTools::GetFuncName(const Any& value, std::string_view methodName) {
    if (value.IsNone())
        return "<null>";
    std::string name = value.TypeName();
    // Keeps what follows the last slash: "a/b/Panel" gives "Panel", and with the method "Open" the
    // result is "Panel/Open". A slash at the very start is left in place.
    if (const size_t slash = name.rfind('/'); slash != std::string::npos && slash > 0)
        name = name.substr(slash + 1);
    return methodName.empty() ? name : Format("{0}/{1}", name, methodName);
}

// The order decides which class wins when modules share a short name: the game's own comes first,
// then the UI's, then the core's. Null means that none of them knows the name.
TypeRef CanvasTools::GetTypeFromAssembly(std::string_view typeName) {
    if (TypeRef type = GetTypeFromGameModule(typeName))
        return type;
    if (TypeRef type = GetTypeFromEngineUIModule(typeName))
        return type;
    return GetTypeFromEngineModule(typeName);
}

TypeRef CanvasTools::GetTypeFromGameModule(std::string_view typeName) {
    // The name is looked up as given; no namespace is put in front of game classes.
    return Found(Type::Find(CodeModule::Game, typeName));
}

TypeRef CanvasTools::GetTypeFromEngineUIModule(std::string_view typeName) {
    // The UI namespace lies inside the root one, so a name that starts at the root is already whole.
    if (typeName.starts_with(EngineUI) && typeName.size() > EngineUI.size() && typeName[EngineUI.size()] == '.')
        return Found(Type::Find(CodeModule::EngineUI, typeName));
    // Cuts "UI" out of "Stage.UI". A name that starts with "UI." lacks only the root, and anything
    // else lacks the whole namespace: "UI.Image" and "Image" both become "Stage.UI.Image".
    const std::string_view inUI = EngineUI.substr(EngineRoot.size() + 1);
    const std::string full = typeName.starts_with(inUI) && typeName.size() > inUI.size() && typeName[inUI.size()] == '.'
                                 ? Prefixed(typeName, EngineRoot)
                                 : Prefixed(typeName, EngineUI);
    return Found(Type::Find(CodeModule::EngineUI, full));
}

TypeRef CanvasTools::GetTypeFromEngineModule(std::string_view typeName) {
    // Both "Light" and "Stage.Light" are looked up as "Stage.Light".
    return Found(Type::Find(CodeModule::EngineCore, Prefixed(typeName, EngineRoot)));
}

Ref<Component> CanvasTools::AddComponent(const Ref<SceneObject>& object, std::string_view typeName) {
    // Adds a component whether or not the object has one of that class already, and throws on an
    // unknown name. `AddMissingComponent` looks for an existing one first, and logs an unknown
    // name and returns null.
    const TypeRef type = GetTypeFromAssembly(typeName);
    if (!type)
        throw ArgumentError(Format("No component class is named {0}", typeName));
    return object->AddComponent(type);
}

Ref<Component> CanvasTools::AddMissingComponent(const Ref<SceneObject>& object, std::string_view typeName) {
    if (Ref<Component> existing = object->GetComponent(typeName))
        return existing;
    const TypeRef type = GetTypeFromAssembly(typeName);
    if (!type) {
        ZLogger::Error("AddMissiongComponent {0} can't find type", typeName);
        return nullptr;
    }
    // The look-up by name knows short and full names only; "UI.Image", which `GetTypeName` gives, names a class all
    // the same, and a screen that asked with it each time it opened would stack one more component every time.
    if (Ref<Component> existing = object->GetComponent(type))
        return existing;
    return object->AddComponent(type);
}

// The unnamed flag has no effect: a new object under a parent always starts at the parent's
// origin, unturned and at scale 1.
Ref<SceneObject> CanvasTools::AddChild(const Ref<SceneObject>& parent, bool) {
    Ref<SceneObject> child = SceneObject::Create();
    if (!parent)
        return child;
    PlaceOrDestroy(child, [&] { child->transform()->SetParent(parent->transform(), false); });
    // The pose is reset after the object is placed, since local values are measured from the
    // parent.
    ResetLocalPose(*child->transform());
    child->setLayer(parent->layer());
    return child;
}

Ref<SceneObject> CanvasTools::AddChild(const Ref<SceneObject>& parent, const Ref<SceneObject>& prefab,
                                       bool worldPositionStays) {
    // Without a parent the copy goes to the root, with the pose and layer of its template.
    if (!parent)
        return Instantiate(prefab);
    // Made in its place: made at the root and moved, a copy meant for a screen that is still hidden woke and ran
    // there, out of any canvas, before it was hidden.
    Ref<SceneObject> child = Instantiate(prefab, parent->transform(), false);
    // Callers that pass true expect the instance at the parent's origin, whatever the template's own pose.
    if (worldPositionStays)
        ResetLocalPose(*child->transform());
    // The layer goes to the instance's top object; `SetLayer` is the call that moves a whole
    // branch.
    child->setLayer(parent->layer());
    return child;
}

// The clone becomes a sibling of the original but stands at the parent's origin, not where the
// original stands. A template at the root gives a clone at the root, which keeps the template's
// layer.
Ref<SceneObject> CanvasTools::SimpleClone(const Ref<SceneObject>& prefab) {
    const Ref<Transform> parent = prefab->transform()->parent();
    Ref<SceneObject> clone = Instantiate(prefab, parent, false);
    ResetLocalPose(*clone->transform());
    if (parent)
        clone->setLayer(parent->sceneObject()->layer());
    return clone;
}

void CanvasTools::Destroy(const Ref<EngineObject>& object) {
    if (!object)
        return;
    if (const Ref<SceneObject> sceneObject = As<SceneObject>(object)) {
        // Out from under a hidden parent it would be shown and woken for the rest of the frame: its effects and
        // models drawn at the root, its sounds and its scripts' start run, all for an object on its way out.
        if (!sceneObject->activeInHierarchy())
            sceneObject->SetActive(false);
        // Destruction takes effect later in the frame, so the object is detached now: code that
        // counts or searches the old parent's children right after this call no longer meets it.
        // Hiding must come before this step, because afterwards the hidden parent no longer holds
        // it back.
        sceneObject->transform()->SetParent(nullptr, true);
    }
    // The qualification matters: a bare `Destroy` would name this very method and recurse. A
    // component passed in skips the branch above, and its object stays where it is.
    EngineObject::Destroy(object);
}

bool CanvasTools::ChangeObjectActive(const Ref<Transform>& transform) {
    const Ref<SceneObject> object = transform->sceneObject();
    // Flips the object's own flag and returns the new value. Under a hidden parent the result can
    // be true while nothing is shown.
    object->SetActive(!object->activeSelf());
    return object->activeSelf();
}

void CanvasTools::SetObjectActive(const Ref<Transform>& transform, bool active) {
    transform->sceneObject()->SetActive(active);
}

void CanvasTools::SetModelMaskProxyActive(bool active) {
    // Looked up by name until it is there, and then kept.
    static Ref<SceneObject> proxy;
    // A kept proxy that has since been destroyed tests false, so the name is looked up again.
    // While none is found the call does nothing, and the wanted state is not remembered for later.
    if (!proxy)
        proxy = SceneObject::Find(ModelMaskProxyName);
    if (proxy)
        proxy->SetActive(active);
}

void CanvasTools::AddSimpleLightToObject(const Ref<SceneObject>& object) {
    const Ref<Light> light = object->AddComponent<Light>();
    light->type = LightType::Point;
    light->range = 1;
}

Ref<SceneObject> CanvasTools::AddSimpleLightTestGo(const Ref<SceneObject>& root) {
    Ref<SceneObject> plane = SceneObject::Create("Plane");
    plane->transform()->SetParent(root->transform(), false);
    plane->AddComponent<MeshFilter>()->sharedMesh = Mesh::quad();
    const Ref<MeshRenderer> renderer = plane->AddComponent<MeshRenderer>();
    // If the shader cannot be found, the plane is still made and returned, only without this
    // material.
    if (const Ref<Shader> shader = ShaderUtils::Find(std::string(LightTestShader)))
        renderer->setSharedMaterial(New<Material>(shader));
    return plane;
}

void CanvasTools::SetLayer(const Ref<SceneObject>& object, int layer) {
    SetLayerBelow(*object, layer, std::nullopt);
}

// Objects on `ignoredLayer` keep their layer, but their descendants on other layers are changed.
void CanvasTools::SetLayerWithIgnore(const Ref<SceneObject>& object, int layer, int ignoredLayer) {
    SetLayerBelow(*object, layer, ignoredLayer);
}

void CanvasTools::SetChildLayer(const Ref<Transform>& transform, int layer) {
    // Starts one level down, so the transform's own object keeps its layer.
    for (const Ref<SceneObject>& child : std::vector(transform->sceneObject()->children()))
        SetLayerBelow(*child, layer, std::nullopt);
}

void CanvasTools::RefreshLayerAndOrder(const Ref<SceneObject>& object, const std::string& sortingLayerName,
                                       int orderInLayer) {
    // Marks the renderers present now, inactive ones too; one that is added later keeps its own
    // sorting until the next call.
    CanvasDepth::SortRenderers(*object, sortingLayerName, orderInLayer);
}

void CanvasTools::SetRectTransSize(const Ref<SceneObject>& object, float width, float height) {
    RectTransform& rect = RectTransform::Ensure(*object);
    // Sets the size itself rather than the offsets, so the result is the given width and height
    // even where the anchors stretch the rectangle.
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
}

void CanvasTools::UpdateVerticalLayeroutGroup(const Ref<SceneObject>& object) {
    const Ref<VerticalLayoutGroup> group = object ? object->GetComponent<VerticalLayoutGroup>() : nullptr;
    if (!group)
        return;
    // Adds up the preferred heights of the direct children that have a layout element. A negative
    // value, which stands for "not set", counts as 0: heights of 30, -1 and 20 give 50.
    float height = 0;
    for (const Ref<SceneObject>& child : object->children())
        if (const Ref<LayoutElement> element = child->GetComponent<LayoutElement>())
            height += std::max(0.0f, element->preferredHeight);
    group->rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
}

float CanvasTools::GetTextPreferredWidth(const Ref<Text>& text, const std::string& content) {
    // Measures in the component's measuring layout, so the text that it shows is not replaced. The
    // settings carry the current size of the rectangle, so lay that out before asking.
    return text->measuringLayout()->GetPreferredWidth(content, text->GetSettings(text->rectTransform()->rect().size()));
}

float CanvasTools::GetTextPreferredHeight(const Ref<Text>& text, const std::string& content) {
    return text->measuringLayout()->GetPreferredHeight(content,
                                                       text->GetSettings(text->rectTransform()->rect().size()));
}

Vector2 CanvasTools::GetTextLastCharCursorPos(const Ref<Text>& text) {
    const Ref<TextLayout>& layout = text->measuringLayout();
    // The layout must be filled first, since the characters and lines read below come from it.
    // Empty text leaves nothing to point at and gives the zero vector.
    layout->Populate(text->text(), text->GetSettings(text->rectTransform()->rect().size()));
    if (layout->characters().empty() || layout->lines().empty())
        return {};
    const TextLine& line = layout->lines().back();
    // Takes the last character's cursor for x and the middle of the last line for y, as lines
    // reach downwards from their top: top 40 and height 20 give 30. The division then turns layout
    // pixels into units, so 2 pixels per unit make it 15.
    const Vector2 point{layout->characters().back().cursor.x, line.top - line.height * 0.5f};
    return point / text->pixelsPerUnit();
}

void CanvasTools::SetLineRenderPoints(const Ref<LineRenderer>& line, const std::vector<Vector3>& points) {
    // The count is set before the points, so that the line has room for each of them and a shorter
    // list leaves no old points at its end.
    line->setPositionCount(static_cast<int>(points.size()));
    line->SetPositions(points);
}

Rect CanvasTools::GetSafeArea() {
    return Screen::safeArea();
}

std::array<Vector3, 4> CanvasTools::GetWorldCorners(const Ref<RectTransform>& rect) {
    return rect->GetWorldCorners();
}

Rect CanvasTools::ConvertLocalRectToCanvas(const Ref<RectTransform>& rect) {
    const Ref<SceneObject> middle = SceneObject::Find(MiddleLayerName);
    const Ref<RectTransform> layer = middle ? middle->GetComponent<RectTransform>() : nullptr;
    if (!layer)
        throw MissingObjectError("The canvas's extent needs the object MiddleLayer");
    // Takes the layer's top right corner as half the canvas, with the world origin at its centre.
    // A corner is then shifted by that half and scaled to the screen: with an extent of 10 and a
    // width of 1000, -10 maps to 0, 0 to 500 and 10 to 1000. The layer must therefore be centred
    // on the origin.
    const Vector3 extent = layer->GetWorldCorners()[2];
    const auto corners = rect->GetWorldCorners();
    const float width = CameraExtensions::ScreenWidth(), height = CameraExtensions::ScreenHeight();
    const float x = (extent.x + corners[0].x) * width / extent.x * 0.5f;
    const float y = (extent.y + corners[0].y) * height / extent.y * 0.5f;
    // The far corner is mapped in the same way, and the near one is subtracted to leave width and
    // height.
    return {x, y, (extent.x + corners[2].x) * width / extent.x * 0.5f - x,
            (extent.y + corners[2].y) * height / extent.y * 0.5f - y};
}

Vector2 CanvasTools::ScreenPointToUIPoint(Vector3 screenPoint, const Ref<RectTransform>& rect) {
    const Ref<SceneObject> root = SceneObject::Find(RootCanvasPath);
    if (!root)
        return {};
    const Ref<Canvas> canvas = root->GetComponent<Canvas>();
    // Without a rectangle the point is given in the root canvas's own space. A missing root gives
    // the zero vector, which callers cannot tell from a real point there.
    const Ref<RectTransform> space = rect ? rect : root->GetComponent<RectTransform>();
    Vector2 local;
    RectGeometry::ScreenToLocal(space, Vector2(screenPoint), canvas ? canvas->worldCamera() : nullptr, local);
    return local;
}

Vector2 CanvasTools::WorldPointToUIPoint(Vector3 worldPoint, const Ref<RectTransform>& rect,
                                         const Ref<Camera>& camera) {
    // The caller's camera comes first, then the game's main camera. With neither, the point cannot
    // be projected and the result is the zero vector.
    Ref<Camera> through = camera;
    if (!through)
        if (const Ref<GameCameraManager> rig = GameCameraManager::Instance())
            through = rig->GetMainCamera();
    if (!through)
        return {};
    return ScreenPointToUIPoint(CameraExtensions::UltraWorldToScreenPoint(through, worldPoint), rect);
}

Vector2 CanvasTools::MoveToMousePoint(const Ref<SceneObject>& child, const Ref<SceneObject>& parent,
                                      const Ref<Camera>& camera) {
    Vector2 local;
    if (!RectGeometry::ScreenToLocal(parent->GetComponent<RectTransform>(), Vector2(Input::pointerPosition()), camera,
                                     local))
        return {};
    // Reached only when the conversion succeeds, so a failure leaves the child where it was. The
    // point is measured in the parent's rectangle, so the child lands under the pointer only if it
    // sits directly below that parent.
    child->transform()->setLocalPosition(local.WithZ());
    return local;
}

bool CanvasTools::ContainScreenPoint(Vector2 screenPoint, const Ref<SceneObject>& object, const Ref<Camera>& camera) {
    // A null object, or one without a rectangle, counts as not containing the point.
    const Ref<RectTransform> rect = object ? object->GetComponent<RectTransform>() : nullptr;
    return rect && RectGeometry::ContainsScreenPoint(rect, screenPoint, camera);
}

bool CanvasTools::ContainMousePoint(const Ref<SceneObject>& object, const Ref<Camera>& camera) {
    return ContainScreenPoint(Vector2(Input::pointerPosition()), object, camera);
}

bool CanvasTools::IsContainUI(const Ref<RectTransform>& bigger, const Ref<RectTransform>& smaller) {
    if (!bigger || !smaller)
        return false;
    const auto inner = smaller->GetWorldCorners();
    const Vector3 half = (inner[2] - inner[0]) * 0.5f;
    const Vector3 center = smaller->position();
    const auto outer = bigger->GetWorldCorners();
    // Edges that touch still count as inside: against an outer right edge of 10, a centre of 8
    // with a half width of 2 passes, and one of 3 fails. The absolute values keep the test right
    // for a rectangle that is mirrored by a negative scale.
    return center.x - std::abs(half.x) >= outer[0].x && center.x + std::abs(half.x) <= outer[2].x &&
           center.y - std::abs(half.y) >= outer[0].y && center.y + std::abs(half.y) <= outer[2].y;
}

Vector3 CanvasTools::GetUICenterInWorldSpace(const Ref<SceneObject>& object) {
    // The middle of the corners is used because a rectangle's position is its pivot, which may lie
    // on an edge. A model is taken by the bounds of its skinned mesh, even an inactive one, and
    // anything else by its plain position.
    if (const Ref<RectTransform> rect = object->GetComponent<RectTransform>())
        return Middle(rect->GetWorldCorners());
    if (const Ref<Renderer> renderer = object->GetComponentInChildren<SkinnedMeshRenderer>(true))
        return renderer->bounds().center;
    return object->transform()->position();
}

Vector3 CanvasTools::GetWorldPosSlerp(const Ref<SceneObject>& from, const Ref<SceneObject>& to, float t) {
    // The spherical blend turns one position vector into the other about the world origin, so the
    // path is an arc whose shape depends on where the two points lie from that origin.
    return Vector3::Slerp(GetUICenterInWorldSpace(from), GetUICenterInWorldSpace(to), t);
}

Ref<Canvas> CanvasTools::GetRootCanvas() {
    if (const Ref<SceneObject> root = SceneObject::Find(RootCanvasPath))
        if (Ref<Canvas> canvas = root->GetComponent<Canvas>())
            return canvas;
    // When the named root is absent or has no canvas, the root of the first enabled canvas stands
    // in. With no canvas enabled the result is null, and `GetRootCanvasCamera` passes that on.
    const std::span<Canvas* const> canvases = Canvas::Enabled();
    return canvases.empty() ? nullptr : canvases.front()->rootCanvas();
}

Ref<Camera> CanvasTools::GetRootCanvasCamera() {
    const Ref<Canvas> canvas = GetRootCanvas();
    return canvas ? canvas->worldCamera() : nullptr;
}

bool CanvasTools::IsFocusOnInputField() {
    const Ref<EventSystem> events = EventSystem::current();
    // Having no event system, or nothing selected, counts as no focus.
    const Ref<SceneObject> selected = events ? events->selected() : nullptr;
    return selected && selected->GetComponent<InputField>();
}

void CanvasTools::PlayParticleSystems(const Ref<SceneObject>& root, bool restart) {
    for (const Ref<ParticleSystem>& system : ActiveSystems(root)) {
        // A playing system ignores `Play`, so a restart has to stop it first. Both calls pass
        // false because the list already holds the nested systems; true would tell those once more
        // for each system above them.
        if (restart)
            system->Stop(false);
        system->Play(false);
    }
}

void CanvasTools::SimulateParticleSystem(const Ref<SceneObject>& root, float time, bool withChildren, bool restart) {
    for (const Ref<ParticleSystem>& system : ActiveSystems(root))
        system->Simulate(time, withChildren, restart);
}

void CanvasTools::PauseParticleSystem(const Ref<SceneObject>& root) {
    for (const Ref<ParticleSystem>& system : ActiveSystems(root))
        system->Pause(true);
}

void CanvasTools::SetParticleSystemStartColor(const Ref<SceneObject>& root, Color color) {
    // Each system keeps its own start alpha; the alpha of the given colour is not used.
    for (const Ref<ParticleSystem>& system : ActiveSystems(root))
        system->main->startColor = color.WithAlpha(system->main->startColor.a);
}

void CanvasTools::SetParticleSystemSimulationSpeed(const Ref<SceneObject>& root, float speed) {
    for (const Ref<ParticleSystem>& system : ActiveSystems(root))
        system->main->simulationSpeed = speed;
}

float CanvasTools::GetParticleSystemTime(const Ref<SceneObject>& root) {
    const Ref<ParticleSystem> system = root ? root->GetComponent<ParticleSystem>() : nullptr;
    // Reads the system on the root itself. The result 0 stands both for no system and for one that
    // has just begun.
    return system ? system->time() : 0;
}

float CanvasTools::GetFirstParticleSize(const Ref<SceneObject>& root) {
    const Particle* particle = FirstParticle(root);
    // Keeps the division below from a start size of 0.
    if (!particle || particle->startSize <= 0)
        return 0;
    // A ratio, not a size: a particle that started at 2 and is now 3 gives 1.5. The system needs
    // no test here, since `FirstParticle` found the particle in it.
    return root->GetComponent<ParticleSystem>()->GetCurrentSize(*particle) / particle->startSize;
}

float CanvasTools::GetFirstParticleLifetime(const Ref<SceneObject>& root) {
    const Particle* particle = FirstParticle(root);
    // The whole span given at birth; subtract `GetFirstParticleRemainingLifetime` from it for the
    // age. Both give 0 when there is no particle.
    return particle ? particle->startLifetime : 0;
}

float CanvasTools::GetFirstParticleRemainingLifetime(const Ref<SceneObject>& root) {
    const Particle* particle = FirstParticle(root);
    return particle ? particle->remainingLifetime : 0;
}

void CanvasTools::VibrateTheMobile() {
    Handheld::Vibrate();
}

std::string CanvasTools::clipboard() {
    return Clipboard::text();
}

void CanvasTools::setClipboard(std::string text) {
    Clipboard::setText(std::move(text));
}

void CanvasTools::ScreenShot(Rect rect, Delegate<void(Ref<Texture2D>)> callback) {
    // Checked here, where the caller hears of it: at the end of the frame the callback would just never come.
    const int width = Mathf::ToInt(rect.width), height = Mathf::ToInt(rect.height);
    if (width < 1 || height < 1 || width > Texture::MaxSize || height > Texture::MaxSize)
        throw ArgumentError(
            Format("ScreenShot cannot copy a rectangle of {0} by {1} pixels: each side must be 1 to {2}", rect.width,
                   rect.height, Texture::MaxSize));
    // The helper runs the routine, so the capture does not hang on an object of the caller that
    // may be hidden or destroyed before the frame ends.
    BaseCoroutineHelper::Instance()->StartCoroutine(GetCapture(rect, std::move(callback)));
}

// The parameters are taken by value because the routine outlives the call that starts it;
// references would dangle after the first wait.
Routine CanvasTools::GetCapture(Rect rect, Delegate<void(Ref<Texture2D>)> callback) {
    // The pixels can be read only once the frame is fully drawn, interface included.
    co_await EndOfFrame();
    const auto texture =
        New<Texture2D>(Mathf::ToInt(rect.width), Mathf::ToInt(rect.height), TextureFormat::RGB24, false);
    texture->ReadPixels(rect, 0, 0);
    // Sends the pixels just read to the graphics memory; without it the texture would not draw
    // with them.
    texture->Apply();
    // The texture is handed over and not kept here, so the receiver has to destroy it when done.
    // With an empty callback the picture is taken and dropped.
    if (callback)
        callback(texture);
}

int CanvasTools::PreloadCacheRes(const std::string& path) {
    return ResManager::Instance()->PreLoadRes(path);
}

} // namespace Vesk
