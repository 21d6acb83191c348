#pragma once

#include "platform/web/WebForm.h"

#include <string>

namespace Vesk {

/// The post that every telemetry report goes out by: sent and forgotten, like `BaseHttpRequest::Post`, but ended after
/// `TimeLimit` seconds and aborted at the quit, so that a collector that never answers holds up neither the frames nor
/// the quit. At most `MostUnderWay` posts are under way at once, each a connection of its own; later reports wait
/// their turn, at most `MostWaiting` of them, the oldest dropped first. Nobody reads a collector's answer, so one
/// longer than `MostAnswerBytes` ends its post rather than fill the memory. Once a patch has replaced the plain post,
/// reports go through that instead. Main thread only.
class ReportPost {
public:
    /// In real seconds, for the whole post and for a time without traffic.
    static constexpr float TimeLimit = 20;
    static constexpr size_t MostUnderWay = 32;
    static constexpr size_t MostWaiting = 1000;
    static constexpr int64_t MostAnswerBytes = 64 * 1024;
    /// The most of a log line that a report carries. A line of a few megabytes would be kept whole in every pool and
    /// queue on its way to the collector, a hundred or a thousand of them; the file keeps it whole.
    static constexpr size_t MostLineBytes = 64 * 1024;

    /// The first `MostLineBytes` of a line, ending before a character that they would cut in two.
    static std::string_view Shortened(std::string_view line);

    static void Send(std::string url, const Ref<WebForm>& form);
    /// The address that a host setting of the reports stands for: "http://" and the host, or the setting itself when it
    /// names "http://" or "https://" in front, without a final slash; "" while the setting is empty.
    static std::string EndpointBase(std::string_view setting);
    /// Posts that have not ended yet, under way or waiting.
    static size_t PendingCount();
};

} // namespace Vesk
