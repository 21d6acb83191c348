#include "render/vfx/WaveDelayPoint.h"

#include "platform/device/Time.h"
#include "platform/graphics/Material.h"

#include <cmath>

namespace Vesk {

namespace {

const int delayPointId = Shader::PropertyToID("_DelayPoint");

/// Critically damped: reaches the target in about `smoothTime` without overshooting it.
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float step) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * step;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = current - target;
    const Vector3 temp = (velocity + change * omega) * step;
    velocity = (velocity - temp * omega) * decay;
    Vector3 result = target + (change + temp) * decay;
    // Never past the target.
    if (Vector3::Dot(target - current, result - target) > 0) {
        result = target;
        velocity = (result - target) / std::max(step, 1e-6f);
    }
    return result;
}

} // namespace

bool WaveDelayPoint::Follows() const {
    return delayPoint && !delayPoint->IsDestroyed() && render && !render->IsDestroyed();
}

void WaveDelayPoint::Start() {
    waveGOT = transform();
    render = GetComponent<Renderer>();
    if (!Follows())
        return;
    delayGOT = delayPoint->transform();
    if (const Ref<Material> material = render->material())
        material->SetVector(delayPointId, Vector4(delayGOT->position(), 1));
}

void WaveDelayPoint::Update() {
    if (!Follows())
        return;
    delayGOT = delayPoint->transform();
    targetPoint = delayGOT->position();
    newPosition = SmoothDamp(newPosition, targetPoint, velocity, delayTime, Time::deltaTime());
    if (const Ref<Material> material = render->material())
        material->SetVector(delayPointId, Vector4(newPosition, 1));
}

} // namespace Vesk
