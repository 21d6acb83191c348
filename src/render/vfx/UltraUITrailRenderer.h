#pragma once

#include "platform/math/AnimationCurve.h"
#include "platform/math/Gradient.h"
#include "platform/math/Quaternion.h"
#include "render/vfx/UltraCanvasGraphic.h"

namespace Vesk {

class Camera;

enum class SCRIPT_CLASS("Brenn.Plugins.Extend") TrailAlignment { View, Velocity, Local };
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") TrailSorting { OlderOnTop, NewerOnTop };
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") Timescale { Normal, Unscaled };
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") TextureMode { Stretch, Tile };
/// Where positions are recorded: in the world, or relative to the object's parent.
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") Space { World, Self };

/// A ribbon behind a moving UI object. Points are left behind as the object moves and age away; before each camera
/// culls, the history is smoothed and turned into one strip per segment, which the canvas shows at its next rebuild.
class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraUITrailRenderer : public UltraCanvasGraphic {
public:
    static constexpr float epsilon = 0.00001f;

    struct Point {
        Vector3 position;
        Vector3 velocity;
        Vector3 tangent;
        Vector3 normal;
        Color color;
        float thickness = 0;
        float life = 0;
        /// The segment ends here.
        bool discontinuous = false;

        Point() = default;
        Point(Vector3 position, Vector3 velocity, Vector3 tangent, Vector3 normal, Color color, float thickness,
              float lifetime)
            : position(position), velocity(velocity), tangent(tangent), normal(normal), color(color),
              thickness(thickness), life(lifetime) {}

        friend Point operator+(const Point& a, const Point& b);
        friend Point operator-(const Point& a, const Point& b);
        /// Catmull-Rom through b and c, field by field; at t = 0 it is b.
        static Point Interpolate(const Point& a, const Point& b, const Point& c, const Point& d, float t);
    };

    /// A frame carried along the trail without twisting.
    struct CurveFrame {
        Vector3 position;
        Vector3 normal;
        Vector3 bitangent;
        Vector3 tangent;

        /// Moves the frame by two reflections and gives its new normal.
        Vector3 Transport(Vector3 newTangent, Vector3 newPosition);
    };

    /// Smoothing samples and corner steps above this count as this: each point costs that many vertices, and a count
    /// without a bound would fill memory, or never end for the largest. Every sample has a corner of its own, so the
    /// steps of a corner also stop where samples times steps would pass it.
    static constexpr int kMaxSteps = 1 << 14;

    Space space = Space::World;
    Timescale timescale = Timescale::Normal;
    TrailAlignment alignment = TrailAlignment::View;
    TrailSorting sorting = TrailSorting::OlderOnTop;
    float thickness = 0.1f;
    /// Samples per interval; 1 or less smooths nothing.
    int smoothness = 1;
    bool highQualityCorners = false;
    /// Steps of a corner's fan; 0 or less gives mitred corners without one.
    int cornerRoundness = 5;
    Ref<AnimationCurve> thicknessOverLenght = AnimationCurve::Linear(0, 1, 1, 1);
    Ref<Gradient> colorOverLenght = New<Gradient>();
    Ref<AnimationCurve> thicknessOverTime = AnimationCurve::Linear(0, 1, 1, 1);
    Ref<Gradient> colorOverTime = New<Gradient>();
    bool emit = true;
    float initialThickness = 1;
    Color initialColor = Color::white();
    Vector3 initialVelocity;
    float timeInterval = 0.025f;
    float minDistance = 0.025f;
    float time = 2;
    bool enablePhysics = false;
    float warmup = 0;
    Vector3 gravity;
    float inertia = 0;
    float velocitySmoothing = 0.75f;
    float damping = 0.75f;
    bool quadMapping = false;
    TextureMode textureMode = TextureMode::Stretch;
    float uvFactor = 1;
    float uvWidthFactor = 1;
    float tileAnchor = 1;

    /// Oldest first.
    NO_SCRIPT std::vector<Point> points;

    PROPERTY Vector3 velocity() const { return _velocity; }
    PATCHABLE PROPERTY float deltaTime() const;
    PATCHABLE PROPERTY float fixedDeltaTime() const;

    PATCHABLE void EmitPoint(Vector3 position);
    /// Runs the physics, emission and ageing for `warmup` seconds in fixed steps.
    PATCHABLE void Warmup();
    /// The smoothed points of the segment from start to end, both included. The list is reused.
    PATCHABLE NO_SCRIPT const std::vector<Point>& GetRenderablePoints(int start, int end);

    /// The pipeline's late update: velocity, emission, the head of the trail, ageing.
    PATCHABLE void ExcuteLateUpate() override;
    PATCHABLE void ExcuteFixedUpdate() override;

    /// Rebuilds the ribbon as this camera sees it.
    PATCHABLE void UpdateTrailMesh(const Ref<Camera>& camera);

    NO_SCRIPT const std::vector<Vector3>& vertices() const { return _vertices; }
    NO_SCRIPT const std::vector<int>& triangles() const { return _tris; }
    NO_SCRIPT const std::vector<Vector4>& uvs() const { return _uvs; }
    NO_SCRIPT const std::vector<Color>& vertexColors() const { return _vertColors; }

protected:
    void OnFieldsLoaded() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPopulateMesh(UIMesh& mesh) override;

private:
    void UpdateVelocity();
    void EmissionStep(float step);
    void SnapLastPointToTransform();
    void UpdatePointsLifecycle(float step);
    void PhysicsStep(float step);
    Vector3 CurrentPosition() const;

    /// The ribbon's directions at one point of a segment, and the length of the section that it starts.
    struct PointFrame {
        /// Normalised: towards the next point and from the previous one.
        Vector3 dn;
        Vector3 dp;
        float section = 0;
        Vector3 tangent;
        Vector3 normal;
        Vector3 bitangent;
    };
    /// A mitred point: the side that its fan starts from, which way and how far each fan step turns, and the widened
    /// half-width of the other side.
    struct Corner {
        Vector3 bp;
        float sign = 0;
        Quaternion turn;
        Vector3 offset;
        float mitred = 0;
    };

    void ClearMeshData();
    void UpdateSegmentMesh(int start, int end, Vector3 cameraPosition);
    PointFrame FrameAt(const std::vector<Point>& trail, int i, CurveFrame& frame, Vector3 cameraPosition) const;
    Corner CornerAt(const PointFrame& at, int i, int last, float width) const;
    /// The smoothing samples of an interval, and the steps of a corner's fan, within their bounds.
    int Samples() const;
    int CornerSteps() const;
    /// The two vertices across the ribbon at a point.
    void AddEdge(const Point& p, const PointFrame& at, const Corner* corner, Color color, float width, float u0);
    /// Fills a mitred corner with a fan of triangles from the strip's open indices, which it moves on.
    void AddCornerFan(const Point& p, const PointFrame& at, Corner corner, Color color, float u0, int& a, int& b);
    static float GetLenght(const std::vector<Point>& trail);
    CurveFrame InitializeCurveFrame(Vector3 point, Vector3 nextPoint) const;
    void AddVertex(Vector3 position, Vector3 normal, Vector3 tangent, Color color, Vector4 uv);

    std::vector<Point> _renderablePoints;
    std::vector<int> _discontinuities;
    Vector3 _velocity;
    Vector3 _prevPosition;
    float _accumTime = 0;
    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector4> _tangents;
    std::vector<Vector4> _uvs;
    std::vector<Color> _vertColors;
    std::vector<int> _tris;
};

} // namespace Vesk
