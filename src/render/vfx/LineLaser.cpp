#include "render/vfx/LineLaser.h"

#include "core/logging/ZLogger.h"
#include "platform/device/Random.h"
#include "platform/device/Time.h"
#include "platform/graphics/Material.h"
#include "platform/math/Mathf.h"

#include <cmath>

namespace Vesk {

namespace {

struct Uniforms {
    int noise = Shader::PropertyToID("_Noise");
    int mask = Shader::PropertyToID("_Mask");

    static const Uniforms& Get() {
        static const Uniforms uniforms;
        return uniforms;
    }
};

} // namespace

void LineLaser::SetStartAndTarget(const Ref<Transform>& start, const Ref<Transform>& target) {
    setEnabled(true);
    startTrans = start;
    targetTrans = target;
}

void LineLaser::OnEnable() {
    _laser = GetComponent<LineRenderer>();
    _laserMaterial = _laser ? _laser->sharedMaterial() : nullptr;
    if (!_laserMaterial)
        return;
    _linePostList.clear();
    _laser->shadowCastingMode = ShadowCastingMode::Off;
    _laser->lightProbeUsage = LightProbeUsage::BlendProbes;
    _hasNoisePro = _laserMaterial->HasProperty(Uniforms::Get().noise);
    _hasMaskPro = _laserMaterial->HasProperty(Uniforms::Get().mask);
}

void LineLaser::OnDisable() {
    if (_laser)
        _laser->setEnabled(false);
    _laserMaterial = nullptr;
    _curTime = 0;
    _linePostList.clear();
}

Vector3 LineLaser::CurrentEnd() const {
    const Vector3 start = startTrans->position();
    const Vector3 target = targetTrans->position();
    if (!isNeedMove)
        return target;
    const Vector3 span = target - start;
    const Vector3 direction = span.normalized();
    // Through the angles and their cosines: a right angle's cosine is not quite zero in float, which the growth test
    // relies on.
    const auto cosineTo = [&](Vector3 axis) { return std::cos(Vector3::Angle(direction, axis) * 0.017453292f); };
    const Vector3 cosines(cosineTo(_xLine), cosineTo(_yLine), cosineTo(_zLine));
    if (std::abs(moveSpeed * cosines.x * _curTime) >= std::abs(span.magnitude() * cosines.x))
        return target;
    return start + cosines * (moveSpeed * _curTime);
}

void LineLaser::Collect(Vector3 from, Vector3 to, float spread, int depth) {
    // A `detail` of zero or less would split for ever.
    if (spread < detail || depth >= kMaxLightningDepth) {
        _linePostList.push_back(from);
        return;
    }
    const float r1 = Random::value();
    const float r2 = Random::value();
    const float r3 = Random::value();
    const Vector3 middle = (from + to) / 2 + Vector3((r1 - 0.5f) * spread, (r2 - 0.5f) * spread, (r3 - 0.5f) * spread);
    Collect(from, middle, spread / 2, depth + 1);
    Collect(middle, to, spread / 2, depth + 1);
}

Vector3 LineLaser::Perpendicular(Vector3 direction) {
    if (direction.z == 0)
        return {0, 0, -1};
    // Along z the horizontal perpendicular is the x axis.
    if (direction.x == 0)
        return {-Mathf::Sign(direction.z), 0, 0};
    return Vector3(-direction.z / direction.x, 0, 1).normalized();
}

void LineLaser::Show() {
    _laser->setPositionCount(int(_linePostList.size()));
    _laser->SetPositions(_linePostList);
}

void LineLaser::Update() {
    if (!_laser)
        return;
    if (!startTrans || !targetTrans || startTrans->IsDestroyed() || targetTrans->IsDestroyed()) {
        _laser->setEnabled(false);
        _curTime = 0;
        return;
    }
    // Without a material there is nothing to scroll and nothing was set up.
    if (!_laserMaterial)
        return;
    // Content may give the type as a number that names none.
    if (type != LaserType::Default && type != LaserType::Lighting && type != LaserType::Bezier) {
        if (!std::exchange(_isTypeReported, true))
            ZLogger::Error("{0} draws a beam of type {1}, which does not exist, and shows none", ToString(), int(type));
        _laser->setEnabled(false);
        return;
    }
    // Content may also give a growing beam a speed below 0, which ran it from its start away from its target, then
    // leapt onto the target once it was as long as the beam.
    if (type == LaserType::Default && isNeedMove && !(moveSpeed >= 0)) {
        if (!std::exchange(_isSpeedReported, true))
            ZLogger::Error("{0} grows its beam at a speed below 0 or no number, {1}, and shows none", ToString(),
                           moveSpeed);
        _laser->setEnabled(false);
        _curTime = 0;
        return;
    }
    if (!_laser->enabled())
        _laser->setEnabled(true);
    _curTime = isNeedMove ? _curTime + Time::deltaTime() : 0;

    // While the game is paused, lightning and arcs keep their last shape; the straight beam follows its ends.
    switch (type) {
    case LaserType::Default:
        ShowStraight();
        break;
    case LaserType::Lighting:
        if (Time::timeScale() != 0)
            ShowLightning();
        break;
    case LaserType::Bezier:
        if (Time::timeScale() != 0)
            ShowArc();
        break;
    }
}

void LineLaser::ShowStraight() {
    // The scales are the lengths of the previous frame.
    _laserMaterial->SetTextureScale("_MainTex", {_length.x, _length.y});
    _laserMaterial->SetTextureOffset("_MainTex", mainTextureOffset);
    if (_hasNoisePro) {
        _laserMaterial->SetTextureScale("_Noise", {_length.z, _length.w});
        _laserMaterial->SetTextureOffset("_Noise", noiseTextureOffset);
    }
    if (_hasMaskPro) {
        _laserMaterial->SetTextureScale("_Mask", {_length.z, _length.w});
        _laserMaterial->SetTextureOffset("_Mask", noiseTextureOffset);
    }
    const Vector3 start = startTrans->position();
    const Vector3 end = CurrentEnd();
    _linePostList.assign({start, end});
    Show();
    const float distance = Vector3::Distance(start, end);
    _length.x = mainTextureLength * distance;
    _length.z = noiseTextureLength * distance;
}

void LineLaser::ShowLightning() {
    const Vector3 lift(0, yOffset, 0);
    _linePostList.clear();
    const Vector3 end = targetTrans->position() + lift;
    Collect(startTrans->position() + lift, end, displacement, 0);
    _linePostList.push_back(end);
    Show();
}

void LineLaser::ShowArc() {
    const Vector3 lift(0, yOffset, 0);
    _linePostList.clear();
    const Vector3 start = startTrans->position() + lift;
    const Vector3 end = targetTrans->position() + lift;
    const Vector3 span = end - start;
    const Vector3 control = start + span * dirOffset + Perpendicular(span) * veticalOffset;
    // In float, as the count of points depends on how t rounds; 1 / 0 is infinite, so zero steps give one point.
    const float step = 1.0f / float(std::clamp(vertexCount, 0, kMaxArcSteps));
    for (float t = 0; t <= 1; t += step)
        _linePostList.push_back(Vector3::LerpUnclamped(Vector3::LerpUnclamped(start, control, t),
                                                       Vector3::LerpUnclamped(control, end, t), t));
    _linePostList.push_back(end);
    Show();
}

} // namespace Vesk
