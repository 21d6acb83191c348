#pragma once

#include "diagnostics/telemetry/ApmSystem.h"
#include "platform/device/Settings.h"
#include "platform/device/Time.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"

#include <cmath>

namespace Vesk::Testing {

/// Lets the lines that earlier tests left in the report pool leave unsent, then starts the live limit at a whole
/// second, so that a test's first lines are sent at once rather than behind a pool that a still clock let grow. A few
/// lines of its own start the pool's task and push earlier texts out of the repeats it holds back. Reports stay off
/// afterwards: the caller sets the collector. Inline, since only the programs that link the reports call it.
inline void DrainReportPool() {
    Settings::Set("telemetry.apmKey", "");
    static int round = 0;
    ++round;
    for (int i = 0; i <= ApmSystem::SendMaxNumPreSec; ++i)
        ApmSystem::SendLog(Format("drain {0}.{1}", round, i), LogLevel::ERROR);
    StepFrames(ApmSystem::SendLogPoolNum + 2, 1);
    const float now = Time::unscaledTime();
    StepFrames(1, std::floor(now) + 1.001f - now);
}

} // namespace Vesk::Testing
