/*
 * Keeps the list of enabled graphics and rebuilds the meshes of those that changed. `OnEnable` and
 * `OnDisable` maintain the list, and `RebuildChanged` walks it, letting `RebuildIfChanged` compare
 * each graphic's texture, rectangle and colour with those of its last build. Only a difference, a
 * dirty mark or a stale mesh leads to `OnPopulateMesh` and a new version number. Hit testing is
 * separate: `Raycast` checks the rectangle and the groups, then asks the filters up the hierarchy.
 */
#include "platform/canvas/Graphic.h"

#include "platform/assets/Resources.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/RectGeometry.h"
#include "platform/object/Console.h"

namespace Vesk {
namespace {

/// One graphic's build can outdate another's, as when a font's atlas grows.
constexpr int MaxRebuildPasses = 4;

// An `_AlphaClip` of 0 discards nothing, while 1 drops pixels whose alpha is under 0.001, which
// then leave the stencil untouched as well. Colour mask and stencil state are read from
// properties, so a material can change them without another shader.
constexpr std::string_view DefaultShader = R"({
    "name": "UI/Default", "queue": 3000,
    "properties": {"_MainTex": "white", "_Color": "#FFF", "_AlphaClip": 0, "_ColorMask": 15, "_Stencil": 0,
                   "_StencilComp": 0, "_StencilOp": 0, "_StencilReadMask": 255, "_StencilWriteMask": 255},
    "passes": [{"srcBlend": "SrcAlpha", "dstBlend": "OneMinusSrcAlpha", "srcBlendAlpha": "One", "zWrite": false,
                "cull": "Off", "colorMask": "_ColorMask", "stencilRef": "_Stencil", "stencilComp": "_StencilComp",
                "stencilPass": "_StencilOp", "stencilReadMask": "_StencilReadMask",
                "stencilWriteMask": "_StencilWriteMask"}]
}
#glsl
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _AlphaClip;
varying vec2 uv;
varying vec4 tint;
#ifdef VERTEX
void main() {
    uv = inUv;
    tint = inColor;
    gl_Position = ObjectToClip(inPosition);
}
#else
void main() {
    outColor = texture(_MainTex, uv) * tint * _Color;
    if (outColor.a < _AlphaClip * 0.001)
        discard;
}
#endif
)";

const BuiltinResource plainShader("UIShader", []() -> Ref<EngineObject> { return New<Shader>(DefaultShader); });
const BuiltinResource plainMaterial("UIMaterial",
                                    []() -> Ref<EngineObject> { return New<Material>(As<Shader>(plainShader.Get())); });

std::vector<Graphic*> enabledGraphics;
// Shared by all graphics, so two of them never carry the same number after a build; 0 means not
// built yet.
uint64_t lastMeshVersion = 0;

bool PassesFilters(const SceneObject& object, Vector2 screenPoint, const Ref<Camera>& camera) {
    for (size_t i = 0; i < object.components().size(); ++i) {
        const Ref<Component> component = object.components()[i];
        auto* filter = dynamic_cast<RaycastFilter*>(component.get());
        if (filter && component->enabled() && !filter->IsRaycastLocationValid(screenPoint, camera))
            return false;
    }
    return true;
}

} // namespace

void Graphic::setMaterial(const Ref<Material>& material) {
    _material = material;
    SetMaterialDirty();
}

Ref<Material> Graphic::defaultMaterial() {
    return As<Material>(plainMaterial.Get());
}

void Graphic::SetAllDirty() {
    SetVerticesDirty();
    SetMaterialDirty();
}

Rect Graphic::GetPixelAdjustedRect() const {
    const Ref<RectTransform> area = rectTransform();
    const Ref<Canvas> surface = canvas();
    if (!surface || !surface->pixelPerfect || surface->renderMode() == Canvas::Mode::World)
        return area->rect();

    const Ref<Camera> camera = surface->worldCamera();
    // Rounds a corner in screen space and brings it back to local space, or leaves it alone if
    // that fails. The two corners are rounded separately, so edges at pixels 10.4 and 20.6 land on
    // 10 and 21, and the width may change.
    const auto snap = [&](Vector2 corner) {
        const Vector2 pixel = RectGeometry::WorldToScreen(camera, area->TransformPoint(corner.WithZ()));
        Vector2 snapped;
        return RectGeometry::ScreenToLocal(area, {std::round(pixel.x), std::round(pixel.y)}, camera, snapped) ? snapped
                                                                                                              : corner;
    };
    const Vector2 min = snap(area->rect().min());
    return {min, snap(area->rect().max()) - min};
}

