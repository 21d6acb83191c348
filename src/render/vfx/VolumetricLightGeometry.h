#pragma once

#include "platform/graphics/MeshRenderer.h"
#include "platform/math/Matrix4x4.h"
#include "platform/scene/SceneObject.h"
#include "render/vfx/VolumetricLightData.h"

#include <optional>

namespace Vesk {

class VolumetricLightCom;

/// A beam's two hidden objects: the root "Geometry" at the beam's place, and inside it the object whose renderer draws
/// the unit cone, scaled to the beam.
class SCRIPT_CLASS("Brenn.Plugins.Extend") VolumetricLightGeometry final : public Object {
public:
    static constexpr float k_minRadius = 0.0001f;
    static constexpr float k_minApexOffset = 0.0001f;

    PROPERTY const Ref<MeshRenderer>& meshRenderer() const { return _meshRenderer; }
    PROPERTY const Ref<MeshFilter>& meshFilter() const { return _meshFilter; }
    PROPERTY const Ref<Mesh>& coneMesh() const { return _coneMesh; }
    /// A destroyed cone, such as the shared one after its manager was disabled, counts as none.
    PATCHABLE PROPERTY bool valid() const;

    Ref<VolumetricLightConfig> config;

    PATCHABLE NO_SCRIPT void Initialize(VolumetricLightCom* owner, const Ref<SceneObject>& root);
    PATCHABLE void RegenerateMesh();
    /// Chooses the material and writes the beam's values; also scales the cone.
    PATCHABLE void UpdateMaterialAndBounds(const Ref<VolumetricLightConfig>& config);
    PATCHABLE void UpdateCameraRelatedProperties();
    PATCHABLE void OnDestory();
    PATCHABLE void AjustGeometryLayer(int layer);
    PROPERTY bool visible() const { return _meshRenderer && _meshRenderer->enabled(); }
    PATCHABLE PROPERTY void setVisible(bool visible);
    PROPERTY int sortingLayerID() const { return _meshRenderer->sortingLayerID; }
    PROPERTY void setSortingLayerID(int id) { _meshRenderer->sortingLayerID = id; }
    PROPERTY int sortingOrder() const { return _meshRenderer->sortingOrder; }
    PROPERTY void setSortingOrder(int order) { _meshRenderer->sortingOrder = order; }
    PATCHABLE void ComputeLocalMatrix();

    NO_SCRIPT const Ref<SceneObject>& rootObject() const { return _volumetricRootObejct; }
    /// Whether something else destroyed an object, renderer or filter that the geometry made.
    NO_SCRIPT bool objectsDestroyed() const;
    NO_SCRIPT const Ref<Material>& customMaterial() const { return _customMaterial; }

private:
    const VolumetricLightSettings& settings() const;
    /// Reports whether the beam has a material this frame.
    bool ApplyMaterial();
    void BeginMaterialChange();
    void SetMaterialFloat(int id, float value);
    void SetMaterialVector(int id, Vector4 value);
    void SetMaterialColor(int id, Color value);
    void EndMaterialChange();
    float GetInsideBeamFactorFromObjectSpacePos(Vector3 position) const;

    Ref<MeshRenderer> _meshRenderer;
    Ref<MeshFilter> _meshFilter;
    Ref<Mesh> _coneMesh;
    bool _valid = false;
    VolumetricLightCom* _master = nullptr;
    Ref<SceneObject> _volumetricRootObejct;
    Ref<SceneObject> _volumetricShowObejct;
    MeshType _currentMeshType = MeshType::Shared;
    Ref<Material> _customMaterial;
    /// Whether the last refresh found a material; without one the camera values are left alone too.
    bool _hasMaterial = false;
};

/// The cone that every beam of the shared mesh type draws.
class SCRIPT_CLASS("Brenn.Plugins.Extend") VolumetricLightGlobalMesh {
public:
    /// Made on first use and again when the sidedness changes; later side and segment counts are not applied.
    PATCHABLE static Ref<Mesh> Get(const Ref<VolumetricLightConfig>& config);
    PATCHABLE static void Destroy();

private:
    static inline Ref<Mesh> _mesh;
    static inline bool _doubleSided = false;
};

/// Cones along +z from the origin, in rings of `numSides` vertices.
class SCRIPT_CLASS("Brenn.Plugins.Extend") VolumetricLightMeshGenerator {
public:
    static constexpr float kMinTruncatedRadius = 0.001f;

