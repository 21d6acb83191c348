#pragma once

#include "platform/web/WebForm.h"

#include <string>

namespace Vesk {

/// The post that every telemetry report goes out by: sent and forgotten, like `BaseHttpRequest::Post`, but ended after
/// `ReportPost::TimeLimit` seconds and aborted at the quit, so that a collector that never answers holds up neither the
/// frames nor the quit, however many reports are under way. Once a patch has replaced the plain post, reports go
/// through that instead. Main thread only.
class ReportPost {
public:
    /// In real seconds, for the whole post and for a time without traffic.
    static constexpr float TimeLimit = 20;

    static void Send(std::string url, const Ref<WebForm>& form);
    /// Posts that have not ended yet.
    static size_t PendingCount();
};

} // namespace Vesk