bool Graphic::Raycast(Vector2 screenPoint, const Ref<Camera>& camera) {
    if (!RectGeometry::ContainsScreenPoint(rectTransform(), screenPoint, camera) ||
        !CanvasGroup::EffectOn(owner()).blocksRaycasts)
        return false;
    for (Ref<SceneObject> object = &owner(); object; object = object->parentObject()) {
        // A canvas that sorts by itself is not masked by what lies above it.
        const Ref<Canvas> border = object->GetComponent<Canvas>();
        // Filters beside a self-sorting canvas still count, since they are asked before the walk
        // stops there; those further up do not.
        if (!PassesFilters(*object, screenPoint, camera))
            return false;
        if (border && border->overrideSorting)
            break;
    }
    return true;
}

void Graphic::OnPopulateMesh(UIMesh& mesh) {
    mesh.AddQuad(GetPixelAdjustedRect(), {0, 0, 1, 1}, _color);
}

void Graphic::OnEnable() {
    _enabledIndex = enabledGraphics.size();
    enabledGraphics.push_back(this);
    SetAllDirty();
}

void Graphic::OnDisable() {
    // A graphic that is not in the list has an index that is out of range or names another's slot,
    // and must not remove that one.
    if (_enabledIndex >= enabledGraphics.size() || enabledGraphics[_enabledIndex] != this)
        return;
    // The last entry fills the gap and learns its new index: disabling A in A, B, C leaves C, B.
    // The list's order therefore carries no meaning.
    enabledGraphics[_enabledIndex] = enabledGraphics.back();
    enabledGraphics[_enabledIndex]->_enabledIndex = _enabledIndex;
    enabledGraphics.pop_back();
}

void Graphic::OnDestroy() {
    _mesh = {};
    _builtTexture = nullptr;
    _material = nullptr;
}

void Graphic::RebuildChanged() {
    // Passes repeat until one rebuilds nothing, up to the limit. If the second text grows an atlas
    // that the first was built from, the first can be rebuilt in the next pass.
    bool hasRebuilt = true;
    for (int pass = 0; pass < MaxRebuildPasses && std::exchange(hasRebuilt, false); ++pass)
        for (size_t i = 0; i < enabledGraphics.size(); ++i) {
            const Ref<Graphic> graphic = enabledGraphics[i];
            Guarded([&] { hasRebuilt |= graphic->RebuildIfChanged(); });
        }
}

bool Graphic::RebuildIfChanged() {
    // A reference that tests false is turned into a plain null, so that it is neither kept nor
    // taken for a different texture.
    Ref<Texture> texture = mainTexture();
    if (!texture)
        texture = nullptr;
    // This comes before both dirty flags are read, so a new texture updates the material and the
    // mesh in the same call.
    if (std::exchange(_builtTexture, texture) != texture)
        SetAllDirty();
    if (std::exchange(_isMaterialDirty, false))
        UpdateMaterial();

    const Rect rect = rectTransform()->rect();
    if (!_areVerticesDirty && rect == _builtRect && _color == _builtColor && !IsMeshStale())
        return false;
    // Cleared before the build, so that a mark set while the mesh is being filled survives for the
    // next pass.
    _areVerticesDirty = false;
    _builtRect = rect;
    _builtColor = _color;
    _meshVersion = ++lastMeshVersion;
    // With a negative width or height the mesh stays empty, yet it still counts as a build and
    // gets a new version.
    _mesh.Clear();
    if (rect.width >= 0 && rect.height >= 0)
        OnPopulateMesh(_mesh);
    return true;
}

} // namespace Vesk
