#pragma once

#include "platform/object/Delegate.h"

#include <limits>

namespace Vesk {

/// Calls an action again and again: every 300 s, or after gaps that double from 60 s up to 1800 s. An unarmed timer
/// never fires, and an overdue one catches up one call per update.
class SCRIPT_CLASS("PerformanceStatic") AutoCallbackTimer final : public Object {
public:
    enum class TimerType { Linear = 0, Exponential = 1 };

    static constexpr float MAX_INTERVAL_TIME = 1800;
    static constexpr float LINEAR_INTERVAL_TIME = 300;
    static constexpr float EXPONENTIAL_INTERVAL_TIME = 30;

    /// Fires first at the first update after `t`.
    void SetTimer(Action action, float t, TimerType type);
    /// Arms the timer again from `t`, with the type's first interval; a timer without an action fires nothing.
    void Reset(float t);
    void Update(float t);

private:
    float StartInterval() const;

    float m_nextIntervalTime = EXPONENTIAL_INTERVAL_TIME;
    float m_nextCallbackTime = std::numeric_limits<float>::max();
    TimerType m_timerType = TimerType::Exponential;
    Action m_callback;
};

} // namespace Vesk
