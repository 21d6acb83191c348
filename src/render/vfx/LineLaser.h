#pragma once

#include "platform/graphics/LineRenderer.h"
#include "platform/scene/Component.h"

namespace Vesk {

/// Drives the line renderer on its object from a start to a target: as a straight beam that can grow towards the
/// target, a lightning bolt, or a Bezier arc. The material's textures scroll and stretch along the beam.
class SCRIPT_CLASS("Brenn.Plugins.Extend") LineLaser final : public Component {
public:
    enum class LaserType { Default, Lighting, Bezier };

    /// Lightning stops splitting at this depth, whatever `detail` is.
    static constexpr int kMaxLightningDepth = 16;
    /// Arcs take at most this many steps: with many more, the growing t would stop growing in float and the curve
    /// would never end.
    static constexpr int kMaxArcSteps = 1 << 14;

    LaserType type = LaserType::Default;
    Ref<Transform> startTrans;
    Ref<Transform> targetTrans;
    /// How fast the straight beam's end travels, in units a second; a growing beam refuses one below 0.
    float moveSpeed = 3.5f;
    bool isNeedMove = true;
    /// Texture repeats for each unit of length.
    float mainTextureLength = 1;
    float noiseTextureLength = 1;
    Vector2 mainTextureOffset;
    Vector2 noiseTextureOffset;
    /// Lifts both ends of lightning and arcs.
    float yOffset = 0;
    /// Lightning: the smallest displacement that is still split.
    float detail = 1;
    /// Lightning: how far the first midpoint may stray.
    float displacement = 3.5f;
    /// Arc: where the control point lies along the beam, and how far to the side.
    float dirOffset = 0;
    float veticalOffset = 0;
    /// Arc: steps along the curve; below zero counts as zero, and above `kMaxArcSteps` as that.
    int vertexCount = 0;

    PATCHABLE void SetStartAndTarget(const Ref<Transform>& start, const Ref<Transform>& target);

    NO_SCRIPT const std::vector<Vector3>& positions() const { return _linePostList; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    Vector3 CurrentEnd() const;
    void Show();
    void ShowStraight();
    void ShowLightning();
    void ShowArc();
    void Collect(Vector3 from, Vector3 to, float spread, int depth);
    static Vector3 Perpendicular(Vector3 direction);

    Ref<LineRenderer> _laser;
    Vector4 _length{1, 1, 1, 1};
    Ref<Material> _laserMaterial;
    std::vector<Vector3> _linePostList;
    Vector3 _xLine{1, 0, 0};
    Vector3 _yLine{0, 1, 0};
    Vector3 _zLine{0, 0, 1};
    float _curTime = 0;
    bool _hasNoisePro = false;
    bool _hasMaskPro = false;
    /// Whether a type that does not exist, or a growing beam's speed below 0, has been logged.
    bool _isTypeReported = false;
    bool _isSpeedReported = false;
};

} // namespace Vesk
