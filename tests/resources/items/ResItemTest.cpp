#include "resources/items/ResItem.h"

#include "platform/assets/TextAsset.h"
#include "resources/Answers.h"

using namespace Vesk;
using namespace Vesk::Testing;

namespace {

/// "top" holds "left" and "right", which both hold "base".
struct Diamond {
    Ref<ResItem> top = New<ResItem>(), left = New<ResItem>(), right = New<ResItem>(), base = New<ResItem>();

    Diamond() {
        left->SetDependedResItems({base});
        right->SetDependedResItems({base});
        top->SetDependedResItems({left, right});
    }

    std::vector<int> Counts() const { return {top->refCount(), left->refCount(), right->refCount(), base->refCount()}; }
};

TEST(ResItemTest, ReferencesRunThroughTheWholeTreeAndTheItemsOwnHoldIsGivenBackOnce) {
    Diamond tree;
    // Each item's hold on its dependencies: "base" is held by both sides, and again through "top".
    EXPECT_EQ(tree.Counts(), (std::vector{0, 1, 1, 4}));

    tree.top->AddRef();
    EXPECT_EQ(tree.Counts(), (std::vector{1, 2, 2, 6}));
    tree.top->AddRefSelf();
    tree.top->AddRefSelf();
    EXPECT_EQ(tree.Counts(), (std::vector{3, 2, 2, 6}));

    // Destroying leaves the item's own count alone and releases each dependency once.
    tree.top->Destroy();
    EXPECT_EQ(tree.Counts(), (std::vector{3, 1, 1, 4}));
    EXPECT_EQ(tree.top->content(), nullptr);
}

TEST(ResItemTest, ReleaseDestroyGivesBackEveryReferenceAndThenTheHold) {
    Diamond tree;
    tree.left->AddRef();
    tree.left->AddRef();
    EXPECT_EQ(tree.Counts(), (std::vector{0, 3, 1, 6}));

    // Three releases of "left" (its count on entry), each also on "base", then the hold on "base".
    tree.left->ReleaseDestroy();
    EXPECT_EQ(tree.Counts(), (std::vector{0, 0, 1, 2}));
}

// A cycle once had the next count recurse until the stack ran out, and a missing item left the counts half-made. An
// item's dependencies replaced by a script kept the references passed on to them for good.
TEST(ResItemTest, AnItemThatWouldCloseACycleIsMissingOrReplacesDependenciesIsRefusedAndNothingChanges) {
    Diamond tree;
    const std::vector<std::pair<Ref<ResItem>, std::vector<Ref<ResItem>>>> cases = {
        {tree.base, {tree.base}}, {tree.base, {tree.top}},   {tree.left, {tree.right, tree.top}},
        {tree.base, {nullptr}},   {tree.left, {tree.right}}, {tree.top, {}}};
    for (const auto& [item, dependencies] : cases) {
        EXPECT_THROW(item->SetDependedResItems(dependencies), ArgumentError);
        EXPECT_EQ(tree.Counts(), (std::vector{0, 1, 1, 4}));
    }
    tree.top->AddRef();
    EXPECT_EQ(tree.Counts(), (std::vector{1, 2, 2, 6}));
}

// An item cached as its bare bundle that a richer request upgraded once closed that bundle under the holders that had
// been handed it, as the rebuilt content let go of the bundle once it had taken its objects.
TEST(ResItemTest, AnUpgradeKeepsTheBundleOpenForThoseThatWereHandedIt) {
    StartResourceManager({{"Lone.ab/Lone.txt", "lone"}, {"Lone.ab/Zed.txt", "last"}});
    for (const auto richer : {RIContentType::RICT_AB_RESOBJ, RIContentType::RICT_AB_ASYNC_RESOBJ,
                              RIContentType::RICT_AB_RESOBJLIST, RIContentType::RICT_AB_ASYNC_RESOBJLIST}) {
        SCOPED_TRACE(Format("upgraded to {0}", richer));
        Answers answers;
        Manager().LoadRes(LoadParam::ABLoadParam("Lone", answers.callback));
        const Ref<Bundle> bundle = As<Bundle>(answers.WaitFor(1)->res());
        ASSERT_TRUE(bundle);

        const Ref<LoadParam> request = LoadParam::ABLoadParam("Lone", answers.callback);
        request->ricType = richer;
        Manager().LoadRes(request);
        EXPECT_EQ(answers.WaitFor(2), answers.items[0]);
        EXPECT_EQ(As<TextAsset>(answers.items[1]->res())->text(), "lone");
        const Ref<TextAsset> asset = bundle->LoadAsset<TextAsset>("Zed");
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->text(), "last");

        answers.ReleaseAll();
        ExpectNothingLeft();
    }
}

} // namespace

// Each walk of the dependencies once called itself at every level, and a chain deep enough ran out of stack.
TEST(ResItemTest, AChainOfDependenciesHundredsOfThousandsDeepIsWalked) {
    std::vector<Ref<ResItem>> chain(200000);
    std::ranges::generate(chain, [] { return New<ResItem>(); });
    // Joined from the top down, so that each new link has nothing below it yet to count or to search.
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        chain[i]->SetDependedResItems({chain[i + 1]});
    EXPECT_THROW(chain.back()->SetDependedResItems({chain.front()}), ArgumentError);

    TimeHelper::Update();
    chain.front()->RequestUse();
    EXPECT_EQ(chain.back()->refCount(), 2);
    EXPECT_EQ(chain.back()->requestTime(), chain.front()->requestTime());
    chain.front()->ReleaseDestroy();
    EXPECT_EQ(chain.back()->refCount(), 0);
    EXPECT_EQ(chain[1]->refCount(), 0);
}
