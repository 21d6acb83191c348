#pragma once

#include "platform/assets/Bundle.h"
#include "platform/scene/ManualFrames.h"
#include "support/LogCapture.h"
#include "support/ResourceManager.h"

#include <gmock/gmock.h>

namespace Vesk::Testing {

inline ResManager& Manager() {
    return *ResManager::Instance();
}

/// Collects the answers to requests.
class Answers {
public:
    Ref<ResItem> WaitFor(size_t count) {
        RunUntil([&] { return items.size() >= count; });
        return items[count - 1];
    }

    void ReleaseAll() {
        for (const Ref<ResItem>& item : std::exchange(items, {}))
            if (item)
                item->ReleaseRef();
    }

    std::vector<Ref<ResItem>> items;
    std::vector<std::string> params;
    const LoadFinished callback = [this](const LoadResult& result) {
        items.push_back(result.item);
        params.push_back(result.param.IsNone() ? "" : result.param.ToString());
    };
};

/// Runs frames for long enough that a load which is under way would have ended.
inline void Settle() {
    int frames = 0;
    RunUntil([&] { return ++frames > 60; });
}

inline void ExpectNothingLeft() {
    RunUntil([] {
        Manager().Clearup();
        return Manager().LogPoolState().empty() && Bundle::GetAllLoadedBundles().empty();
    });
}

} // namespace Vesk::Testing
