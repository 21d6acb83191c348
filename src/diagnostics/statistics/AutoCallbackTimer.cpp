/*
 * The caller's clock drives the timer: each update compares the time it is given with the next due
 * time.
 */
#include "diagnostics/statistics/AutoCallbackTimer.h"

#include <algorithm>

namespace Vesk {

float AutoCallbackTimer::StartInterval() const {
    return m_timerType == TimerType::Exponential ? EXPONENTIAL_INTERVAL_TIME : LINEAR_INTERVAL_TIME;
}

void AutoCallbackTimer::SetTimer(Action action, float t, TimerType type) {
    m_timerType = type;
    m_callback = std::move(action);
    Reset(t);
}

void AutoCallbackTimer::Reset(float t) {
    m_nextCallbackTime = t;
    m_nextIntervalTime = StartInterval();
}

void AutoCallbackTimer::Update(float t) {
    // A timer armed at NaN never fires, rather than at every update.
    if (!(t > m_nextCallbackTime))
        return;
    // The gap doubles before use: armed at 100, calls fall due at 100, 160, 280 and 520.
    if (m_timerType == TimerType::Exponential)
        m_nextIntervalTime = std::min(MAX_INTERVAL_TIME, 2 * m_nextIntervalTime);
    m_nextCallbackTime += m_nextIntervalTime;
    if (m_callback) {
        // The copy keeps the running action alive if it sets this timer anew.
        const Action callback = m_callback;
        callback();
    }
}

} // namespace Vesk