    /// With fewer than one side or a negative segment count the assertion is logged and the mesh is empty.
    PATCHABLE static Ref<Mesh> GenerateConeZ_Radius(float lengthZ, float radiusStart, float radiusEnd, int numSides,
                                                    int numSegments, bool cap, bool doubleSided);
    PATCHABLE static Ref<Mesh> GenerateConeZ_RadiusAndAngle(float lengthZ, float radiusStart, float coneAngle,
                                                            int numSides, int numSegments, bool cap, bool doubleSided);
    PATCHABLE static Ref<Mesh> GenerateConeZ_Angle(float lengthZ, float coneAngle, int numSides, int numSegments,
                                                   bool cap, bool doubleSided);
    PATCHABLE static int GetVertexCount(int numSides, int numSegments, bool cap, bool doubleSided);
    PATCHABLE static int GetIndicesCount(int numSides, int numSegments, bool cap, bool doubleSided);

private:
    /// The rings from start to end, the cap's centre and rim, and for both sides a copy; with their coordinates.
    static void ConeVertices(float lengthZ, float radiusStart, float radiusEnd, int sides, int numSegments, bool capped,
                             bool doubleSided, std::vector<Vector3>& vertices, std::vector<Vector2>& uv);
    static std::vector<int> ConeIndices(int sides, int numSegments, bool capped, bool doubleSided);
};

class SCRIPT_CLASS("Brenn.Plugins.Extend") VolumetricLightUtil {
public:
    PATCHABLE static Ref<SceneObject> NewAGameObejct(const std::string& name);
    template <class T>
    NO_SCRIPT static Ref<T> NewWithComponent(const std::string& name) {
        return NewAGameObejct(name)->AddComponent<T>();
    }
    template <class T>
    NO_SCRIPT static Ref<T> GetOrAddComponent(const Ref<SceneObject>& object) {
        return object->GetOrAddComponent<T>();
    }
    /// On the component's own object.
    template <class T>
    NO_SCRIPT static Ref<T> GetOrAddComponent(const Ref<Component>& component) {
        return component->sceneObject()->GetOrAddComponent<T>();
    }
    PATCHABLE static std::string GetPath(const Ref<Transform>& transform);
    PATCHABLE static float PackToFloat(Color color, int precision);
    static Vector2 xy(Vector3 v) { return {v.x, v.y}; }
    static Vector2 xz(Vector3 v) { return {v.x, v.z}; }
    static Vector2 yz(Vector3 v) { return {v.y, v.z}; }
    static Vector2 yx(Vector3 v) { return {v.y, v.x}; }
    static Vector2 zx(Vector3 v) { return {v.z, v.x}; }
    static Vector2 zy(Vector3 v) { return {v.z, v.y}; }
    /// Translation, then turns about y, x and z, the angles in radians.
    PATCHABLE static Matrix4x4 VLModelToWorldMatrix(Vector3 rotation, Vector3 translation);
    PATCHABLE static Matrix4x4 VLWorldToLightMatrix(const Ref<Transform>& transform);
    PATCHABLE NO_SCRIPT static void SetKeywordEnabled(const Ref<Material>& material, std::string_view keyword, bool on);
    /// The name of a sorting layer, or none when no layer has that id.
    PATCHABLE NO_SCRIPT static std::optional<std::string> SortingLayerName(int id);
};

} // namespace Vesk
