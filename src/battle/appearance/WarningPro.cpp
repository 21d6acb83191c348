/*
 * Counts frame time towards a limit, reporting progress until a final call.
 */
#include "battle/appearance/WarningPro.h"

#include "platform/device/Time.h"

namespace Vesk {

void WarningPro::Warning(float time, Progress updatefunc, Action donefunc) {
    this->time = time;
    _updatefunc = std::move(updatefunc);
    _donefunc = std::move(donefunc);
    active = true;
    timer = 0;
}

void WarningPro::Update() {
    if (!active)
        return;
    timer += Time::deltaTime();
    if (time > timer) {
        // Called through a copy, because the callback may restart or disable the timer and so
        // replace the member.
        if (const Progress update = _updatefunc)
            update(static_cast<float>(timer / time));
        return;
    }
    // Everything is reset before `done` runs, so that it may call `Warning` again.
    active = false;
    _updatefunc = {};
    if (const Action done = std::exchange(_donefunc, {}))
        done();
}

void WarningPro::OnDisable() {
    active = false;
    _updatefunc = {};
    _donefunc = {};
}

} // namespace Vesk
