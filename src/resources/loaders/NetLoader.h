#pragma once

#include "platform/object/Containers.h"
#include "platform/tasks/Routine.h"

#include <optional>

namespace Vesk {

/// Fetches one address into memory, with a single try.
class NetLoader final : public Object {
public:
    /// Gets `inLoadResName`, and no content when the fetch failed.
    using OnNetLoaded = Delegate<void(const std::string& resFileName, const std::optional<Bytes>& content)>;

    Routine Load(std::string url, OnNetLoaded onLoaded);

    /// The owner sets these before `Load`, which clears them at its end.
    bool isInLoad = false;
    std::string inLoadResName;
};

} // namespace Vesk
