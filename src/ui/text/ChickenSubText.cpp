/*
 * Collects the quads of one run material in its own vertex and index lists and hands them to the
 * canvas as one mesh. While `ChickenText` builds its own mesh it clears these lists, adds a quad
 * for each character of the run and then raises `NextFrameDirty`. The next `Update` turns that
 * flag into `SetAllDirty`, so `OnPopulateMesh` finds the lists already filled.
 */
#include "ui/text/ChickenSubText.h"

#include "core/logging/ZLogger.h"
#include "platform/graphics/Texture2D.h"
#include "platform/scene/SceneObject.h"
#include "ui/tools/PlaceOrDestroy.h"

namespace Vesk {

Ref<ChickenSubText> ChickenSubText::AddSubText(const Ref<Transform>& parent, const Ref<Material>& defaultMat) {
    const Ref<SceneObject> object = SceneObject::Create();
    const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    PlaceOrDestroy(object, [&] { rect->SetParent(parent, false); });
    rect->setLocalPosition({});
    rect->setLocalRotation(Quaternion::identity());
    rect->setLocalScale({1, 1, 1});
    object->setLayer(parent->sceneObject()->layer());
    Ref<ChickenSubText> sub = object->AddComponent<ChickenSubText>();
    sub->SetMaterial(defaultMat);
    return sub;
}

void ChickenSubText::Awake() {
    rectTransform()->setSizeDelta({});
}

void ChickenSubText::SetMaterial(const Ref<Material>& material) {
    if (!material) {
        owner().setName("ChickenSubText_MatNull");
        setMaterial(nullptr);
        return;
    }
    owner().setName("ChickenSubText_" + material->name());
    if (const Ref<Texture> texture = material->GetTexture("_MainTex")) {
        const auto* picture = dynamic_cast<const Texture2D*>(texture.get());
        // An Alpha8 texture has no colour of its own, so 1 is added to red, green and blue; other
        // formats get 0. Alpha gets 0 either way, which keeps the glyph's shape.
        const float b = picture && picture->format() == TextureFormat::Alpha8 ? 1.0f : 0.0f;
        material->SetVector("_TextureSampleAdd", {b, b, b, 0});
    }
    setMaterial(material);
}

void ChickenSubText::AddQuadData(const std::optional<std::vector<UIVertex>>& verts) {
    if (!verts)
        return ZLogger::Error("ChickenSubText AddQuaddat verts null");
    if (verts->size() != 4)
        return ZLogger::Error("ChickenSubText AddQuaddat verts.Length: " + std::to_string(verts->size()));
    AddQuad(std::span<const UIVertex, 4>(verts->data(), 4));
}

void ChickenSubText::AddQuad(std::span<const UIVertex, 4> corners) {
    // Taken before the insert, so it is the index of the first new corner: with one quad stored,
    // the second gets 4, 5, 6 and 6, 7, 4.
    const auto n = static_cast<int32_t>(vertsData.size());
    vertsData.insert(vertsData.end(), corners.begin(), corners.end());
    indicesData.insert(indicesData.end(), {n, n + 1, n + 2, n + 2, n + 3, n});
}

void ChickenSubText::ClearVerticeData() {
    vertsData.clear();
    indicesData.clear();
}

Ref<Texture> ChickenSubText::MainTex() {
    // The fallback is stored, so `mainTexture()` returns it too from then on, until `SetMainTex`
    // replaces it.
    if (!mainTex)
        mainTex = Graphic::mainTexture();
    return mainTex;
}

void ChickenSubText::Update() {
    if (std::exchange(NextFrameDirty, false))
        SetAllDirty();
}

void ChickenSubText::OnPopulateMesh(UIMesh& mesh) {
    // Copied rather than moved, since the graphic may be rebuilt again before the lists are
    // refilled.
    mesh.vertices = vertsData;
    mesh.indices.assign(indicesData.begin(), indicesData.end());
}

void ChickenSubText::OnDestroy() {
    mainTex = nullptr;
    ClearVerticeData();
    Graphic::OnDestroy();
}

} // namespace Vesk
