/*
 * Passes the per-frame calls from one shared manager, made on first use, to the enabled UI
 * graphics, and builds the geometry of a mesh shown in the UI. A graphic joins the manager's list
 * in OnEnable and leaves it in OnDisable, so an override of either must call the base or the ticks
 * go wrong. The three Excute methods differ just in the call they hand to ForEach.
 */
#include "render/vfx/UIExtendManager.h"

#include "core/logging/BaseLogger.h"
#include "platform/graphics/Texture2D.h"
#include "render/vfx/UltraCanvasGraphic.h"

namespace Vesk {

Ref<UIExtendManager> UIExtendManager::Instance() {
    if (!_instance)
        _instance = New<UIExtendManager>();
    return _instance;
}

template <class Call>
void UIExtendManager::ForEach(Call call) {
    _ultraUIGraphiese.Walk([&](UltraCanvasGraphic& entry) {
        // The graphic may deregister or destroy itself, or others, in its call.
        const Ref<UltraCanvasGraphic> graphic(&entry);
        // Catches only what derives from std::exception; anything else thrown ends the walk and
        // reaches the caller.
        try {
            call(*graphic);
        } catch (const std::exception& error) {
            BaseLogger::Except(error.what());
        }
    });
}

void UIExtendManager::ExcuteUpdate() {
    ForEach([](UltraCanvasGraphic& graphic) { graphic.ExcuteUpdate(); });
}

void UIExtendManager::ExcuteLateUpate() {
    ForEach([](UltraCanvasGraphic& graphic) { graphic.ExcuteLateUpate(); });
}

void UIExtendManager::ExcuteFixedUpdate() {
    ForEach([](UltraCanvasGraphic& graphic) { graphic.ExcuteFixedUpdate(); });
}

void UIExtendManager::Register(UltraCanvasGraphic& graphic) {
    _ultraUIGraphiese.Add(&graphic);
}

void UIExtendManager::Deregister(UltraCanvasGraphic& graphic) {
    _ultraUIGraphiese.Remove(&graphic);
}

void UltraCanvasGraphic::OnEnable() {
    Graphic::OnEnable();
    UIExtendManager::Instance()->Register(*this);
}

void UltraCanvasGraphic::OnDisable() {
    Graphic::OnDisable();
    UIExtendManager::Instance()->Deregister(*this);
}

void UltraCanvaseMesh::setTexture(const Ref<Texture>& texture) {
    // Setting the same texture again costs no rebuild.
    if (_texture == texture)
        return;
    _texture = texture;
    SetVerticesDirty();
    SetMaterialDirty();
}

Ref<Texture> UltraCanvaseMesh::mainTexture() const {
    if (_texture)
        return _texture;
    if (const Ref<Material> own = material(); own && own->mainTexture())
        return own->mainTexture();
    return Texture2D::whiteTexture();
}

void UltraCanvaseMesh::OnPopulateMesh(UIMesh& uiMesh) {
    uiMesh.Clear();
    if (!mesh)
        return;
    const std::vector<Vector3>& positions = mesh->vertices();
    const std::vector<Vector2>& uv = mesh->uv();
    // Coordinates are used for the whole mesh or not at all: with fewer than one per vertex, every
    // vertex gets (0, 0).
    const bool hasUv = uv.size() >= positions.size();
    const Color32 tint(color());
    for (size_t i = 0; i < positions.size(); ++i) {
        UIVertex vertex;
        // A vertex at x = 0.5 in the mesh lands at 50 in the UI.
        vertex.position = positions[i] * 100.0f;
        vertex.color = tint;
        vertex.uv0 = hasUv ? uv[i] : Vector2();
        uiMesh.vertices.push_back(vertex);
    }
    const std::vector<int> triangles = mesh->triangles();
    // Takes whole triangles only: of 7 indices the first 6 are used and the last is dropped.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        for (size_t k = 0; k < 3; ++k)
            uiMesh.indices.push_back(uint32_t(triangles[i + k]));
}

} // namespace Vesk
