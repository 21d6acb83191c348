#pragma once

#include "platform/web/WebRequest.h"

namespace Vesk {

/// Sends a request until it succeeds or the tries are used up. A try also fails when no byte moves, in either
/// direction, for a while.
struct DownloadTries {
    /// Names the caller in the log.
    std::string_view owner;
    /// Makes the request of one try, without sending it.
    Delegate<Ref<WebRequest>()> createRequest;
    /// Optional. Called in every frame of a try.
    Delegate<void(float progress)> onProgress;

    int maxTries = 3;
    /// In real seconds.
    float pauseBetweenTries = 0.5f;
    float stallLimit = 3;

    /// That of the last try, for the caller to dispose of; none when it could not be made.
    Ref<WebRequest> request;
    bool hasSucceeded = false;

    Routine Run();
    Routine RunTry(int number);
};

} // namespace Vesk
