#pragma once

#include "diagnostics/telemetry/LogRespondData.h"

namespace Vesk {

/// Hands a failure report to a report sink, unless none is set. A sink that fails is logged, and the update that
/// reported goes on: a report must never stop what it reports on.
void ReportTo(const LogRespondData::SimLogRespond& sink, int code, const std::string& message);

} // namespace Vesk
