/*
 * Records where a moving transform has been as a list of ageing points, and turns that list into a
 * triangle ribbon for the canvas. The late update estimates velocity, adds points, pins the newest
 * to the object and ages them all, while the fixed update moves them by physics. Before a camera
 * culls, the list is cut at its discontinuous points, and each piece is smoothed into one reused
 * buffer and appended to shared vertex and index arrays. The canvas rebuild later copies those
 * arrays, so it shows the ribbon built for the camera that culled last.
 */
#include "render/vfx/UltraUITrailRenderer.h"

#include "platform/canvas/UIMesh.h"
#include "platform/device/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/object/Format.h"
#include "render/vfx/ContentKeys.h"

#include <algorithm>
#include <cmath>

namespace Vesk {

namespace {

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 just shape the slope. The curve can leave the range
// of its inputs: 1, 0, 0, 1 at t = 0.5 gives -0.125. Interpolated lives and colours can therefore
// fall below zero between two points that are not.
float CatmullRom(float p0, float p1, float p2, float p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

Vector3 CatmullRom3D(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    return {CatmullRom(p0.x, p1.x, p2.x, p3.x, t), CatmullRom(p0.y, p1.y, p2.y, p3.y, t),
            CatmullRom(p0.z, p1.z, p2.z, p3.z, t)};
}

Color CatmullRomColor(Color p0, Color p1, Color p2, Color p3, float t) {
    return {CatmullRom(p0.r, p1.r, p2.r, p3.r, t), CatmullRom(p0.g, p1.g, p2.g, p3.g, t),
            CatmullRom(p0.b, p1.b, p2.b, p3.b, t), CatmullRom(p0.a, p1.a, p2.a, p3.a, t)};
}

// A curve that is not set counts as 1, and a gradient that is not set as white, so either leaves
// the product it goes into unchanged.
float Evaluate(const Ref<AnimationCurve>& curve, float t) {
    return curve ? curve->Evaluate(t) : 1;
}
Color Evaluate(const Ref<Gradient>& gradient, float t) {
    return gradient ? gradient->Evaluate(t) : Color::white();
}

} // namespace

using Point = UltraUITrailRenderer::Point;

// The sum is built through the constructor, so its discontinuous flag is false whatever a and b
// hold. The same goes for the difference and for Interpolate.
Point operator+(const Point& a, const Point& b) {
    return {a.position + b.position, a.velocity + b.velocity,   a.tangent + b.tangent, a.normal + b.normal,
            a.color + b.color,       a.thickness + b.thickness, a.life + b.life};
}

Point operator-(const Point& a, const Point& b) {
    return {a.position - b.position, a.velocity - b.velocity,   a.tangent - b.tangent, a.normal - b.normal,
            a.color - b.color,       a.thickness - b.thickness, a.life - b.life};
}

Point Point::Interpolate(const Point& a, const Point& b, const Point& c, const Point& d, float t) {
    return {CatmullRom3D(a.position, b.position, c.position, d.position, t),
            CatmullRom3D(a.velocity, b.velocity, c.velocity, d.velocity, t),
            CatmullRom3D(a.tangent, b.tangent, c.tangent, d.tangent, t),
            CatmullRom3D(a.normal, b.normal, c.normal, d.normal, t),
            CatmullRomColor(a.color, b.color, c.color, d.color, t),
            CatmullRom(a.thickness, b.thickness, c.thickness, d.thickness, t),
            CatmullRom(a.life, b.life, c.life, d.life, t)};
}

// The first reflection mirrors the frame across the plane halfway between the old and new
// positions; the second turns the mirrored tangent onto the new one, and the normal follows both.
// Moving by (1, 0, 0) with tangent (1, 0, 0), normal (0, 1, 0) and new tangent (0, 1, 0) gives a
// normal of about (-1, 0, 0). Epsilon keeps the divisions finite when the position or the tangent
// has not changed, where the reflection then does nothing.
Vector3 UltraUITrailRenderer::CurveFrame::Transport(Vector3 newTangent, Vector3 newPosition) {
    const Vector3 d1 = newPosition - position;
    const float c1 = Vector3::Dot(d1, d1);
    const Vector3 rL = normal - d1 * ((2 / (c1 + epsilon)) * Vector3::Dot(d1, normal));
    const Vector3 tL = tangent - d1 * ((2 / (c1 + epsilon)) * Vector3::Dot(d1, tangent));
    const Vector3 d2 = newTangent - tL;
    const float c2 = Vector3::Dot(d2, d2);
    const Vector3 r = rL - d2 * ((2 / (c2 + epsilon)) * Vector3::Dot(d2, rL));
    position = newPosition;
    tangent = newTangent;
    normal = r;
    bitangent = Vector3::Cross(newTangent, r);
    return r;
}

float UltraUITrailRenderer::deltaTime() const {
    return timescale == Timescale::Unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
}

float UltraUITrailRenderer::fixedDeltaTime() const {
    // Fixed steps come at the pace of game time, so on the real clock each stands for the step over the time scale.
    // At a scale of 0 none comes at all.
    const float scale = Time::timeScale();
    // With a fixed step of 0.02 and a time scale of 0.5, each step counts as 0.04 seconds of real
    // time.
    return timescale == Timescale::Unscaled && scale > 0 ? Time::fixedDeltaTime() / scale : Time::fixedDeltaTime();
}

void UltraUITrailRenderer::OnFieldsLoaded() {
    UltraCanvasGraphic::OnFieldsLoaded();
    SortContentKeys(*this, "thicknessOverLenght", thicknessOverLenght.get());
    SortContentKeys(*this, "colorOverLenght", colorOverLenght.get());
    SortContentKeys(*this, "thicknessOverTime", thicknessOverTime.get());
    SortContentKeys(*this, "colorOverTime", colorOverTime.get());
}

// The previous position starts at the present one, so a move made while disabled does not count as
// speed in the first update. Points recorded earlier stay in the list.
void UltraUITrailRenderer::OnEnable() {
    UltraCanvasGraphic::OnEnable();
    _prevPosition = transform()->position();
    _velocity = Vector3::zero();
    Camera::onPreCull += {this, &UltraUITrailRenderer::UpdateTrailMesh};
}

void UltraUITrailRenderer::OnDisable() {
    Camera::onPreCull -= {this, &UltraUITrailRenderer::UpdateTrailMesh};
    UltraCanvasGraphic::OnDisable();
}

// Velocity comes first because a new point inherits a share of it. Snapping follows emission, so
// that the point which has just become the newest is the one that follows the object. A new point
// is aged in the same frame it is made.
void UltraUITrailRenderer::ExcuteLateUpate() {
    UpdateVelocity();
    EmissionStep(deltaTime());
    SnapLastPointToTransform();
    UpdatePointsLifecycle(deltaTime());
}

void UltraUITrailRenderer::ExcuteFixedUpdate() {
    if (enablePhysics)
        PhysicsStep(fixedDeltaTime());
}

// In Self space this is relative to the parent, the same space from which OnPopulateMesh later
// converts the ribbon.
Vector3 UltraUITrailRenderer::CurrentPosition() const {
    return space == Space::Self ? transform()->localPosition() : transform()->position();
}

// Works in world space whatever `space` says. The smoothing is the share of the old estimate kept
// in each frame: at 0.75, an object going from rest to a speed of 10 reads 2.5, then 4.375. At 1
// the estimate stays as it is.
void UltraUITrailRenderer::UpdateVelocity() {
    const Vector3 position = transform()->position();
    const float step = deltaTime();
    if (step > 0) {
        const Vector3 moved = (position - _prevPosition) / step;
        _velocity = moved + (_velocity - moved) * Mathf::Clamp01(velocitySmoothing);
        // An estimate that a frame of bad values left not a number would stay so, and pass it to every new point:
        // it starts again from this frame's velocity.
        if (!std::isfinite(_velocity.x) || !std::isfinite(_velocity.y) || !std::isfinite(_velocity.z))
            _velocity = moved;
    }
    // Stored even when no time has passed, so a move made during a pause is dropped and does not
    // show up as a burst of speed afterwards.
    _prevPosition = position;
}

// Adds at most one point per call, and time beyond the interval is discarded. The clock is reset
// by an emission alone: it runs on while emission is off or the object is too close, so a point
// comes as soon as the condition that held it back is gone.
void UltraUITrailRenderer::EmissionStep(float step) {
    _accumTime += step;
    // Emission needs time to have passed since the last point, also under an interval of 0 or below: frames of no
    // time, as a paused game steps, age no point, and one point in each would pile up without end.
    if (_accumTime < timeInterval || _accumTime <= 0 || !emit)
        return;
    const Vector3 candidate = CurrentPosition();
    // Measured from the second-newest point, since the newest one follows the object.
    if (points.size() > 1 && Vector3::Distance(candidate, points[points.size() - 2].position) < minDistance)
        return;
    EmitPoint(candidate);
    _accumTime = 0;
}

// Adds the point without looking at `emit`, the interval or the distance; EmissionStep makes those
// checks. The point starts with a life of `time`, which then counts down to zero.
void UltraUITrailRenderer::EmitPoint(Vector3 position) {
    points.emplace_back(position, initialVelocity + _velocity * inertia, transform()->right(), transform()->forward(),
                        initialColor, initialThickness, time);
}

// Turning emission off marks the newest point as the end of its segment. From then on it stays
// where it is, even once emission is back, so the next point begins a new segment and no strip is
// drawn across the gap.
void UltraUITrailRenderer::SnapLastPointToTransform() {
    if (points.empty())
        return;
    Point last = points.back();
    if (!emit) {
        last.discontinuous = true;
    } else if (!last.discontinuous) {
        last.position = CurrentPosition();
        last.normal = transform()->forward();
        last.tangent = transform()->right();
    }
    points.back() = last;
}

// Goes from newest to oldest, so erasing a point shifts just those already handled, and the newer
// neighbours looked at below have been aged in this pass.
void UltraUITrailRenderer::UpdatePointsLifecycle(float step) {
    for (int i = int(points.size()) - 1; i >= 0; --i) {
        if (i >= std::ssize(points))
            continue;
        Point point = points[size_t(i)];
        point.life -= step;
        points[size_t(i)] = point;
        if (point.life > 0)
            continue;
        if (smoothness <= 1) {
            points.erase(points.begin() + i);
            continue;
        }
        // With smoothing, a dead point still shapes the curve of the interval after it, so it
        // stays until its next two newer neighbours are dead too. With lives of -0.3, -0.2 and 0.1
        // the oldest is kept. The indices are clamped, so the newest point has itself as neighbour
        // and goes as soon as it dies.
        const int last = int(points.size()) - 1;
        if (points[size_t(std::min(i + 1, last))].life <= 0 && points[size_t(std::min(i + 2, last))].life <= 0)
            points.erase(points.begin() + i);
    }
}

// Damping is the share of speed lost per second, whatever the step: at 0.75, `keep` is 0.25 to the
// power of the step, so a full second leaves a quarter. Velocity changes before position, so
// gravity acts within the same step. The newest point moves as well, until the next snap puts it
// back.
void UltraUITrailRenderer::PhysicsStep(float step) {
    const float keep = std::pow(1 - Mathf::Clamp01(damping), step);
    for (Point& point : points) {
        point.velocity = (point.velocity + gravity * step) * keep;
        point.position += point.velocity * step;
    }
}

void UltraUITrailRenderer::Warmup() {
    if (!enablePhysics)
        return;
    // Takes the plain fixed step, not the member function that adjusts it for the unscaled clock.
    const float step = Time::fixedDeltaTime();
    // A step of zero or less would never bring the time down.
    if (!(step > 0))
        return;
    // So long a warm-up that taking a step off leaves it as it was would never end.
    if (warmup > step && warmup - step == warmup)
        throw ArgumentError(Format(
            "A trail's warm-up of {0} seconds is too long to count down in fixed steps of {1} seconds", warmup, step));
    // The object stands still during this loop, so it is physics that carries the second-newest
    // point beyond the minimum distance and lets another be emitted. The velocity estimate is not
    // updated either, and each new point inherits the same one.
    for (float left = warmup; left > step; left -= step) {
        PhysicsStep(step);
        EmissionStep(step);
        SnapLastPointToTransform();
        UpdatePointsLifecycle(step);
    }
}

// Both indices must lie within `points`, with start not above end. Samples whose life has run out
// are left out, so the result can be shorter than expected or empty. With 4 living points and a
// smoothness of 3 it holds 3 * 3 + 1 = 10. The next call overwrites the list.
const std::vector<Point>& UltraUITrailRenderer::GetRenderablePoints(int start, int end) {
    _renderablePoints.clear();
    if (smoothness <= 1) {
        _renderablePoints.insert(_renderablePoints.end(), points.begin() + start, points.begin() + end + 1);
        return _renderablePoints;
    }
    const int samples = Samples();
    const float step = 1 / float(samples);
    for (int i = start; i < end; ++i) {
        // The outer intervals lack a neighbour inside the segment, so one is made by extending the
        // line: positions 0 and 1 give -1 before them. Reading the real neighbour would bend the
        // curve towards another segment or run off the list.
        const Point first = i == start ? points[size_t(start)] + (points[size_t(start)] - points[size_t(start) + 1])
                                       : points[size_t(i) - 1];
        const Point last = i == end - 1 ? points[size_t(end)] + (points[size_t(end)] - points[size_t(end) - 1])
                                        : points[size_t(i) + 2];
        for (int j = 0; j < samples; ++j) {
            // Life is interpolated like the other fields, so the tail shrinks sample by sample and
            // not by a whole interval at a time.
            const Point q = Point::Interpolate(first, points[size_t(i)], points[size_t(i) + 1], last, float(j) * step);
            if (q.life > 0)
                _renderablePoints.push_back(q);
        }
    }
    // Sampling stops short of t = 1 because the next interval begins there; the segment's last
    // point has none after it and is added here.
    if (points[size_t(end)].life > 0)
        _renderablePoints.push_back(points[size_t(end)]);
    return _renderablePoints;
}

void UltraUITrailRenderer::ClearMeshData() {
    _vertices.clear();
    _normals.clear();
    _tangents.clear();
    _uvs.clear();
    _vertColors.clear();
    _tris.clear();
}

void UltraUITrailRenderer::UpdateTrailMesh(const Ref<Camera>& camera) {
    ClearMeshData();
    // Still asks for a rebuild, so that a ribbon shown earlier disappears once its points are
    // gone.
    if (points.size() < 2) {
        SetVerticesDirty();
        return;
    }
    // View alignment subtracts point positions from this, so it has to be in the space they were
    // recorded in.
    Vector3 cameraPosition = camera->transform()->position();
    const Ref<Transform> parent = transform()->parent();
    if (space == Space::Self && parent)
        cameraPosition = parent->InverseTransformPoint(cameraPosition);

    _discontinuities.clear();
    for (int i = 0; i < std::ssize(points); ++i)
        if (points[size_t(i)].discontinuous)
            _discontinuities.push_back(i);
    // The last index may stand twice; the second segment then starts after its end and adds nothing.
    _discontinuities.push_back(int(points.size()) - 1);
    // Both ends are included. With 6 points and a break at index 2, the segments are 0 to 2 and 3
    // to 5.
    int start = 0;
    for (const int end : _discontinuities) {
        if (start <= end)
            UpdateSegmentMesh(start, end, cameraPosition);
        start = end + 1;
    }
    SetVerticesDirty();
}

float UltraUITrailRenderer::GetLenght(const std::vector<Point>& trail) {
    float length = 0;
    for (size_t i = 1; i < trail.size(); ++i)
        length += Vector3::Distance(trail[i - 1].position, trail[i].position);
    return length;
}

// The object's forward serves as the first normal. A tangent parallel to it would leave no plane
// for the ribbon, so it is tilted slightly to the right.
UltraUITrailRenderer::CurveFrame UltraUITrailRenderer::InitializeCurveFrame(Vector3 point, Vector3 nextPoint) const {
    Vector3 tangent = nextPoint - point;
    const Vector3 forward = transform()->forward();
    if (Mathf::Approximately(std::abs(Vector3::Dot(tangent.normalized(), forward)), 1))
        tangent += transform()->right() * 0.01f;
    return {point, forward, transform()->up(), tangent};
}

void UltraUITrailRenderer::AddVertex(Vector3 position, Vector3 normal, Vector3 tangent, Color color, Vector4 uv) {
    _vertices.push_back(position);
    _normals.push_back(normal);
    _tangents.push_back({tangent.x, tangent.y, tangent.z, 1});
    _vertColors.push_back(color);
    _uvs.push_back(uv);
}

void UltraUITrailRenderer::UpdateSegmentMesh(int start, int end, Vector3 cameraPosition) {
    // An alias of the buffer that GetRenderablePoints fills, so the reversal below works in place.
    std::vector<Point>& trail = _renderablePoints;
    GetRenderablePoints(start, end);
    const bool newerOnTop = sorting == TrailSorting::NewerOnTop;
    // The strip is built from the back of the list, and later triangles cover earlier ones. Oldest
    // first therefore puts older parts on top, and reversing the list puts newer ones there.
    if (newerOnTop)
        std::ranges::reverse(trail);
    if (trail.size() < 2)
        return;
    // The floor keeps the divisions below finite when all points coincide.
    const float length = std::max(GetLenght(trail), epsilon);
    float u0 = textureMode == TextureMode::Stretch ? 0 : -(length * uvFactor * tileAnchor);
    if (newerOnTop)
        u0 = 1 - u0;
    const bool hq = highQualityCorners && alignment != TrailAlignment::Local;
    const int last = int(trail.size()) - 1;
    CurveFrame frame = InitializeCurveFrame(trail[size_t(last)].position, trail[size_t(last - 1)].position);
    float partial = 0;
    // The strip's two open indices, which the next point's quad joins.
    int a = 1;
    int b = 0;

    for (int i = last; i >= 0; --i) {
        const Point& p = trail[size_t(i)];
        const PointFrame at = FrameAt(trail, i, frame, cameraPosition);
        // 0 for a fresh point and 1 at the end of its life: with a time of 2, a life of 0.5 gives
        // 0.75. The clamp covers points whose life is longer than the present `time`.
        const float age = Mathf::Clamp01(1 - p.life / time);
        // Runs from 0 at the newest end to 1 at the oldest in both sortings. The reversed walk
        // starts at the oldest point, so there 4 units walked out of 10 give 0.6 and not 0.4.
        const float along = newerOnTop ? (length - partial) / length : partial / length;
        const Color color = p.color * Evaluate(colorOverTime, age) * Evaluate(colorOverLenght, along);
        // This is a half-width, since the edge vertices lie this far to either side of the point.
        const float width =
            thickness * p.thickness * Evaluate(thicknessOverTime, age) * Evaluate(thicknessOverLenght, along);
        const Corner corner = hq ? CornerAt(at, i, last, width) : Corner{};

        AddEdge(p, at, hq ? &corner : nullptr, color, width, u0);
        const int count = int(_vertices.size());
        // The first point has nothing to join. AddEdge has just added vertices count - 2 and count
        // - 1; b and a are the matching sides of the point before. At the second point of a plain
        // strip this gives 3, 1, 0 and 0, 2, 3.
        if (i != last)
            _tris.insert(_tris.end(), {count - 1, a, b, b, count - 2, count - 1});
        a = count - 1;
        b = count - 2;
        if (hq && cornerRoundness > 0)
            AddCornerFan(p, at, corner, color, u0, a, b);
        partial += at.section;
    }
}

// The walk goes down the list, so the next point is at i - 1 and the previous one at i + 1, both
// clamped at the ends. Velocity alignment moves `frame` on, so this must be called once per point
// and in the order of the walk.
UltraUITrailRenderer::PointFrame UltraUITrailRenderer::FrameAt(const std::vector<Point>& trail, int i,
                                                               CurveFrame& frame, Vector3 cameraPosition) const {
    const int last = int(trail.size()) - 1;
    const Point& p = trail[size_t(i)];
    const Point& next = trail[size_t(std::max(i - 1, 0))];
    const Point& prev = trail[size_t(std::min(i + 1, last))];
    PointFrame at;
    at.dn = next.position - p.position;
    at.dp = p.position - prev.position;
    // The final point has no next one, so its section falls back to the one before it.
    at.section = i == 0 ? at.dp.magnitude() : at.dn.magnitude();
    at.dn = at.dn.normalized();
    at.dp = at.dp.normalized();

    at.tangent = alignment == TrailAlignment::Local ? p.tangent.normalized() : (at.dp + at.dn) * 0.5f;
    at.normal = p.normal;
    if (alignment == TrailAlignment::View)
        at.normal = cameraPosition - p.position;
    else if (alignment == TrailAlignment::Velocity)
        at.normal = frame.Transport(at.tangent, p.position);
    at.normal = at.normal.normalized();
    // In Velocity alignment this reads the bitangent that Transport has just set, so it has to
    // come after that call.
    at.bitangent =
        (alignment == TrailAlignment::Velocity ? frame.bitangent : Vector3::Cross(at.tangent, at.normal)).normalized();
    return at;
}

// `bn` and `bp` are the directions across the ribbon for the outgoing and the incoming section.
// The sign tells which side is the outside of the bend, where the fan goes. The end points take a
// half turn, which gives them round caps; at the first one walked, `bp` is negated so that the
// sweep passes behind the ribbon.
UltraUITrailRenderer::Corner UltraUITrailRenderer::CornerAt(const PointFrame& at, int i, int last, float width) const {
    Corner corner{.bp = at.bitangent, .mitred = width};
    const Vector3 bn =
        i == 0 ? at.bitangent : Vector3::Cross(at.dn, Vector3::Cross(at.bitangent, at.tangent)).normalized();
    if (cornerRoundness > 0) {
        corner.bp =
            i == last ? -at.bitangent : Vector3::Cross(at.dp, Vector3::Cross(at.bitangent, at.tangent)).normalized();
        corner.sign = i == 0 || i == last ? 1 : Mathf::Sign(Vector3::Dot(at.dn, -corner.bp));
        // Rounding can push the dot product slightly past 1, where acos gives not a number. A
        // right-angled bend with a roundness of 5 turns 18 degrees per step.
        const float angle =
            i == 0 || i == last ? Mathf::PI : std::acos(Mathf::Clamp(Vector3::Dot(bn, corner.bp), -1.0f, 1.0f));
        corner.turn = Quaternion::AngleAxis(angle * 57.29578f / float(CornerSteps()), at.normal * corner.sign);
        corner.offset = corner.bp * width * corner.sign;
    }
    // The mitre reaches out by one over the cosine of half the bend: about 1.41 times the width at
    // a right angle. The floor of 0.15 stops a sharp fold from shooting out beyond about 6.7 times
    // the width.
    if (bn.sqrMagnitude() > 0.1f)
        corner.mitred = width / std::max(Vector3::Dot(at.bitangent, bn), 0.15f);
    return corner;
}

int UltraUITrailRenderer::Samples() const {
    return smoothness <= 1 ? 1 : std::min(smoothness, kMaxSteps);
}

// With a smoothness of 100 a corner gets at most 16384 / 100 = 163 steps. The inner floor of 1
// keeps the division in CornerAt valid at the highest sample counts.
int UltraUITrailRenderer::CornerSteps() const {
    return std::min(cornerRoundness, std::max(kMaxSteps / Samples(), 1));
}

// Adds the bitangent side first and the opposite side second; the strip's indices depend on that
// order. With a fan, the outer vertex sits square to the incoming section, where the fan begins,
// and the inner one takes the mitre. Without a fan both sides are mitred.
void UltraUITrailRenderer::AddEdge(const Point& p, const PointFrame& at, const Corner* corner, Color color, float width,
                                   float u0) {
    Vector3 first = p.position + at.bitangent * width;
    Vector3 second = p.position - at.bitangent * width;
    if (corner && cornerRoundness <= 0) {
        first = p.position + at.bitangent * corner->mitred;
        second = p.position - at.bitangent * corner->mitred;
    } else if (corner && corner->sign > 0) {
        first = p.position + corner->bp * width;
        second = p.position - at.bitangent * corner->mitred;
    } else if (corner) {
        first = p.position + at.bitangent * corner->mitred;
        second = p.position - corner->bp * width;
    }

    // Walking the list in reverse turns a bitangent taken from the path to the other side, so the
    // two coordinates are swapped with it.
    const bool newerOnTop = sorting == TrailSorting::NewerOnTop;
    float y1 = newerOnTop ? uvWidthFactor : 0;
    float y2 = newerOnTop ? 0 : uvWidthFactor;
    if (quadMapping) {
        y1 *= width;
        y2 *= width;
        AddVertex(first, at.normal, at.tangent, color, {u0 * width, y1, 0, width});
        AddVertex(second, at.normal, at.tangent, color, {u0 * width, y2, 0, width});
    } else {
        AddVertex(first, at.normal, at.tangent, color, {u0, y1, 0, 1});
        AddVertex(second, at.normal, at.tangent, color, {u0, y2, 0, 1});
    }
}

// The inner index stays as the pivot while the outer one moves along the arc, so the next quad
// joins where the fan ends. A roundness of 5 adds 6 vertices, the first of them on the edge vertex
// already there. `corner` is a copy because its offset is turned at each step.
void UltraUITrailRenderer::AddCornerFan(const Point& p, const PointFrame& at, Corner corner, Color color, float u0,
                                        int& a, int& b) {
    for (int step = 0, steps = CornerSteps(); step <= steps; ++step) {
        AddVertex(p.position + corner.offset, at.normal, at.tangent, color, {u0, corner.sign > 0 ? 0.0f : 1.0f, 0, 1});
        const int m = int(_vertices.size()) - 1;
        _tris.insert(_tris.end(), {m, a, b});
        if (corner.sign > 0)
            b = m;
        else
            a = m;
        corner.offset = corner.turn * corner.offset;
    }
}

void UltraUITrailRenderer::OnPopulateMesh(UIMesh& mesh) {
    mesh.Clear();
    // The canvas places a graphic's vertices by the graphic's own transform, but the ribbon is built where its points
    // were recorded: in the world, or in the parent's space. Bring it into the graphic's space, or on an overlay
    // canvas it would be offset by the element's own place.
    const Ref<Transform> parent = transform()->parent();
    const Matrix4x4 recordedToWorld =
        space == Space::Self && parent ? parent->localToWorldMatrix() : Matrix4x4::identity();
    // The right-hand matrix applies first: recorded space to world, then world to the graphic's
    // own space. Without a parent, local and world positions are the same, so the identity serves
    // for Self space as well.
    const Matrix4x4 toLocal = transform()->worldToLocalMatrix() * recordedToWorld;
    for (size_t i = 0; i < _vertices.size(); ++i) {
        UIVertex vertex;
        vertex.position = toLocal.MultiplyPoint3x4(_vertices[i]);
        vertex.color = Color32(_vertColors[i]);
        vertex.uv0 = {_uvs[i].x, _uvs[i].y};
        vertex.uv1 = {0, 0};
        vertex.normal = Vector3::zero();
        // Holds the vertex's local position, not a direction.
        vertex.tangent = {vertex.position.x, vertex.position.y, vertex.position.z, 0};
        mesh.vertices.push_back(vertex);
    }
    // The indices need no shift, since the mesh was cleared above and all segments number their
    // vertices in the one shared array.
    for (const int index : _tris)
        mesh.indices.push_back(uint32_t(index));
}

} // namespace Vesk
