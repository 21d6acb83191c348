#include "render/vfx/LineRendererWave.h"

#include "platform/device/Random.h"
#include "platform/device/Time.h"
#include "platform/math/Mathf.h"
#include "platform/object/Format.h"

#include <cmath>
#include <new>

namespace Vesk {

void LineRendererWave::Start() {
    _lineR = GetComponent<LineRenderer>();
    const int count = lengthOfLineRenderer;
    // A line without points has no first point to start from.
    if (count < 1 || !_lineR)
        return;
    try {
        _linePos.assign(size_t(count), Vector3::zero());
    } catch (const std::bad_alloc&) {
        throw Error(Format("A wave line cannot hold {0} points: there is not enough memory for them", count));
    }
    try {
        _lineR->setPositionCount(count);
    } catch (...) {
        // Points that the line cannot show are not driven.
        _linePos.clear();
        throw;
    }
    _linePos[0] = transform()->position();
    const Vector3 step = count > 1 ? headPoint / float(count - 1) : Vector3::zero();
    for (int i = 1; i < count; ++i)
        _linePos[size_t(i)] = _linePos[0] + step * float(i);
    _lineR->SetPositions(_linePos);
}

void LineRendererWave::Update() {
    if (_linePos.empty() || !_lineR || _lineR->IsDestroyed())
        return;
    if (follow)
        headPoint = transform()->forward() * waveLen;
    if (waveSpeed == 0)
        waveSpeed = 0.001f;
    const int count = int(_linePos.size());
    _linePos[0] = transform()->position();
    _lineR->SetPosition(0, _linePos[0]);
    // The wave and the jitter turn with the line, towards its head.
    const Quaternion turn = Quaternion::FromToRotation(Vector3::forward(), headPoint);
    const Vector3 step = count > 1 ? headPoint / float(count - 1) : Vector3::zero();
    const float ease = Mathf::Clamp01(Time::deltaTime() * followSpeed);
    for (int i = 1; i < count; ++i) {
        const Vector3 straight = _linePos[size_t(i - 1)] + step;
        const float s = std::sin(Time::time() * waveSpeed + float(i));
        const Vector3 wave = turn * (pingPong * s);
        const Vector3 target = straight + wave * (waveEnhance * float(i) + 1);
        Vector3& point = _linePos[size_t(i)];
        point = Vector3::LerpUnclamped(point, target, ease);
        const float x = Random::Range(-randomRange.x, randomRange.x);
        const float y = Random::Range(-randomRange.y, randomRange.y);
        const float z = Random::Range(-randomRange.z, randomRange.z);
        point += turn * Vector3(x, y, z);
        // A point that a frame of bad values left not a number would stay so for ever, as each frame eases from it:
        // it starts again from its straight place, and the wave comes back once the values are good.
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
            point = straight;
        _lineR->SetPosition(i, point);
    }
}

} // namespace Vesk
