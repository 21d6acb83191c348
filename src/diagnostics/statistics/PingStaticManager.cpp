/*
 * Folds each ping into a running maximum and total as it arrives, and divides only when the
 * average is asked for.
 */
#include "diagnostics/statistics/PingStaticManager.h"

#include <algorithm>

namespace Vesk {

void PingStaticManager::SetPing(int ping) {
    m_ping = ping;
    m_maxPing = std::max(m_maxPing, ping);
    m_avgPingTotal += ping;
    ++m_avgPingCounter;
}

int PingStaticManager::GetAvgPing() const {
    // Pings 10, 20 and 25 give 55 / 3 = 18.
    return m_avgPingCounter == 0 ? 0 : static_cast<int>(m_avgPingTotal / m_avgPingCounter);
}

void PingStaticManager::Reset() {
    ResetAvgPing();
    ResetMaxPing();
}

void PingStaticManager::ResetAvgPing() {
    m_avgPingTotal = 0;
    m_avgPingCounter = 0;
}

} // namespace Vesk
