#pragma once

#include "platform/object/Object.h"

namespace Vesk {

/// Adds up the pings that the scripts report between two statistics reports: the last, the maximum and the average.
/// The total is kept in 64 bits, so that a long session cannot overflow it.
class SCRIPT_CLASS("PerformanceStatic") PingStaticManager final : public Object {
public:
    void SetPing(int ping);
    int GetPing() const { return m_ping; }
    /// Integer division; 0 without samples.
    int GetAvgPing() const;
    int GetMaxPing() const { return m_maxPing; }
    /// The count, the maximum and the total; the last ping stays.
    void Reset();
    void ResetMaxPing() { m_maxPing = 0; }
    void ResetAvgPing();

private:
    int m_ping = 0;
    int64_t m_avgPingTotal = 0;
    int m_avgPingCounter = 0;
    int m_maxPing = 0;
};

} // namespace Vesk
