#pragma once

#include "platform/assets/Bundle.h"
#include "platform/graphics/Texture2D.h"
#include "platform/scene/ManualFrames.h"
#include "support/LogCapture.h"
#include "support/ResourceManager.h"
#include "support/Script.h"
#include "support/Served.h"

#include <gmock/gmock.h>

namespace Vesk::Testing {

inline ResManager& Manager() {
    return *ResManager::Instance();
}

/// Collects the answers to requests.
class Answers {
public:
    Answers() = default;
    Answers(const Answers&) = delete;
    /// The references that a test kept would hold its items in the cache for the next test of the process.
    ~Answers() { ReleaseAll(); }

    Ref<ResItem> WaitFor(size_t count) {
        RunUntilServed([&] { return items.size() >= count; });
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

/// Runs frames until a Lua expression is true. The clock stands still while a download waits for a server.
inline void RunUntilTrue(Script& script, const std::string& condition) {
    RunUntilServed([&] { return script.Run("return not not (" + condition + ")").Get<bool>(); });
}

/// The file of a square picture.
inline std::string Png(int size) {
    return std::string(AsText(New<Texture2D>(size, size)->EncodeToPNG()));
}

/// The sources of an atlas of the default content variant, with these two sprites.
inline Sources AtlasSources(const std::string& name, const std::string& first, const std::string& second) {
    const std::string folder = "ArborThemePark/cn/Arbor/UI/Atlas/" + name + ".ab/";
    return {{folder + "Sheet.png", Png(8)},
            {folder + name + ".asset",
             Format(R"({{"$type": "SpriteAtlas", "texture": "Sheet", "sprites": ["{0}#{1}", "{0}#{2}"], "$subAssets": [
                           {{"$type": "Sprite", "$name": "{1}", "rect": [0, 0, 1, 1]}},
                           {{"$type": "Sprite", "$name": "{2}", "rect": [0, 0, 2, 2]}}]}})",
                    name, first, second)}};
}

/// Stops every task, as a script may. The test's ticker of the manager is started again.
inline void StopEveryTask() {
    CoroutineHelper::Instance()->StopAllCoroutines();
    CoroutineHelper::Instance()->StartCoroutine("TestTicker", TickResourceManager());
}

inline void ExpectNothingLeft() {
    RunUntil([] {
        Manager().Clearup();
        return Manager().LogPoolState().empty() && Bundle::GetAllLoadedBundles().empty();
    });
}

} // namespace Vesk::Testing
