#include "world/sandtable/SandTableRayHelper.h"

#include "core/scene/CameraExtensions.h"
#include "platform/device/Screen.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"

namespace Vesk {

namespace {

// The planes of a view-projection, normals inward, in the order left, right, bottom, top, near, far.
std::array<Plane, 6> FrustumPlanes(const Matrix4x4& viewProjection) {
    const Vector4 r0 = viewProjection.GetRow(0), r1 = viewProjection.GetRow(1), r2 = viewProjection.GetRow(2),
                  r3 = viewProjection.GetRow(3);
    std::array<Plane, 6> planes;
    const Vector4 sides[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const Vector3 normal = sides[i].xyz();
        const float length = normal.magnitude();
        planes[size_t(i)].normal = length > 0 ? normal / length : normal;
        planes[size_t(i)].distance = length > 0 ? sides[i].w / length : sides[i].w;
    }
    return planes;
}

/// A size given the wrong way round, as one taken from a mirrored object, measures the same box; taken as it stands it
/// turned the box inside out, which then crossed no frustum edge and had its lowest x above its highest.
Vector3 Extent(Vector3 size) {
    return {std::abs(size.x), std::abs(size.y), std::abs(size.z)};
}

} // namespace

Ref<SandTableRayHelper> SandTableRayHelper::Instance() {
    if (_instance)
        return _instance;
    Ref<SceneObject> host = SceneObject::Find("SandTableRayHelper");
    if (!host)
        host = SceneObject::Create("SandTableRayHelper");
    _instance = host->GetOrAddComponent<SandTableRayHelper>();
    return _instance;
}

void SandTableRayHelper::OnEnable() {
    // Whole pixels, as the centre has always been taken: 540 across a screen 1081 wide.
    _screenCenter =
        Vector3(float(Screen::width() / 2), float(Screen::height() / 2), 0); // NOLINT(bugprone-integer-division)
}

void SandTableRayHelper::Update() {
    Hit();
    CalPlanes();
}

void SandTableRayHelper::OnDestroy() {
    if (_instance.identity() == this)
        _instance = nullptr;
}

void SandTableRayHelper::Hit() {
    if (!cm)
        return;
    // A camera that renders at a scale of the screen, as the pipeline's cameras do, has its centre at a scale of the
    // screen's too: taken as it stands, the ray went through another point of the view, far off its centre.
    const Vector3 centre = CameraExtensions::UltraScreenToCameraScreenPoint(cm, _screenCenter);
    RaycastHit hit;
    if (Physics::Raycast(cm->ScreenPointToRay(centre), hit, Mathf::Infinity, layer))
        hitCenter = hit.point;
}

void SandTableRayHelper::CalPlanes() {
    if (cm)
        _planes = FrustumPlanes(cm->projectionMatrix() * cm->worldToCameraMatrix());
}

bool SandTableRayHelper::CheckIsViewed(Vector3 center, Vector3 size) {
    if (!cm)
        return false;
    // Scripts may ask before the first frame has taken the planes.
    if (!_planes)
        CalPlanes();
    const Bounds box(center, Extent(size));
    for (const Plane& plane : *_planes) {
        const Vector3 farthest(plane.normal.x >= 0 ? box.max().x : box.min().x,
                               plane.normal.y >= 0 ? box.max().y : box.min().y,
                               plane.normal.z >= 0 ? box.max().z : box.min().z);
        if (plane.GetDistanceToPoint(farthest) < 0)
            return false;
    }
    return true;
}

void SandTableRayHelper::GetProjectionMaxMin(Vector3 center, Vector3 size, float& minX, float& maxX, float& minZ,
                                             float& maxZ) const {
    size = Extent(size);
    float c = 1;
    if (cm) {
        const float h = cm->transform()->position().y;
        const float top = center.y + size.y / 2;
        const float bottom = center.y - size.y / 2;
        if (h - top > 0 && h - bottom > 0)
            c = (h - bottom) / (h - top);
    }
    minX = center.x - size.x / 2 * c;
    maxX = center.x + size.x / 2 * c;
    minZ = center.z - size.z / 2 * c;
    maxZ = center.z + size.z / 2 * c;
}

Vector3 SandTableRayHelper::getDirArea(Vector3 start, Vector3 f0, float) {
    // A level ray never comes down, whichever sign its zero has.
    if (f0.y != 0 && start.y / f0.y < 0)
        return start - f0 * (start.y / f0.y);
    const auto edge = [](float direction, float from) {
        return direction > 0 ? MapMax : direction < 0 ? MapMin : from;
    };
    return {edge(f0.x, start.x), 0, edge(f0.z, start.z)};
}

Ref<AABB> SandTableRayHelper::GetAABB() {
    if (!cm)
        return AABBEmpty;
    const float t = std::tan(cm->fieldOfView * 0.5f * 0.017453292f);
    const float a = cm->aspect() * t;
    const Matrix4x4& toWorld = cm->transform()->localToWorldMatrix();
    const Vector3 eye = cm->transform()->position();
    std::array<Vector3, 4> points;
    const Vector3 corners[4] = {{-a, -t, 1}, {-a, t, 1}, {a, t, 1}, {a, -t, 1}};
    for (size_t i = 0; i < 4; ++i)
        points[i] = getDirArea(eye, toWorld.MultiplyVector(corners[i]), 0);
    _curMinX = _curMaxX = points[0].x;
    _curMinZ = _curMaxZ = points[0].z;
    for (const Vector3& point : points) {
        _curMinX = std::min(_curMinX, point.x);
        _curMaxX = std::max(_curMaxX, point.x);
        _curMinZ = std::min(_curMinZ, point.z);
        _curMaxZ = std::max(_curMaxZ, point.z);
    }
    return New<AABB>(_curMinX, _curMaxX, _curMinZ, _curMaxZ, points[0], points[1], points[2], points[3]);
}

bool SandTableRayHelper::RaycastInfo(Ray ray, float distance, int layer, RaycastHit& hit) {
    return Physics::Raycast(ray, hit, distance, layer);
}

std::string SandTableRayHelper::RaycastName(Ray ray, float distance, int layer) {
    if (!Physics::Raycast(ray, _hitInfo, distance, layer))
        return "";
    const Ref<Transform> hit = _hitInfo.transform();
    return hit ? hit->name() : "";
}

std::string SandTableRayHelper::RaycastNamePos(Vector3 screenPos, float distance, int layer) {
    if (!cm)
        return "";
    return RaycastName(cm->ScreenPointToRay(CameraExtensions::UltraScreenToCameraScreenPoint(cm, screenPos)), distance,
                       layer);
}

} // namespace Vesk
