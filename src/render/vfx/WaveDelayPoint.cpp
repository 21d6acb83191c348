/*
 * Start finds the renderer and publishes the followed object's position once; Update then damps
 * towards that object and publishes the lagging position each frame.
 */
#include "render/vfx/WaveDelayPoint.h"

#include "platform/device/Time.h"
#include "platform/graphics/Material.h"
#include "platform/math/SmoothDamp.h"

#include <cmath>

namespace Vesk {

namespace {

const int delayPointId = Shader::PropertyToID("_DelayPoint");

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
    // Fetched anew each frame, so that delayPoint may be set or exchanged while running.
    delayGOT = delayPoint->transform();
    targetPoint = delayGOT->position();
    // newPosition and velocity carry the damping from frame to frame, so neither can become a
    // local.
    newPosition = SmoothDamp(newPosition, targetPoint, velocity, delayTime, Time::deltaTime());
    if (const Ref<Material> material = render->material())
        material->SetVector(delayPointId, Vector4(newPosition, 1));
}

} // namespace Vesk
