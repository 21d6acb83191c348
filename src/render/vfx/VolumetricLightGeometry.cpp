/*
 * Turns a beam's settings into scene objects and a mesh, and passes the camera's place relative to
 * the beam to its material. Initialize must run first, and config must be set before
 * RegenerateMesh, which takes either the mesh kept by VolumetricLightGlobalMesh or one of the
 * beam's own. Both come from VolumetricLightMeshGenerator in unit size along +z, and
 * ComputeLocalMatrix stretches them through the show object's scale. The vertex and index builders
 * share one numbering of vertices, so a change to either needs the same change in the other.
 */
#include "render/vfx/VolumetricLightGeometry.h"

#include "core/logging/ZLogger.h"
#include "platform/canvas/SortingLayers.h"
#include "platform/device/Settings.h"
#include "platform/graphics/Camera.h"
#include "platform/io/Json.h"
#include "platform/math/Mathf.h"
#include "platform/object/Error.h"
#include "platform/object/Format.h"
#include "render/vfx/VolumetricLightManager.h"
#include "render/vfx/VolumetricLightMaterialManager.h"

#include <cmath>
#include <limits>
#include <new>

namespace Vesk {

// Draw in the manager regenerates the mesh whenever this is false, so a beam fetches a new shared
// cone after the old one was destroyed.
bool VolumetricLightGeometry::valid() const {
    return _valid && _coneMesh;
}

bool VolumetricLightGeometry::objectsDestroyed() const {
    // A reference that was never set, or was set to null, has no identity and does not count; one
    // that keeps its identity but tests false does.
    const auto destroyed = [](const auto& made) { return made.identity() && !made; };
    return destroyed(_volumetricRootObejct) || destroyed(_volumetricShowObejct) || destroyed(_meshRenderer) ||
           destroyed(_meshFilter);
}

const VolumetricLightSettings& VolumetricLightGeometry::settings() const {
    // Static because callers hold the returned reference after the call ends.
    static const VolumetricLightSettings defaults;
    if (!_master || !_master->data) {
        ZLogger::Error("data is null, return defaultSettings");
        return defaults;
    }
    return _master->data->volumetricLightSettings();
}

void VolumetricLightGeometry::Initialize(VolumetricLightCom* owner, const Ref<SceneObject>& root) {
    // Set before anything else, since settings() below reads through it.
    _master = owner;
    _volumetricRootObejct = root;
    _volumetricShowObejct = VolumetricLightUtil::NewAGameObejct("Light-" + root->ToString());
    _volumetricShowObejct->transform()->SetParent(root->transform(), false);

    _meshRenderer = VolumetricLightUtil::GetOrAddComponent<MeshRenderer>(_volumetricShowObejct);
    _meshRenderer->shadowCastingMode = ShadowCastingMode::Off;
    _meshRenderer->receiveShadows = false;
    _meshRenderer->reflectionProbeUsage = ReflectionProbeUsage::Off;
    _meshRenderer->lightProbeUsage = LightProbeUsage::Off;

    const VolumetricLightSettings& beam = settings();
    // An unknown id is only reported: the renderer keeps the sorting layer it had and the set-up
    // goes on.
    if (VolumetricLightUtil::SortingLayerName(beam.sortingLayerID))
        _meshRenderer->sortingLayerID = beam.sortingLayerID;
    else
        ZLogger::Error("Beam '{0}' has an invalid sortingLayerID ({1}). Please fix it by setting a valid layer.",
                       VolumetricLightUtil::GetPath(root->transform()), beam.sortingLayerID);
    _meshRenderer->sortingOrder = beam.sortingOrder;

    _meshFilter = VolumetricLightUtil::GetOrAddComponent<MeshFilter>(_volumetricShowObejct);
    // The pose goes on the root while the scale goes on its child, so the cone's scale does not
    // distort the camera position that UpdateCameraRelatedProperties measures in the root's space.
    root->transform()->setPosition(beam.postion);
    root->transform()->setRotation(beam.rotation);
    // Not enough for valid() by itself, which also needs the cone that RegenerateMesh makes.
    _valid = true;
}

void VolumetricLightGeometry::RegenerateMesh() {
    _volumetricShowObejct->tag = config->geometryTag;
    // _currentMeshType still tells how the old cone was made, as it is overwritten only further
    // down. A shared cone must not be destroyed here, since other beams may be drawing it.
    if (_coneMesh && _currentMeshType == MeshType::Custom) {
        DestroyImmediate(_coneMesh);
        _coneMesh = nullptr;
    }
    const VolumetricLightSettings& beam = settings();
    _currentMeshType = beam.geomMeshType;
    switch (beam.geomMeshType) {
    case MeshType::Shared:
        _coneMesh = VolumetricLightGlobalMesh::Get(config);
        _meshFilter->sharedMesh = _coneMesh;
        break;
    case MeshType::Custom:
        // Length and radii are 1 because the size comes from the object's scale. Inner faces are
        // part of the mesh unless the mode is MultiPass, the same rule as for the shared cone.
        _coneMesh = VolumetricLightMeshGenerator::GenerateConeZ_Radius(
            1, 1, 1, beam.geomCustomSides, beam.geomCustomSegments, beam.geomCap,
            config->renderingMode() != RenderingMode::MultiPass);
        _meshFilter->setMesh(_coneMesh);
        break;
    // No cone is made here: after a custom one _coneMesh is null and valid() is false, while a
    // shared one from before stays in place.
    default:
        ZLogger::Error("Unsupported MeshType");
        break;
    }
}

// Does nothing before Initialize or after OnDestory, when there is no renderer.
void VolumetricLightGeometry::setVisible(bool visible) {
    if (_meshRenderer)
        _meshRenderer->setEnabled(visible);
}

void VolumetricLightGeometry::AjustGeometryLayer(int layer) {
    _volumetricShowObejct->setLayer(layer);
}

void VolumetricLightGeometry::ComputeLocalMatrix() {
    const VolumetricLightSettings& beam = settings();
    // The mesh has radius 1 at both ends, so the scale gives a cylinder around the whole beam and
    // not its taper. Radii of 0.5 and 2 with a fallOffEnd of 10 give the scale (2, 2, 10).
    const float radius = std::max(beam.coneRadiusStart, beam.coneRadiusEnd());
    _volumetricShowObejct->transform()->setLocalScale({radius, radius, beam.fallOffEnd});
}

// References are nulled once their objects are destroyed, so a second call finds nothing left to
// destroy.
void VolumetricLightGeometry::OnDestory() {
    _valid = false;
    if (_customMaterial)
        DestroyImmediate(_customMaterial);
    _customMaterial = nullptr;
    // A custom cone is the beam's own; the shared one outlives it.
    if (_coneMesh && _currentMeshType == MeshType::Custom)
        DestroyImmediate(_coneMesh);
    _coneMesh = nullptr;
    // The show object is a child of the root and carries the renderer and filter, so only the root
    // is destroyed by name.
    if (_volumetricRootObejct)
        DestroyImmediate(_volumetricRootObejct);
    _volumetricRootObejct = _volumetricShowObejct = nullptr;
    _meshRenderer = nullptr;
    _meshFilter = nullptr;
}

// Positive inside the cone, 0 on its surface and negative outside, with anything behind the start
// counted as fully outside.
float VolumetricLightGeometry::GetInsideBeamFactorFromObjectSpacePos(Vector3 position) const {
    if (position.z < 0)
        return -1;
    const VolumetricLightSettings& beam = settings();
    // Reduces the position to distance from the axis and distance from the apex, so that after
    // normalizing x is the sine of the angle between the axis and the line from the apex.
    Vector2 direction(VolumetricLightUtil::xy(position).magnitude(), position.z + beam.coneApexOffsetZ());
    direction = direction.normalized();
    // A sine as well, of half the opening angle, so that it can be compared with direction.x.
    const float slope = std::abs(std::sin(beam.coneAngle() * Mathf::Deg2Rad * 0.5f));
    // The factor fades over a sine difference of 0.1 to either side of the surface. For a 60
    // degree cone the limit is 0.5: a sine of 0.55 gives -0.5, and a point on the axis gives 5,
    // clamped to 1.
    return Mathf::Clamp((slope - std::abs(direction.x)) / 0.1f, -1.0f, 1.0f);
}

void VolumetricLightGeometry::UpdateCameraRelatedProperties() {
    if (!_hasMaterial)
        return;
    const Ref<Camera> camera = Camera::main();
    if (!camera)
        return;
    // Both early returns come before this, so neither leaves a material change begun but not
    // ended.
    BeginMaterialChange();
    const Ref<Transform>& root = _volumetricRootObejct->transform();
    const Vector3 position = root->InverseTransformPoint(camera->transform()->position());
    const Vector3 forward = root->InverseTransformDirection(camera->transform()->forward()).normalized();
    // An orthographic camera counts as outside the beam wherever it is.
    const float inside = config->cameraOrthographic ? -1 : GetInsideBeamFactorFromObjectSpacePos(position);
    SetMaterialVector(VolumetricLightUniforms::Get().cameraParams, {forward.x, forward.y, forward.z, inside});
    EndMaterialChange();
}

Ref<Mesh> VolumetricLightGlobalMesh::Get(const Ref<VolumetricLightConfig>& config) {
    const bool doubleSided = config->renderingMode() != RenderingMode::MultiPass;
    if (!_mesh || _doubleSided != doubleSided) {
        // Beams that still hold the old cone then find valid() false and fetch the new one when
        // they are next drawn.
        Destroy();
        // The config's counts come from content, and take the limits of a beam's own cone.
        using Const = VolumetricLightConst;
        const int sides = Mathf::Clamp(config->sharedMeshSides, Const::kGeomSidesMin, Const::kGeomSidesMax);
        const int segments = Mathf::Clamp(config->sharedMeshSegments, Const::kGeomSegmentsMin, Const::kGeomSegmentsMax);
        _mesh = VolumetricLightMeshGenerator::GenerateConeZ_Radius(1, 1, 1, sides, segments, true, doubleSided);
        _mesh->setName("VolumetricLightGlobalMesh");
        _doubleSided = doubleSided;
    }
    return _mesh;
}

void VolumetricLightGlobalMesh::Destroy() {
    if (_mesh)
        DestroyImmediate(_mesh);
    _mesh = nullptr;
}

namespace {

// Counted in doubles, since the counts of a script's cone may pass 32 bits and, multiplied, even 64; below 2^53 they
// are exact.
double VertexCount(double sides, double segments, bool cap, bool doubleSided) {
    // Segments count the cuts between the two ends, hence segments + 2 rings; a cap adds a centre
    // and a rim of its own. Four sides, one segment, capped and double-sided make (5 + 12) * 2 =
    // 34.
    return ((cap ? sides + 1 : 0) + sides * (segments + 2)) * (doubleSided ? 2 : 1);
}

double IndicesCount(double sides, double segments, bool cap, bool doubleSided) {
    // Each side has two triangles in each of the segments + 1 bands, and the cap one more. The
    // same cone of four sides and one segment makes (12 + 48) * 2 = 120.
    return ((cap ? sides * 3 : 0) + sides * (segments + 1) * 6) * (doubleSided ? 2 : 1);
}

constexpr double Largest = std::numeric_limits<int32_t>::max();

// Asks for the largest form, capped and double-sided, so the answer holds for whichever form is
// then built.
bool FitsAMesh(int sides, int segments) {
    return VertexCount(sides, segments, true, true) <= Largest && IndicesCount(sides, segments, true, true) <= Largest;
}

int CheckedCount(double count, int sides, int segments) {
    // Tested before the conversion, as turning a double outside int's range into an int is
    // undefined. The lower bound is needed because the callers' assertions only log and let
    // negative counts through.
    if (count < -Largest || count > Largest)
        throw ArgumentError(Format(
            "A cone of {0} sides and {1} segments has more vertices or indices than a mesh holds", sides, segments));
    return int(count);
}

} // namespace

int VolumetricLightMeshGenerator::GetVertexCount(int numSides, int numSegments, bool cap, bool doubleSided) {
    ZLogger::Assert(numSides > 1, "numSides > 1");
    ZLogger::Assert(numSegments >= 0, "numSegments >= 0");
    return CheckedCount(VertexCount(numSides, numSegments, cap, doubleSided), numSides, numSegments);
}

int VolumetricLightMeshGenerator::GetIndicesCount(int numSides, int numSegments, bool cap, bool doubleSided) {
    ZLogger::Assert(numSides > 1, "numSides > 1");
    ZLogger::Assert(numSegments >= 0, "numSegments >= 0");
    return CheckedCount(IndicesCount(numSides, numSegments, cap, doubleSided), numSides, numSegments);
}

Ref<Mesh> VolumetricLightMeshGenerator::GenerateConeZ_Radius(float lengthZ, float radiusStart, float radiusEnd,
                                                             int numSides, int numSegments, bool cap,
                                                             bool doubleSided) {
    Ref<Mesh> mesh = New<Mesh>();
    mesh->setName("Cone");
    ZLogger::Assert(lengthZ > 0, "lengthZ > 0");
    ZLogger::Assert(radiusStart >= 0, "radiusStart >= 0");
    ZLogger::Assert(numSides > 2, "numSides > 2");
    ZLogger::Assert(numSegments >= 0, "numSegments >= 0");
    // Without a side or with a negative segment count the sizes below go negative, and past a mesh's counts they
    // wrap.
    if (numSides < 1 || numSegments < 0)
        return mesh;
    // For counts that pass, the count functions used further down cannot throw, which matters
    // because the catch below takes only bad_alloc.
    if (!FitsAMesh(numSides, numSegments)) {
        ZLogger::Error("A cone of {0} sides and {1} segments has more vertices or indices than a mesh holds", numSides,
                       numSegments);
        return mesh;
    }

    // Tested before the start is raised, so a cone from a point never gets a cap.
    const bool capped = cap && radiusStart > 0;
    // Keeps the first ring from collapsing into a single point when the cone starts at radius 0.
    radiusStart = std::max(radiusStart, kMinTruncatedRadius);
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<int> indices;
    try {
        ConeVertices(lengthZ, radiusStart, radiusEnd, numSides, numSegments, capped, doubleSided, vertices, uv);
        indices = ConeIndices(numSides, numSegments, capped, doubleSided);
        mesh->setVertices(vertices);
        mesh->setUv(uv);
        mesh->setTriangles(indices);
    } catch (const std::bad_alloc&) {
        // A script's counts may fit a mesh and still not fit in memory; the mesh then stays empty, as past a
        // mesh's counts.
        ZLogger::Error("A cone of {0} sides and {1} segments needs more memory than there is", numSides, numSegments);
        // A fresh mesh, since the first one may already hold vertices without their triangles.
        Ref<Mesh> empty = New<Mesh>();
        empty->setName("Cone");
        return empty;
    }
    const float widest = std::max(radiusStart, radiusEnd);
    // The box is given by centre and full size: length 1 and radius 1 give the centre (0, 0, 0.5)
    // and the size (2, 2, 1).
    mesh->setBounds(Bounds({0, 0, lengthZ / 2}, {widest * 2, widest * 2, lengthZ}));
    ZLogger::Assert(mesh->vertexCount() == GetVertexCount(numSides, numSegments, capped, doubleSided),
                    "vertexCount == GetVertexCount");
    ZLogger::Assert(std::ssize(indices) == GetIndicesCount(numSides, numSegments, capped, doubleSided),
                    "indicesCount == GetIndicesCount");
    return mesh;
}

// Vertex s of ring j is at s + j * sides; then come the cap's centre, its rim, and the inner copy
// of all these. With four sides, one segment and a cap, the rings take 0 to 11, the centre 12, the
// rim 13 to 16, and the copy starts at 17.
void VolumetricLightMeshGenerator::ConeVertices(float lengthZ, float radiusStart, float radiusEnd, int sides,
                                                int numSegments, bool capped, bool doubleSided,
                                                std::vector<Vector3>& vertices, std::vector<Vector2>& uv) {
    const int rings = numSegments + 2;
    const int ringVertices = sides * rings;
    const int single = ringVertices + (capped ? sides + 1 : 0);
    vertices.assign(size_t(single) * (doubleSided ? 2 : 1), Vector3());
    // Four sides start at 45 degrees, so the cross-section is a square along the axes.
    const float offset = sides == 4 ? Mathf::PI / 4 : 0;
    for (int s = 0; s < sides; ++s) {
        const float angle = offset + float(s) * 2 * Mathf::PI / float(sides);
        const float cosine = std::cos(angle);
        const float sine = std::sin(angle);
        for (int j = 0; j < rings; ++j) {
            // The divisor is at least 1, as negative segment counts were turned away earlier, and
            // the last ring gets exactly 1.
            const float fraction = float(j) / float(numSegments + 1);
            ZLogger::Assert(fraction >= 0 && fraction <= 1, "fraction >= 0 && fraction <= 1");
            const float radius = radiusStart + (radiusEnd - radiusStart) * fraction;
            const int at = s + j * sides;
            vertices[size_t(at)] = {cosine * radius, sine * radius, fraction * lengthZ};
        }
        // The rim repeats the first ring's positions as separate vertices, because cap and side
        // carry different first coordinates, 1 and 0.
        const int rim = ringVertices + 1 + s;
        if (capped)
            vertices[size_t(rim)] = {radiusStart * cosine, radiusStart * sine, 0};
    }
    if (capped)
        vertices[size_t(ringVertices)] = {0, 0, 0};

    uv.assign(vertices.size(), Vector2());
    for (int i = 0; i < single; ++i)
        uv[size_t(i)] = {i < ringVertices ? 0.0f : 1.0f, 0};
    // The inner copy is told apart by its second coordinate.
    if (doubleSided)
        for (size_t i = 0; i < size_t(single); ++i) {
            vertices[size_t(single) + i] = vertices[i];
            uv[size_t(single) + i] = {uv[i].x, 1};
        }
}

std::vector<int> VolumetricLightMeshGenerator::ConeIndices(int sides, int numSegments, bool capped, bool doubleSided) {
    std::vector<int> indices;
    indices.reserve(size_t(GetIndicesCount(sides, numSegments, capped, doubleSided)));
    for (int s = 0; s < sides; ++s) {
        // Rings hold no duplicate closing vertex, so the last side wraps round to the first.
        const int next = s + 1 == sides ? 0 : s + 1;
        for (int j = 0; j <= numSegments; ++j) {
            const int a = s + j * sides;
            const int b = next + j * sides;
            // With four sides, the last side of the first band has a = 3 and b = 0, which gives
            // the triangles (3, 0, 7) and (4, 7, 0).
            indices.insert(indices.end(), {a, b, a + sides, b + sides, a + sides, b});
        }
    }
    const int ringVertices = sides * (numSegments + 2);
    if (capped) {
        const int centre = ringVertices;
        // A fan around the centre, whose last triangle is added after the loop to close it. With
        // the centre at 12 and four sides it is (12, 14, 13), (12, 15, 14), (12, 16, 15) and (12,
        // 13, 16).
        for (int s = 0; s < sides - 1; ++s)
            indices.insert(indices.end(), {centre, centre + s + 2, centre + s + 1});
        indices.insert(indices.end(), {centre, centre + 1, centre + sides});
    }
    // The copy's triangles wind the other way, so its faces look inward.
    if (doubleSided) {
        const int single = ringVertices + (capped ? sides + 1 : 0);
        // Fixed before the loop, which appends to the same list it reads. With a copy starting at
        // 17, the triangle (3, 0, 7) becomes (20, 24, 17).
        const size_t front = indices.size();
        for (size_t i = 0; i < front; i += 3)
            indices.insert(indices.end(), {indices[i] + single, indices[i + 2] + single, indices[i + 1] + single});
    }
    return indices;
}

Ref<Mesh> VolumetricLightMeshGenerator::GenerateConeZ_RadiusAndAngle(float lengthZ, float radiusStart, float coneAngle,
                                                                     int numSides, int numSegments, bool cap,
                                                                     bool doubleSided) {
    ZLogger::Assert(lengthZ > 0, "lengthZ > 0");
    ZLogger::Assert(coneAngle > 0 && coneAngle < 180, "coneAngle > 0 && coneAngle < 180");
    // The angle is the full opening, so half of it is used: 90 degrees over a length of 2 give an
    // end radius of 2, whatever the start radius is.
    const float radiusEnd = std::tan(coneAngle * Mathf::Deg2Rad * 0.5f) * lengthZ;
    return GenerateConeZ_Radius(lengthZ, radiusStart, radiusEnd, numSides, numSegments, cap, doubleSided);
}

Ref<Mesh> VolumetricLightMeshGenerator::GenerateConeZ_Angle(float lengthZ, float coneAngle, int numSides,
                                                            int numSegments, bool cap, bool doubleSided) {
    // A start radius of 0 means the generator leaves out the cap, even when cap is true.
    return GenerateConeZ_RadiusAndAngle(lengthZ, 0, coneAngle, numSides, numSegments, cap, doubleSided);
}

Ref<SceneObject> VolumetricLightUtil::NewAGameObejct(const std::string& name) {
    Ref<SceneObject> object = SceneObject::Create(name);
    // The object outlives scene changes, so its owner has to destroy it, as OnDestory does for a
    // beam.
    SceneObject::DontDestroyOnLoad(object);
    return object;
}

std::string VolumetricLightUtil::GetPath(const Ref<Transform>& transform) {
    const Ref<Transform> parent = transform->parent();
    const std::string& name = transform->sceneObject()->name();
    // Recurses up to the topmost object, which supplies the leading slash, as in "/Main/Geometry".
    return parent ? GetPath(parent) + "/" + name : "/" + name;
}

float VolumetricLightUtil::PackToFloat(Color color, int precision) {
    const float p = float(precision);
    // Each channel from 0 to 1 becomes a digit from 0 to precision - 1 in a number of that base.
    // Precision 4 turns (1, 0.5, 0, 1) into the digits 3, 1, 0, 3, which make 211. Up to precision
    // 64 the result fits a float's 24 bits exactly.
    const auto channel = [&](float c) { return std::floor(c * (p - 1)); };
    return channel(color.r) * p * p * p + channel(color.g) * p * p + channel(color.b) * p + channel(color.a);
}

Matrix4x4 VolumetricLightUtil::VLModelToWorldMatrix(Vector3 rotation, Vector3 translation) {
    const float cx = std::cos(rotation.x), sx = std::sin(rotation.x);
    const float cy = std::cos(rotation.y), sy = std::sin(rotation.y);
    const float cz = std::cos(rotation.z), sz = std::sin(rotation.z);
    // Written by columns.
    const Matrix4x4 move({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {translation.x, translation.y, translation.z, 1});
    const Matrix4x4 turnY({cy, 0, -sy, 0}, {0, 1, 0, 0}, {sy, 0, cy, 0}, {0, 0, 0, 1});
    const Matrix4x4 turnX({1, 0, 0, 0}, {0, cx, sx, 0}, {0, -sx, cx, 0}, {0, 0, 0, 1});
    const Matrix4x4 turnZ({cz, sz, 0, 0}, {-sz, cz, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
    // Points are turned about z first, then x, then y, and moved last; another order gives another
    // orientation.
    return move * turnY * turnX * turnZ;
}

Matrix4x4 VolumetricLightUtil::VLWorldToLightMatrix(const Ref<Transform>& transform) {
    // Converted because VLModelToWorldMatrix takes radians. The transform's scale does not enter
    // the result.
    const Vector3 angles = transform->localEulerAngles() * Mathf::Deg2Rad;
    return VLModelToWorldMatrix(angles, transform->position()).inverse();
}

void VolumetricLightUtil::SetKeywordEnabled(const Ref<Material>& material, std::string_view keyword, bool on) {
    if (on)
        material->EnableKeyword(keyword);
    else
        material->DisableKeyword(keyword);
}

std::optional<std::string> VolumetricLightUtil::SortingLayerName(int id) {
    const Json setting = Settings::Get("sortingLayers");
    // Without the setting, only these two names are searched.
    const Json::Array names = setting.IsNull() ? Json::Array{"Default", "TopLayer"} : setting.AsArray();
    for (const Json& name : names)
        if (SortingLayers::NameToID(name.AsString()) == id)
            return name.AsString();
    return std::nullopt;
}

} // namespace Vesk
