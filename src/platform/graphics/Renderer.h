#pragma once

#include "platform/graphics/DrawList.h"
#include "platform/graphics/MaterialPropertyBlock.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

enum class SCRIPT_CLASS("Stage") ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
enum class SCRIPT_CLASS("Stage") LightProbeUsage { Off, BlendProbes };
enum class SCRIPT_CLASS("Stage") ReflectionProbeUsage { Off, BlendProbes };

/// For a component, enabled or not, that wants to know when cameras start or stop seeing the renderer on its object.
class VisibilityListener {
public:
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

protected:
    ~VisibilityListener() = default;
};

/// A component that cameras draw while it is enabled. A derived class gives its bounds and its geometry, and calls the
/// base from `OnEnable` and `OnDisable`.
class SCRIPT_CLASS("Stage") Renderer : public Component {
public:
    PROPERTY Ref<Material> sharedMaterial() const { return _materials.empty() ? nullptr : _materials.front(); }
    PROPERTY void setSharedMaterial(const Ref<Material>& material);
    PROPERTY const std::vector<Ref<Material>>& sharedMaterials() const { return _materials; }
    PROPERTY void setSharedMaterials(const std::vector<Ref<Material>>& materials) { _materials = materials; }

    /// Reading these first replaces shared materials by copies of the renderer's own, named with " (Instance)"
    /// appended.
    PROPERTY Ref<Material> material() { return _materials.empty() ? nullptr : OwnMaterial(0); }
    PROPERTY void setMaterial(const Ref<Material>& material) { setSharedMaterial(material); }
    PROPERTY const std::vector<Ref<Material>>& materials();
    PROPERTY void setMaterials(const std::vector<Ref<Material>>& materials) { setSharedMaterials(materials); }

    /// These copy. Setting none clears the renderer's values.
    void GetPropertyBlock(const Ref<MaterialPropertyBlock>& block) const { block->values = _values; }
    void SetPropertyBlock(const Ref<MaterialPropertyBlock>& block);

    /// In world space.
    PROPERTY virtual Bounds bounds() const = 0;
    /// Whether a camera saw it in the last frame that was drawn.
    PROPERTY bool isVisible() const { return _isVisible; }

    int sortingLayerID = 0;
    int sortingOrder = 0;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    /// Into `LightmapSettings::lightmaps`. Shaders get "_Lightmap" and "_Lightmap_ST", and white without one.
    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};

    /// Adds its geometry as the camera would see it. It makes no callback.
    NO_SCRIPT virtual void SubmitDraws(const Camera& camera, DrawList& draws) = 0;

    /// Those that are enabled, in a repeatable order.
    NO_SCRIPT static const std::vector<Renderer*>& Enabled();
    NO_SCRIPT int layer() const { return owner().layer(); }
    NO_SCRIPT void MarkSeen() { _wasSeen = true; }
    /// Once the frame's cameras have drawn, tells the listeners what has changed.
    NO_SCRIPT static void AnnounceVisibility();

protected:
    Renderer() = default;

    void OnEnable() override;
    void OnDisable() override;

    /// Adds an item for each material. Those beyond the last sub-mesh draw that again.
    void SubmitMesh(const Ref<Mesh>& mesh, const Matrix4x4& matrix, DrawList& draws);

    /// The world bounds of a box in the object's space.
    Bounds ToWorld(Bounds local) const;

private:
    const Ref<Material>& OwnMaterial(size_t index);
    void ApplyLightmap();
    void SetVisible(bool isVisible);

    STORED std::vector<Ref<Material>> _materials;
    /// The instance ids of the copies that it made.
    std::vector<int> _ownMaterials;
    ShaderValues _values;
    size_t _enabledIndex = 0;
    bool _hasLightmap = false;
    bool _wasSeen = false;
    bool _isVisible = false;
};

} // namespace Vesk
