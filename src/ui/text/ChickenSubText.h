#pragma once

#include "platform/canvas/Graphic.h"
#include "platform/graphics/Material.h"

#include <optional>
#include <span>

namespace Vesk {

/// Draws the characters of one material's runs for a `ChickenText`, which hands it their quads.
class SCRIPT_CLASS("Brenn.Plugins.UI") ChickenSubText final : public Graphic {
public:
    /// A new child of `parent`, at its origin and on its layer, drawn with `defaultMat`.
    static Ref<ChickenSubText> AddSubText(const Ref<Transform>& parent, const Ref<Material>& defaultMat);

    /// Names the object after the material. A font texture of one channel gets the tint that keeps its colour.
    void SetMaterial(const Ref<Material>& material);
    /// Takes exactly four vertices; anything else, none included, is logged and dropped.
    void AddQuadData(const std::optional<std::vector<UIVertex>>& verts);
    NO_SCRIPT void AddQuad(std::span<const UIVertex, 4> corners);
    void ClearVerticeData();

    PROPERTY Ref<Texture> MainTex();
    NO_SCRIPT void SetMainTex(Ref<Texture> texture) { mainTex = std::move(texture); }
    NO_SCRIPT Ref<Texture> mainTexture() const override { return mainTex ? mainTex : Graphic::mainTexture(); }

    /// Redraws in the next frame.
    bool NextFrameDirty = false;
    std::string SubTextMaterialName;
    Ref<Texture> mainTex;
    std::vector<UIVertex> vertsData;
    std::vector<int32_t> indicesData;

    NO_SCRIPT void Awake() override;
    NO_SCRIPT void Update() override;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;
    void OnDestroy() override;
};

} // namespace Vesk
