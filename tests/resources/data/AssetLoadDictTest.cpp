#include "resources/data/AssetLoadDict.h"

#include "platform/assets/TextAsset.h"
#include "resources/Answers.h"

using namespace Vesk;
using namespace Vesk::Testing;

// A request of another caller that was merged into the dictionary's load shares its item, which is then cached. Its
// destruction once took the objects from under that caller, and kept the dictionary's reference for good.
TEST(AssetLoadDictTest, ADestroyedDictionaryLeavesAnItemThatOthersHold) {
    StartResourceManager({{"List.ab/List.template", R"({"components": [{"$type": "AssetList", "list": [null]}]})"}});
    for (const bool isShared : {true, false}) {
        SCOPED_TRACE(isShared);
        Answers answers;
        if (isShared)
            Manager().LoadRes("List", answers.callback);
        const auto dict = New<AssetLoadDict>();
        std::optional<bool> loaded;
        dict->Load("List.ab", [&](bool success, Any) { loaded = success; });
        RunUntil([&] { return loaded.has_value(); });
        EXPECT_TRUE(*loaded);
        if (isShared) {
            const Ref<ResItem> held = answers.WaitFor(1);
            dict->Destroy();
            EXPECT_TRUE(held->res());
            EXPECT_EQ(held->refCount(), 1);
            answers.ReleaseAll();
        } else {
            dict->Destroy();
            EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty()) << "the item of a load past the cache goes at once";
        }
        ExpectNothingLeft();
    }
}
