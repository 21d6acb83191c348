#pragma once

#include "platform/object/Delegate.h"

namespace Vesk {

/// A one-shot flag and a retry that refers to itself. The routine that waits for the flag holds the loop; the retry's
/// callbacks hold it weakly, so that the loop and its retry end with that routine. A dialog may still hold a copy of
/// the retry after its launcher has gone, so each retry first checks that its launcher is still there.
struct RetryLoop {
    bool isDone = false;
    /// Set once the first try has begun.
    bool isRetry = false;
    Action retry;
};

} // namespace Vesk
