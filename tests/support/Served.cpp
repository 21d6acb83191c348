#include "support/Served.h"

#include "platform/scene/ManualFrames.h"
#include "platform/web/HttpStream.h"
#include "platform/web/HttpTransfer.h"

namespace Vesk::Testing {

void RunUntilServed(const std::function<bool()>& condition, float secondsPerFrame) {
    // A stream that begins to wait just after this look may see one frame's worth of the clock, far below its time-out.
    RunUntil(condition, [secondsPerFrame] {
        return HttpStream::WaitingCount() + HttpTransfer::WaitingCount() > 0 ? 0.0f : secondsPerFrame;
    });
}

} // namespace Vesk::Testing
