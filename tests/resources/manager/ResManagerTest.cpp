/*
 * Loads small text bundles through the resource manager and checks what callers, the cache and the
 * open bundles are left with. A test sets up bundles and their dependencies, sends requests with
 * LoadRes, then runs frames until the callbacks have answered. A successful answer comes with a
 * reference to a ResItem, which the receiver must give back through ReleaseRef, DelRes or
 * ReleaseAll before the test can end on ExpectNothingLeft. Other tests drive a ResCachePool alone
 * with a stepped clock, or go past the queues with the SimLoad calls and the multi-loads, whose
 * opened bundles the callback has to unload itself.
 */
#include "core/logging/ZLogger.h"
#include "platform/assets/TextAsset.h"
#include "platform/device/Random.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/FrameLoop.h"
#include "resources/Answers.h"
#include "resources/handles/LoadObjItem.h"
#include "resources/manager/ResDepender.h"
#include "resources/manager/ResManagerConfig.h"
#include "support/Allocations.h"

#include <limits>

using namespace Vesk;
using namespace Vesk::Testing;
using testing::ElementsAre;

namespace {

/// "Top" needs "Left" and "Right", which both need "Base". "Broken" needs a bundle that does not exist.
void StartOnDiamond() {
    Sources sources;
    // "Missing" is left out here though "Broken" names it below, so that dependency has no bundle
    // behind it.
    for (const char* name : {"Top", "Left", "Right", "Base", "Broken", "Lone", "Loop", "Back"}) {
        sources.emplace_back(Format("{0}.ab/{0}.txt", name), name);
        // The second object tells the kinds of load apart: a request for all objects finds 2 in a
        // bundle, and the text shows which one a load of a single object picked.
        sources.emplace_back(Format("{0}.ab/Zed.txt", name), "last");
    }
    StartResourceManager(sources);
    // The keys and values carry the ".ab" of the bundle names. "Loop" and "Back" need each other,
    // which makes the circle, while "Back" also needs "Base", which can load.
    Manager().resDepender()->SetDependInfo({{"Top.ab", {"Left.ab", "Right.ab"}},
                                            {"Left.ab", {"Base.ab"}},
                                            {"Right.ab", {"Base.ab"}},
                                            {"Broken.ab", {"Missing.ab", "Base.ab", "Lone.ab"}},
                                            {"Loop.ab", {"Back.ab"}},
                                            {"Back.ab", {"Base.ab", "Loop.ab"}}});
}

// GetRes takes a reference of its own, so it is given back before the count is read, and the
// result is what the others hold. The path must be cached, as the item is used without a check for
// null.
int CountOf(const std::string& path) {
    const Ref<ResItem> item = Manager().GetRes(path);
    item->ReleaseRef();
    return item->refCount();
}

// Fits only an item whose content is a text object. For a bare bundle the cast has nothing to
// give, so tests of those look at As<Bundle> instead.
std::string TextOf(const Ref<ResItem>& item) {
    return As<TextAsset>(item->res())->text();
}

// Starts from a bare bundle request and overwrites its content type, which allows types that no
// factory method gives, even values outside the enum.
Ref<LoadParam> Request(std::string path, LoadFinished callback, RIContentType type) {
    Ref<LoadParam> request = LoadParam::ABLoadParam(std::move(path), std::move(callback));
    request->ricType = type;
    return request;
}

// The first of two merged requests gives its reference back and then throws. The second must still
// get its answer, and the item must stay alive for it.
TEST(ResManagerTest, RequestsMergeAndTheCacheAnswersAtOnce) {
    StartOnDiamond();
    Answers answers;
    Manager().LoadRes("Lone", [](const LoadResult& result) {
        result.item->ReleaseRef();
        throw Error("a broken caller");
    });
    Manager().LoadRes("Lone", answers.callback);
    const Ref<ResItem> item = answers.WaitFor(1);
    EXPECT_EQ(TextOf(item), "Lone");

    const float requestedAt = item->requestTime();
    StepFrames(5);
    // The same bundle with its ending spelt out is found in the cache. No frame runs before the
    // check, so the callback has to be called within LoadRes, and the request time must stay that
    // of the first load.
    Manager().LoadRes("Lone.ab", answers.callback);
    EXPECT_THAT(answers.items, ElementsAre(item, item));
    EXPECT_EQ(item->requestTime(), requestedAt);

    // Two answers hold a reference each at this point. DelCacheRes gives 0 and leaves the held
    // item alone, the first DelRes drops one reference and gives 0, the second drops the last and
    // gives 1, and the third finds nothing cached and gives -1.
    EXPECT_EQ(Manager().DelCacheRes("Lone"), 0);
    EXPECT_EQ(Manager().DelRes("Lone"), 0);
    EXPECT_EQ(Manager().DelRes("Lone"), 1);
    EXPECT_EQ(Manager().DelRes("Lone"), -1);
    EXPECT_FALSE(item->res());
}

TEST(ResManagerTest, TasksStartByPriorityAndTheFirstRequestRulesAMergedOne) {
    StartOnDiamond();
    // A count of 0 still lets loads through. The order expected below needs them to run without
    // overtaking one another.
    Manager().SetLoaderCount(0);
    Answers answers;
    Manager().LoadRes("Lone", answers.callback, "low", LoadPriority::Low);
    Manager().LoadRes("Lone", answers.callback, "merged", LoadPriority::High);
    Manager().LoadRes("Base", answers.callback, "normal", LoadPriority::Normal);
    Manager().LoadRes("Missing", answers.callback, "high", LoadPriority::High);
    answers.WaitFor(4);
    // "merged" asked for High but joined a path that already waited at Low, so it comes last,
    // right after the request it joined. "high" is first although its bundle does not exist: a
    // failure is answered in its turn as well.
    EXPECT_THAT(answers.params, ElementsAre("high", "normal", "low", "merged"));
    // TotalNum is no usable priority, and LoadRes throws for it at once instead of answering with
    // a failure later.
    EXPECT_THROW(Manager().LoadRes("Lone", nullptr, {}, LoadPriority::TotalNum), ArgumentError);
}

TEST(ResManagerTest, ADiamondIsCountedThroughAndSweptAwayWhenIdle) {
    StartOnDiamond();
    Answers answers;
    Manager().LoadRes("Top", answers.callback);
    answers.WaitFor(1);
    // A dependency is counted once for each item that needs it, and once more for each reference
    // on that item. "Left" has 1 + 1 = 2 from "Top", "Right" the same, and "Base" has (1 + 2) + (1
    // + 2) = 6 from the two of them.
    EXPECT_THAT((std::array{CountOf("Top"), CountOf("Left"), CountOf("Right"), CountOf("Base")}),
                ElementsAre(1, 2, 2, 6));
    // "Left", "Right" and "Base" make the 3. The bundle of "Top" is closed once its object is out,
    // since no other item needs it.
    EXPECT_EQ(Bundle::GetAllLoadedBundles().size(), 3) << "only the bundles that others need stay open";

    answers.ReleaseAll();
    // Both ends of the wait are pinned: after 55 seconds without a holder something must still be
    // cached, and after 100 seconds items and bundles must all be gone.
    StepFrames(55, 1);
    EXPECT_NE(Manager().LogPoolState(), "");
    StepFrames(45, 1);
    EXPECT_EQ(Manager().LogPoolState(), "");
    EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
}

TEST(ResManagerTest, AMissingOrCircularDependencyFailsTheLoadOnceAndLeavesNoCount) {
    StartOnDiamond();
    Answers answers;
    Manager().LoadRes("Broken", answers.callback);
    Manager().LoadRes("Loop", answers.callback);
    answers.WaitFor(2);
    // The failure can be answered while other dependencies of "Broken" are still opening. The two
    // bundles waited for are "Base" and "Lone", which do exist and stay cached without a holder.
    RunUntil([] { return Bundle::GetAllLoadedBundles().size() == 2; });
    EXPECT_THAT(answers.items, ElementsAre(nullptr, nullptr));
    ExpectNothingLeft();
}

// Each dependency that was not cached once had its own wait requested by a call within the call of the one above it,
// and each failure called the next: a chain deep enough ran out of stack.
TEST(ResManagerTest, AChainOfDependenciesHundredsOfThousandsDeepFailsForItsCallersAndLeavesNothing) {
    StartOnDiamond();
    ResDepender::DependInfo chain;
    const int depth = 200000;
    // None of the links has a bundle, so the chain, which runs from Link0 to Link200000, can only
    // fail.
    for (int i = 0; i < depth; ++i)
        chain[Format("Link{0}.ab", i)] = {Format("Link{0}.ab", i + 1)};
    // One dependency in the middle of the chain can load, so there is also a success whose
    // reference must be given back when the links around it fail.
    chain["Link100.ab"].push_back("Lone.ab");
    Manager().resDepender()->SetDependInfo(chain);
    // The second run asks for the same paths again, which works only if the first failure left no
    // waiting state behind for them. The request made first is answered first, although the other
    // one starts nearer to the end of the chain.
    for (int run = 0; run < 2; ++run) {
        Answers answers;
        Manager().LoadRes("Link0", answers.callback, "top");
        Manager().LoadRes("Link100", answers.callback, "middle");
        answers.WaitFor(2);
        EXPECT_THAT(answers.items, ElementsAre(nullptr, nullptr)) << run;
        EXPECT_THAT(answers.params, ElementsAre("top", "middle")) << run;
        ExpectNothingLeft();
    }
}

// A request for a content type above the richest one once had a cached bundle rebuilt toward it, which unloaded the
// bundle under its holders and left the path an item without content, and failed every load that it joined.
TEST(ResManagerTest, ARequestForAContentTypeThatDoesNotExistIsRefused) {
    StartOnDiamond();
    Answers answers;
    Manager().LoadRes(Request("Lone.ab", answers.callback, RIContentType::RICT_AB));
    const Ref<ResItem> held = answers.WaitFor(1);
    // "Lone" is cached and "Base" is on its way when the refused requests come, so both cases are
    // met: an item that could be rebuilt and a load that could be joined.
    Manager().LoadRes("Base", answers.callback);
    // 8 lies just past 7, the highest type that the random test below asks for.
    for (const int type : {8, 99, INT_MAX})
        for (const char* path : {"Lone.ab", "Base.ab"})
            EXPECT_THROW(Manager().LoadRes(Request(path, answers.callback, static_cast<RIContentType>(type))),
                         ArgumentError)
                << path << " " << type;
    answers.WaitFor(2);
    Settle();
    EXPECT_TRUE(As<Bundle>(held->res()));
    EXPECT_EQ(TextOf(answers.items[1]), "Base");
    // A refused request throws to its caller and is not answered as well, so the two good requests
    // account for all the answers.
    EXPECT_EQ(answers.items.size(), 2u);
}

// A request that waits while its path loads as a dependency is upgraded from the bare bundle when it arrives. A
// priority that a script had set meanwhile once threw there, leaving that request and the next unanswered with a
// reference held; a type that it had set rebuilt the cached dependency toward nothing and closed it under its holder.
TEST(ResManagerTest, AWaitingRequestThatAScriptChangedIsStillAnswered) {
    StartOnDiamond();
    const LogCapture log;
    const std::pair<const char*, std::function<void(LoadParam&)>> changes[] = {
        {"priority", [](LoadParam& request) { request.loadPrior = static_cast<LoadPriority>(99); }},
        {"type", [](LoadParam& request) { request.ricType = static_cast<RIContentType>(99); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Answers answers;
        Manager().LoadRes("Left", answers.callback, "left");
        const Ref<LoadParam> changed = LoadParam::UINormalLoadParam("Base.ab", answers.callback, "changed");
        Manager().LoadRes(changed);
        Manager().LoadRes(LoadParam::UINormalLoadParam("Base.ab", answers.callback, "next"));
        // The change has to come after LoadRes, which refuses such values when it is handed them.
        // Here the request has been accepted and waits for "Base" to arrive as a dependency of
        // "Left".
        change(*changed);
        answers.WaitFor(3);
        Settle();
        // The dependency arrives first, and answers those that wait for it.
        EXPECT_THAT(answers.params, ElementsAre("changed", "next", "left"));
        // The two changes end differently. An unknown priority falls back on Normal and the
        // request gets its item, while an unknown content type leaves nothing to build, so that
        // request is answered with null. "next", which waits behind it, gets its text in both
        // cases.
        EXPECT_EQ(answers.items[0] != nullptr, std::string(name) == "priority");
        EXPECT_EQ(TextOf(answers.items[1]), "Base");
        EXPECT_EQ(TextOf(answers.items[2]), "Left");
        answers.ReleaseAll();
        ExpectNothingLeft();
    }
    EXPECT_EQ(log.Count("[RM.LTB.PT] Base.ab has no load priority 99: Normal is used"), 1);
    EXPECT_EQ(log.Count("Base.ab asks for content type 99, which is none"), 1);
}

TEST(ResManagerTest, AnyLoaderCountThatAScriptSetsLetsTheLoadsThrough) {
    StartOnDiamond();
    // Zero, negative and extreme counts must neither stall the queue nor overflow. The 2 at the
    // end shows that an ordinary count still works after them.
    for (const int count : {0, -1, INT_MIN, INT_MAX, 2}) {
        Manager().SetLoaderCount(count);
        Answers answers;
        for (const char* path : {"Lone", "Base", "Top"})
            Manager().LoadRes(path, answers.callback);
        answers.WaitFor(3);
        EXPECT_TRUE(std::ranges::all_of(answers.items, [](const auto& item) { return item != nullptr; })) << count;
        answers.ReleaseAll();
        // Lets go of what is cached and no longer held, so that the next count has loading to do
        // and is not just served from the cache.
        Manager().Clearup();
    }
}

TEST(ResManagerTest, OnlyABareBundleIsUpgradedAndCancellingThatKeepsTheItemAlive) {
    StartOnDiamond();
    Manager().SetLoaderCount(1);
    Answers answers;
    Manager().LoadRes(LoadParam::ABLoadParam("Lone", answers.callback));
    const Ref<ResItem> item = answers.WaitFor(1);
    answers.ReleaseAll();

    Manager().LoadRes("Lone", answers.callback);
    // Starts the upgrade in the only slot, so that the cancel below meets it running rather than
    // still in the queue.
    Manager().Update();
    EXPECT_EQ(Manager().CancelLoadRes("Lone", answers.callback), 1);
    // Nobody outside holds the item now, yet the clean-up must leave it, because the running
    // upgrade still builds into it. The next request is expected to get the very same item.
    Manager().Clearup();
    Manager().LoadRes(LoadParam::RessLoadParam("Lone", answers.callback));
    EXPECT_EQ(answers.WaitFor(1), item);
    // The last request asks for all objects, but by then the item is no longer a bare bundle and
    // is not rebuilt. It keeps the type with one object that the withdrawn request had brought
    // about.
    EXPECT_EQ(item->GetContentType(), RIContentType::RICT_AB_ASYNC_RESOBJ);
    EXPECT_EQ(TextOf(item), "Lone");
    answers.ReleaseAll();
    ExpectNothingLeft();
}

// Withdrawing an upgrade that no slot had begun once logged a failed assertion, as if the upgrade had run astray.
TEST(ResManagerTest, AnUpgradeWithdrawnBeforeItBeganIsDroppedQuietly) {
    StartOnDiamond();
    const LogCapture log;
    Answers bare;
    Manager().LoadRes(LoadParam::ABLoadParam("Lone", bare.callback));
    const Ref<ResItem> item = bare.WaitFor(1);
    Answers answers;
    // No Update runs between the request and its withdrawal in any of these, so the upgrade never
    // gets a slot. Dispose gives no count, so its entry returns the expected 1 itself.
    const std::pair<const char*, std::function<int()>> withdrawals[] = {
        {"cancel",
         [&] {
             Manager().LoadRes("Lone", answers.callback);
             return Manager().CancelLoadRes("Lone", answers.callback);
         }},
        {"cancel while waiting",
         [&] {
             Manager().LoadRes("Lone", answers.callback);
             return Manager().CancelLoadResOnWaitTask("Lone", answers.callback);
         }},
        {"dispose a handle",
         [&] {
             LoadObjItem::Create("Lone", nullptr)->Dispose();
             return 1;
         }},
    };
    for (const auto& [name, withdraw] : withdrawals) {
        EXPECT_EQ(withdraw(), 1) << name;
        Settle();
        // The one reference is that of the bare request above. More would mean that a withdrawn
        // upgrade kept its own, fewer that it gave back one it did not have.
        EXPECT_EQ(item->refCount(), 1) << name;
        EXPECT_TRUE(As<Bundle>(item->res())) << name;
    }
    EXPECT_TRUE(answers.items.empty());
    EXPECT_EQ(log.Count("should in loadingState"), 0);
    bare.ReleaseAll();
    ExpectNothingLeft();
}

TEST(ResManagerTest, AnUncachedBundleWithDependenciesIsUpgradedWhileItLoads) {
    StartOnDiamond();
    Manager().SetLoaderCount(1);
    Answers answers;
    const Ref<LoadParam> bare = LoadParam::ABLoadParam("Top", answers.callback);
    // The first request does not want its item cached, while the second joins the same load and
    // wants more than the bundle. Both must get an item, and the dependencies of "Top" must be
    // given back in the end.
    bare->isNeedCache = false;
    Manager().LoadRes(bare);
    // Puts the bare load into its slot first, so the richer request finds it under way.
    Manager().Update();
    Manager().LoadRes("Top", answers.callback);
    answers.WaitFor(2);
    ASSERT_TRUE(answers.items[0] && answers.items[1]);
    EXPECT_EQ(TextOf(answers.items[1]), "Top");
    answers.ReleaseAll();
    ExpectNothingLeft();
}

TEST(ResManagerTest, DestroyingAnItemTwiceGivesItsDependenciesBackOnce) {
    StartOnDiamond();
    Answers answers;
    Manager().LoadRes("Top", answers.callback);
    const Ref<ResItem> top = answers.WaitFor(1);
    // This is 2: one because "Top" needs it and one for the reference that the answer holds on
    // "Top". Destroy gives back the first, which leaves 1. A second Destroy that took another
    // would take the one that still belongs to the holder.
    const int held = CountOf("Left.ab");
    top->Destroy();
    EXPECT_EQ(CountOf("Left.ab"), held - 1);
    top->Destroy();
    EXPECT_EQ(CountOf("Left.ab"), held - 1);
    EXPECT_FALSE(top->content());
}

TEST(ResManagerTest, AnItemDestroyedWhileItsContentIsRebuiltFailsThatLoadAndFreesItsSlot) {
    StartOnDiamond();
    // With a single slot, "Base" further down can load only if the destroyed item's load gives the
    // slot back.
    Manager().SetLoaderCount(1);
    // Scripts can do each of these to an item that they hold; the first reference is the one that they were given.
    const std::function<void(ResItem&)> destroyers[] = {
        [](ResItem& item) { item.ReleaseDestroy(); },
        [](ResItem& item) {
            item.Destroy();
            item.ReleaseRef();
        },
        [](ResItem& item) {
            // The first release is the reference from the answer, the second the one that the
            // running upgrade relies on. After both the item counts as unheld, and the clean-up
            // removes it in the middle of its rebuild.
            item.ReleaseRef();
            item.ReleaseRef();
            Manager().Clearup();
        },
    };
    for (const auto& destroy : destroyers) {
        Answers answers;
        Manager().LoadRes(LoadParam::ABLoadParam("Lone", answers.callback));
        const Ref<ResItem> item = answers.WaitFor(1);
        // Forgets the answer without giving its reference back, since the destroyers use that
        // reference up. A ReleaseAll here would release it once too often.
        answers.items.clear();
        Manager().LoadRes("Lone", answers.callback);
        // Begins the rebuild from the bare bundle to its object, so that the item is destroyed
        // while that work is under way.
        Manager().Update();
        destroy(*item);
        Manager().LoadRes("Base", answers.callback);
        answers.WaitFor(2);
        EXPECT_FALSE(answers.items[0]);
        EXPECT_EQ(TextOf(answers.items[1]), "Base");
        answers.ReleaseAll();
        ExpectNothingLeft();
    }
}

TEST(ResManagerTest, ARicherRequestThatJoinsWhileTheContentIsBuiltHasItBuiltAgain) {
    StartOnDiamond();
    Answers answers;
    Manager().LoadRes("Lone", answers.callback);
    // An open bundle without an answer marks the moment between opening and loading the object.
    // The assertion after it makes sure that the moment was not missed.
    RunUntil([] { return !Bundle::GetAllLoadedBundles().empty(); });
    ASSERT_TRUE(answers.items.empty());
    Manager().LoadRes(LoadParam::RessLoadParam("Lone", answers.callback));
    // Both objects of the bundle must be there, "Lone.txt" and "Zed.txt". The build that was under
    // way was for one object, so its result would not do for the request that joined.
    EXPECT_EQ(answers.WaitFor(2)->ress()->size(), 2);
}

TEST(ResManagerTest, ACallbackCanWithdrawALaterRequestOfItsOwnLoad) {
    StartOnDiamond();
    // The three paths end their loads in different ways: without dependencies, after waiting for
    // dependencies, and with a failure that has no item.
    for (const std::string path : {"Lone", "Top", "Broken"}) {
        Answers later;
        // Stays at -1 until the first callback has run, so that a cancel which found nothing, and
        // gave 0, still ends the wait and is reported.
        int withdrawn = -1;
        Manager().LoadRes(path, [&](const LoadResult& result) {
            // The second request belongs to the load that is being answered right now. The cancel
            // must find it and give 1, and the answering must then pass over it.
            withdrawn = Manager().CancelLoadRes(path, later.callback);
            if (result.item)
                Manager().DelRes(result.item);
        });
        Manager().LoadRes(path, later.callback);
        RunUntil([&] { return withdrawn >= 0; });
        EXPECT_EQ(withdrawn, 1) << path;
        EXPECT_TRUE(later.items.empty()) << path;
    }
    Settle();
    ExpectNothingLeft();
}

/// A caller of its own, as each handle of a script is.
struct Caller final : Object {
    Caller(std::vector<int>& heard, int id) : heard(heard), id(id) {}
    // Notes the order of the answers and gives the reference back at once, so that no caller keeps
    // the item alive.
    void OnLoaded(const LoadResult& result) {
        heard.push_back(id);
        if (result.item)
            result.item->ReleaseRef();
    }
    // Refers to a list owned by the test, which must outlive the callers. The test declares the
    // list before them for that reason.
    std::vector<int>& heard;
    int id;
};

// Each withdrawal walked every request of its path: thousands of callers of one path, withdrawn one by one, took a time
// that grew as the square of their number.
TEST(ResManagerTest, AHundredThousandCallersOfOnePathWithdrawnOneByOneLeaveTheRestAnsweredInTheirOrder) {
    StartOnDiamond();
    const LogCapture log;
    constexpr int count = 100000;
    // "Top" waits for its dependencies, "Lone" only for its turn.
    for (const char* path : {"Lone", "Top"}) {
        SCOPED_TRACE(path);
        std::vector<int> heard;
        std::vector<Ref<Caller>> callers;
        std::vector<Ref<LoadParam>> requests;
        for (int id = 0; id < count; ++id) {
            callers.push_back(New<Caller>(heard, id));
            requests.push_back(LoadParam::UINormalLoadParam(path, {callers.back(), &Caller::OnLoaded}));
            Manager().LoadRes(requests.back());
        }
        // A script may point a waiting request at another callback, and then withdraw that.
        const auto other = New<Caller>(heard, -1);
        // The request is already waiting when its callback is replaced, so a lookup by the
        // callback it was sent with would miss it. The withdrawal must go by the present one, and
        // the loop below leaves out 7 because it is already withdrawn.
        requests[7]->onLoaded = {other, &Caller::OnLoaded};
        int withdrawn = Manager().CancelLoadRes(path, {other, &Caller::OnLoaded});
        std::vector<int> kept;
        for (int id = 0; id < count; ++id) {
            // Keeps 3, 1003, 2003 and so on up to 99003, which is 100 callers spread over the
            // whole queue.
            if (id % 1000 == 3)
                kept.push_back(id);
            else if (id != 7)
                withdrawn += Manager().CancelLoadRes(path, {callers[id], &Caller::OnLoaded});
        }
        // 100000 - 100 = 99900 withdrawals: one through the replaced callback and 99899 in the
        // loop. Asking again for caller 0 must then give 0.
        EXPECT_EQ(withdrawn, count - static_cast<int>(kept.size()));
        EXPECT_EQ(Manager().CancelLoadRes(path, {callers[0], &Caller::OnLoaded}), 0);
        // Waits for the expected number of answers and then lets things settle, so that an answer
        // to a withdrawn caller would show up as an extra entry in the list.
        RunUntil([&] { return heard.size() >= kept.size(); });
        Settle();
        EXPECT_EQ(heard, kept);
    }
    ExpectNothingLeft();
}

TEST(ResManagerTest, RandomUseAlsoFromCallbacksAnswersEachLiveRequestOnceAndLeavesNothing) {
    StartOnDiamond();
    ZLogger::SetLogLevels(LogLevel::NONE);
    // Puts the levels back however the test ends, also when an assertion returns from it early.
    const ScopeExit restoreLevels([] {
        using enum LogLevel;
        ZLogger::SetLogLevels(DEBUG | INFO | WARNING | ERROR | EXCEPT | CRITICAL);
    });
    const std::array paths{"Top", "Left", "Right", "Base", "Broken", "Lone", "Missing", "Loop"};
    // The requests that are neither answered nor cancelled, by number, with the path and callback
    // that a cancel needs. The test may end only once this is empty.
    std::map<int, std::pair<std::string, LoadFinished>> live;
    // One entry for each reference still owed, so an item that was handed out three times is in
    // here up to three times.
    std::vector<Ref<ResItem>> held;
    // Whatever was ever handed out, kept without a reference of its own in the item's count, so
    // that the end can check that each count fell to 0 and the content went with it.
    std::vector<Ref<ResItem>> seen;
    // The number of steps left. It also numbers the requests: it goes down before each step, so no
    // number comes twice.
    int budget = 4000;

    std::function<void()> act;
    const auto load = [&](int id) {
        const LoadFinished callback = [&, id](const LoadResult& result) {
            EXPECT_EQ(live.erase(id), 1) << "answered twice, or after a cancel";
            if (result.item) {
                EXPECT_TRUE(result.item->res());
                held.push_back(result.item);
                seen.push_back(result.item);
            }
            // Goes on from within the answer, so that loads, cancels, releases and clean-ups also
            // happen while the manager is in the middle of answering.
            act();
        };
        // Draws 0 to 7 and raises anything below 3 to 3, so type 3 comes from four of the eight
        // draws and types 4 to 7 from one each.
        const auto request =
            Request(paths[Random::Range(0, 8)], callback, static_cast<RIContentType>(std::max(3, Random::Range(0, 8))));
        request->isNeedCache = Random::Range(0, 3) > 0;
        request->isDirectLoad = Random::Range(0, 5) == 0;
        // Must be noted before LoadRes, because a cached item is answered within that call and the
        // callback expects to find its entry. The path is taken from the request itself, and the
        // cancel uses the same one.
        live[id] = {request->resPath, callback};
        Manager().LoadRes(request);
    };
    act = [&] {
        if (--budget < 0)
            return;
        // Draws of 0 to 2 load, 3 cancels, 4 to 7 release, 8 cleans up and 9 changes the loader
        // count. With nothing to cancel, a 3 releases instead, and with nothing held either, 3 to
        // 7 end up changing the loader count.
        const int choice = Random::Range(0, 10);
        if (choice < 3) {
            load(budget);
        } else if (choice < 4 && !live.empty()) {
            // Taken out of the list before the cancel, so an answer that comes in spite of it
            // finds no entry and fails the check in the callback.
            const auto victim = live.extract(std::next(live.begin(), Random::Range(0, static_cast<int>(live.size()))));
            EXPECT_EQ(Manager().CancelLoadRes(victim.mapped().first, victim.mapped().second), 1);
        } else if (choice < 8 && !held.empty()) {
            const Ref<ResItem> item = held.back();
            held.pop_back();
            Manager().DelRes(item);
        } else if (choice == 8) {
            Manager().Clearup();
        } else {
            Manager().SetLoaderCount(Random::Range(1, 5));
        }
    };

    // Once the budget is used up a step returns at once, so no request is added any more and the
    // list can only shrink until the wait ends.
    RunUntil([&] {
        for (int i = 0; i < 3; ++i)
            act();
        return budget < 0 && live.empty();
    });
    Settle();
    for (const Ref<ResItem>& item : held)
        Manager().DelRes(item);
    ExpectNothingLeft();
    for (const Ref<ResItem>& item : seen) {
        ASSERT_EQ(item->refCount(), 0);
        ASSERT_FALSE(item->content());
    }
}

TEST(ResManagerTest, AnIdleUpdateAllocatesNothing) {
    StartOnDiamond();
    Answers answers;
    // The answer is kept, so "Top" and its dependencies stay cached and held. The updates below
    // have items to look through, but none to evict.
    Manager().LoadRes("Top", answers.callback);
    answers.WaitFor(1);
    CoroutineHelper::Instance()->StopAllCoroutines();
    const Ref<ResManager> manager = ResManager::Instance();
    // A hundred seconds take in the times at which sweeps come due, not just the quiet updates
    // between them.
    for (int second = 0; second < 100; ++second) {
        StepFrames(1, 1);
        TimeHelper::Update();
        // Taken after the frame and the clock have moved, so that only what the manager's own
        // update allocates is measured.
        const int64_t before = AllocationCount();
        manager->Update();
        ASSERT_EQ(AllocationCount(), before);
    }
}

TEST(ResManagerTest, TheSweepDestroysABoundedNumberInEachStep) {
    const auto pool = New<ResCachePool>();
    for (int i = 0; i < 50; ++i)
        pool->AddResItem(std::to_string(i), New<ResItem>());
    // One held item among the newest, which the sweep has to pass over without counting it as
    // evicted.
    pool->OnlyGetResItem("45")->AddRef();
    // Moves the clock, updates the pool once and gives the number of cached items, as the pool's
    // state has one line for each.
    const auto tick = [&](float seconds) {
        StepFrames(1, seconds);
        TimeHelper::Update();
        pool->Update();
        return std::ranges::count(pool->LogPoolState(), '\n');
    };
    // The first tick only starts the sweep. The next evicts 10 from the newest end, 49 to 39
    // without the held 45, which leaves 0 to 38 and 45, so 40. The third falls between two steps
    // and evicts nothing.
    EXPECT_EQ(tick(61), 50);
    EXPECT_EQ(tick(0.01), 40);
    EXPECT_EQ(tick(0.2), 40);
    EXPECT_TRUE(pool->OnlyGetResItem("38"));
    EXPECT_FALSE(pool->OnlyGetResItem("39"));
    // Removes 20 items in the middle of a sweep, which must find its place again. 20 to 38 and 45
    // are left. The next step takes 38 to 29 and leaves 10, and the last takes 28 to 20, so that
    // only 45 remains.
    for (int i = 0; i < 20; ++i)
        pool->RemoveResItem(std::to_string(i));
    EXPECT_EQ(tick(0.2), 10);
    EXPECT_EQ(tick(0.4), 1);
}

// Each entry that left, by a sweep or by a caller, once moved every newer entry, and found its place by a search: with
// a hundred thousand cached, letting them go one by one or clearing up took minutes.
TEST(ResManagerTest, TheCacheLetsAnyOfAHundredThousandItemsGoInTheOrderOfTheirAdding) {
    const auto pool = New<ResCachePool>();
    std::vector<Ref<ResItem>> items(100000);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i] = New<ResItem>();
        pool->AddResItem(std::to_string(i), items[i]);
        // Holds the odd half, so the clean-up drops the 50000 even ones and leaves gaps between
        // all the entries that stay.
        if (i % 2 == 1)
            items[i]->AddRef();
    }
    pool->Clearup();
    EXPECT_EQ(std::ranges::count(pool->LogPoolState(), '\n'), 50000);
    EXPECT_FALSE(pool->OnlyGetResItem("0"));
    EXPECT_TRUE(pool->OnlyGetResItem("1")) << "only the unheld go";

    // The oldest by path, the newest by identity, and those between as a sweep meets them, from the newest.
    for (size_t i = 1; i < 20001; i += 2)
        EXPECT_EQ(pool->RemoveResItem(std::to_string(i)), items[i]);
    for (size_t i = 99999; i > 80000; i -= 2)
        EXPECT_EQ(pool->RemoveResItem(items[i]), items[i]);
    EXPECT_EQ(pool->RemoveResItem(items[0]), items[0]) << "an item not cached is given back as it is";
    // The two loops above took out 10000 items each, so 30000 are left, the odd ones from 20001 to
    // 79999. Giving up their references makes them all ready for the sweep.
    for (size_t i = 20001; i < 80001; i += 2)
        items[i]->ReleaseRef();
    // No wait between steps and no idle time before an item may go, with at most 1000 evictions in
    // a step. The first update starts the sweep and the other two evict.
    ResCachePool::SetUpdateParam(1, 1000, 0, 2000, 0);
    std::vector<size_t> swept;
    for (int step = 0; step < 3; ++step) {
        StepFrames(1, 2);
        TimeHelper::Update();
        pool->Update();
        swept.push_back(std::ranges::count(pool->LogPoolState(), '\n'));
    }
    // The 2000 newest are gone after two steps: from 79999 down to 79999 - 2 * 1999 = 76001. 75999
    // is therefore the newest that is left.
    EXPECT_EQ(swept, (std::vector<size_t>{30000, 29000, 28000}));
    EXPECT_FALSE(pool->OnlyGetResItem("76001"));
    EXPECT_TRUE(pool->OnlyGetResItem("75999"));
    pool->ClearAll();
    EXPECT_EQ(pool->LogPoolState(), "");
}

// A time that was NaN once kept every sweep from starting, stepping or evicting, and so it still did when a script
// wrote it into the setting itself.
TEST(ResManagerTest, ASweepWithCountsBelowOneOrTimesThatAreNoNumberStillEvicts) {
    const LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float checkTime;
        int checkDelMaxNum;
        float checkStepTime;
        int checkStepNum;
        float clearTime;
    };
    // Scripts may give the settings through SetUpdateParam, or write them one by one.
    for (const bool isWritten : {false, true}) {
        for (const Case& c : std::vector<Case>{{1, 0, 0.1f, 20, 1},
                                               {1, 10, 0.1f, 0, 1},
                                               {1, -1, 0.1f, -5, 1},
                                               {nan, 10, 0.1f, 20, 1},
                                               {1, 10, nan, 20, 1},
                                               {1, 10, 0.1f, 20, nan}}) {
            // The settings are static, so a NaN written by the case before would still be there.
            // Good values go in first, so that just the values of this case are at fault.
            ResCachePool::SetUpdateParam(1, 10, 0.1f, 20, 1);
            if (isWritten)
                std::tie(ResCachePool::CHECK_TIME, ResCachePool::CHECK_DEL_MAX_NUM, ResCachePool::CHECK_STEP_TIME,
                         ResCachePool::CHECK_STEP_NUM, ResCachePool::CLEAR_TIME) =
                    std::tuple(c.checkTime, c.checkDelMaxNum, c.checkStepTime, c.checkStepNum, c.clearTime);
            else
                ResCachePool::SetUpdateParam(c.checkTime, c.checkDelMaxNum, c.checkStepTime, c.checkStepNum,
                                             c.clearTime);
            const auto pool = New<ResCachePool>();
            for (int i = 0; i < 3; ++i)
                pool->AddResItem(std::to_string(i), New<ResItem>());
            // A setting that was written as NaN falls back on its first value, a sweep every 30 seconds say.
            RunUntil(
                [&] {
                    TimeHelper::Update();
                    pool->Update();
                    return pool->LogPoolState().empty();
                },
                0.1f);
        }
    }
    // The first two cases have one bad count each and the third has two, which makes 4. They run
    // once through SetUpdateParam and once written directly, so 8. The three cases with a NaN give
    // 3 * 2 = 6 in the same way.
    EXPECT_EQ(log.Count("must be 1 or more"), 8);
    EXPECT_EQ(log.Count("must be a number, not NaN"), 6);
}

TEST(ResManagerTest, ALoadWhoseTaskIsStoppedAnswersOnceAndThePathLoadsAgain) {
    StartOnDiamond();
    // One way stops the routines under the manager's name, the other removes what runs them. After
    // either, the manager must be able to start a load again.
    const std::pair<const char*, Action> stoppers[] = {
        {"stop", [] { CoroutineHelper::Instance()->StopAllCoroutines(ResManagerConfig::coroutineName); }},
        {"destroy", [] { CoroutineHelper::Instance()->DestroyCoroutineCore(ResManagerConfig::coroutineName); }}};
    const auto request = [](Answers& answers, BaseResLoadType loader) {
        const Ref<LoadParam> load = LoadParam::RessLoadParam("Lone", answers.callback);
        load->brType = loader;
        return load;
    };
    for (const auto& [name, stop] : stoppers) {
        for (const BaseResLoadType loader : {BaseResLoadType::BRLT_ABCacheLoad, BaseResLoadType::BRLT_ABLoad}) {
            // The bundle opens, and then its objects load, over the first few frames.
            for (int frames = 0; frames < 4; ++frames) {
                SCOPED_TRACE(Format("{0} after {1} frames, loader {2}", name, frames, loader));
                Answers answers;
                Manager().LoadRes(request(answers, loader));
                // Starts the load before any frame passes, so that 0 frames means a stop directly
                // after the start.
                Manager().Update();
                StepFrames(frames);
                Ref<EngineObject> simple;
                int simpleAnswers = 0;
                // A load past the queues runs next to the queued one and is stopped with it. Its
                // callback must be called exactly once too, with or without a bundle.
                Manager().SimLoadAB("Lone", [&](Ref<EngineObject> asset) {
                    simple = asset;
                    ++simpleAnswers;
                });
                stop();
                Settle();
                ASSERT_EQ(answers.items.size(), 1);
                // A stopped load may fail or may have finished, but it must not hand out half of
                // the objects.
                EXPECT_TRUE(!answers.items[0] || answers.items[0]->ress()->size() == 2);
                EXPECT_EQ(simpleAnswers, 1);
                // The bundle of a load past the queues belongs to its callback, so the test has to
                // close it, or it would still be open at the check below.
                if (const Ref<Bundle> bundle = As<Bundle>(simple))
                    bundle->Unload(true);
                answers.ReleaseAll();

                // Repeats the same request, which succeeds only if the stopped load left neither a
                // busy slot nor a half-built item on the path.
                Manager().LoadRes(request(answers, loader));
                EXPECT_EQ(answers.WaitFor(1)->ress()->size(), 2);
                answers.ReleaseAll();
                ExpectNothingLeft();
            }
        }
    }
}

// The quit stops a content that waits for its objects, and drops the rest of the wait unrun: the item and its content
// held each other, with the bundle, past the end of the program. A quit is for good, so this runs in a process of its
// own.
TEST(ResManagerTest, AQuitWhileObjectsLoadLeavesTheirItemToItsEnd) {
    const auto quitWhileLoading = [] {
        // The work is in a function of its own because std::exit does not destroy local objects.
        // This way the answers and the bundle are let go before the process ends.
        const int code = [] {
            StartOnDiamond();
            Answers answers;
            Manager().LoadRes(Request("Lone", answers.callback, RIContentType::RICT_AB_ASYNC_RESOBJ));
            Ref<Bundle> bundle;
            RunUntil([&] {
                for (const Ref<Bundle>& open : Bundle::GetAllLoadedBundles())
                    if (open->name().find("Lone") != std::string::npos)
                        bundle = open;
                return bundle != nullptr;
            });
            // Exit code 2 says that the load was done before the quit could interrupt it, so that
            // the case was not met at all. Without this the test could pass without testing
            // anything.
            if (!answers.items.empty())
                return 2;
            FrameLoop::Quit();
            // One holder means that just the local variable is left. Any more would be an item or
            // its content still holding on to the bundle after the quit.
            return bundle.identity()->HolderCount() == 1 ? 0 : 1;
        }();
        std::exit(code);
    };
    // Run anew rather than forked: a fork has none of the workers that open bundles.
    const ScopeExit restoreStyle(
        [style = GTEST_FLAG_GET(death_test_style)] { GTEST_FLAG_SET(death_test_style, style); });
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(quitWhileLoading(), testing::ExitedWithCode(0), "");
}

TEST(ResManagerTest, WhatNobodyCanUseIsNeitherServedNorKeptOpen) {
    StartOnDiamond();
    Answers answers;
    Manager().LoadRes("Lone", answers.callback);
    const Ref<ResItem> destroyed = answers.WaitFor(1);
    answers.ReleaseAll();
    // The item is destroyed by its user while the cache may still know it. The next request must
    // load anew and get another item, and GetRes must find that one too.
    destroyed->Destroy();
    Manager().LoadRes("Lone", answers.callback);
    const Ref<ResItem> loadedAgain = answers.WaitFor(1);
    EXPECT_NE(loadedAgain, destroyed);
    EXPECT_EQ(TextOf(loadedAgain), "Lone");
    EXPECT_EQ(Manager().GetRes("Lone"), loadedAgain);
    // GetRes took a reference in addition to the one from the answer, and ReleaseAll gives back
    // only those of the answers.
    loadedAgain->ReleaseRef();
    answers.ReleaseAll();

    // No callback is given to these loads, so nobody could unload the bundles they open. They have
    // to be closed by the loads themselves, for both kinds of multi-load as well as the single
    // one.
    Script script;
    script.Run(R"(
        local manager = native.ResManager.Instance
        manager:SimLoadAB("Base", nil)
        manager:SimLoadResSeq({"Left", "Right"}, nil)
        manager:SimLoadResCon({"Top", "Base"}, nil)
    )");
    Manager().SimLoadAB("Lone", nullptr);
    Settle();
    ExpectNothingLeft();
}

TEST(ResManagerTest, VariantsFollowTheLevel) {
    const Ref<ResVarianter> variants = Manager().resVarianter();
    variants->SetVariantInfo({{"a/b", {"low", "high"}}, {"v1.0/b", {"low"}}, {"none", {}}});
    // Levels outside the list are brought to its nearest end: -3 gives the first variant and 5 the
    // last of two.
    for (const auto& [level, expected] : {std::pair{-3, "a/b.low"}, {0, "a/b.low"}, {5, "a/b.high"}}) {
        Manager().SetResVarLevel(level);
        EXPECT_EQ(Manager().ResPathVariant("a/b"), expected);
        EXPECT_EQ(variants->ResPathCheckVariant("a/b.ab"), expected);
    }
    // A point anywhere in the path, here in a folder's name, makes it count as complete: it gets
    // neither its variant nor ".ab". A path whose list of variants is empty gets the plain ending.
    EXPECT_EQ(Manager().ResPathVariant("v1.0/b"), "v1.0/b");
    EXPECT_EQ(Manager().ResPathVariant("none"), "none.ab");
}

// A script that joins a folder ending in a slash to a name, or starts from ".", names the same bundle: it was loaded
// and cached once for each spelling, the variant step passed over those with a point, and a spelling that was not the
// key of the dependency list brought the bundle up without the bundles that it needs.
TEST(ResManagerTest, OneBundleSpeltWithCurrentFoldersOrDoubledSlashesIsOneItemWithItsDependencies) {
    StartOnDiamond();
    Answers answers;
    // This spelling is not a key of the dependency list. The counts below come out right only if
    // the path is brought to its plain form before the lookup.
    Manager().LoadRes(".//Top", answers.callback);
    const Ref<ResItem> item = answers.WaitFor(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(TextOf(item), "Top");
    EXPECT_THAT((std::array{CountOf("Left"), CountOf("Right"), CountOf("Base")}), ElementsAre(2, 2, 6));

    for (const char* spelling : {"Top", "./Top.ab", "Top.ab", "././Top", "Top//"}) {
        SCOPED_TRACE(spelling);
        const size_t answered = answers.items.size();
        Manager().LoadRes(spelling, answers.callback);
        EXPECT_EQ(answers.WaitFor(answered + 1), item);
    }
    EXPECT_EQ(Manager().GetRes("./Top"), item);
    item->ReleaseRef();
    // A slash at the start is kept, as it is part of where the path leads, while a doubled one
    // inside is reduced to one.
    for (const auto& [path, expected] :
         {std::pair{"a//b/./c", "a/b/c.ab"}, {"./v1.0/b", "v1.0/b"}, {"/a//b", "/a/b.ab"}})
        EXPECT_EQ(Manager().ResPathVariant(path), expected);

    answers.ReleaseAll();
    // With no reference on "Top", "Left" and "Right" keep the 1 for being needed by it, and "Base"
    // has (1 + 1) + (1 + 1) = 4. An answer under any spelling that was counted on another item
    // would leave a higher number.
    EXPECT_THAT((std::array{CountOf("Top"), CountOf("Left"), CountOf("Right"), CountOf("Base")}),
                ElementsAre(0, 1, 1, 4));
}

TEST(ResManagerTest, ScriptsLoadThroughTheQueuesAndPastThem) {
    StartOnDiamond();
    Script script;
    // SimLoadRes without a callback returns its object at once, and for "Lone" that is the "last"
    // one of the bundle, not the one that LoadRes picks. The cancelled function raises if it is
    // ever called. The paths that the multi-load returns already have their ending, and a bundle
    // that is missing leaves its place empty instead of moving the later ones up.
    script.Run(R"(
        manager = native.ResManager.Instance
        assert(manager:SimLoadRes("Lone").text == "last")
        answers = {}
        local function cancelled() error("cancelled") end
        manager:LoadRes("Top", cancelled)
        manager:LoadRes("Top", function(result)
            answers.queued = result.item.res.text .. result.param
            result.item:ReleaseRef()
        end, 7)
        assert(manager:CancelLoadRes("Top", cancelled) == 1)
        manager:SimLoadRes("Left", function(asset, param) answers.simple = asset.text .. param end, "!")
        local mapped = manager:SimLoadResSeq({"Lone", "Missing", "Base"}, function(all) answers.inTurn = all end)
        assert(mapped[2] == "Missing.ab")
        manager:SimLoadResCon({"Right", "Lone"}, function(all) answers.atOnce = all end)
    )");
    RunUntilTrue(script, "answers.queued and answers.simple and answers.inTurn and answers.atOnce");
    script.Run(R"(
        assert(answers.queued == "Top7" and answers.simple == "Left!")
        assert(answers.inTurn[1]:Contains("Lone") and not answers.inTurn[2] and answers.inTurn[3]:Contains("Base"))
        assert(answers.atOnce[1]:Contains("Right") and answers.atOnce[2]:Contains("Lone"))
    )");
}

// A callback of a load past the queues that raised once went to the frame loop, as did one of a script bundle's Init.
TEST(ResManagerTest, ARaisingCallbackOfALoadPastTheQueuesIsLoggedWithItsPath) {
    StartOnDiamond();
    const LogCapture log;
    int heard = 0;
    // Counts before it throws, so that the wait below can see that the callback ran although it
    // did not return.
    const auto raise = [&](const char* form) {
        ++heard;
        throw Error(form);
    };
    Manager().SimLoadRes("Lone", [&](Ref<EngineObject>) { raise("asset"); });
    Manager().SimLoadRes(
        "Lone", [&](Ref<EngineObject>, Any) { raise("asset and param"); }, 1);
    Manager().SimLoadAB("Lone", [&](Ref<EngineObject> bundle) {
        // The bundle has to be closed before the throw, since nothing after it runs and the
        // callback is its owner.
        As<Bundle>(bundle)->Unload(true);
        raise("bundle");
    });
    RunUntil([&] { return heard == 3; });
    for (const char* form : {"asset", "asset and param", "bundle"})
        EXPECT_EQ(log.Count(Format("[BasicResLoad] Lone.ab callback error({0})", form)), 1) << form;
    ExpectNothingLeft();
}

TEST(ResManagerTest, AScriptCanReportTheBundlesOfAMultiLoadItself) {
    const LogCapture log;
    Script script;
    // Indices count from 0. Of the six reports, 5 and "A" are refused as no index, 1 and 0 are
    // taken and give "B,A", and the second 0 and 1 are refused as repeats. A nil bundle counts as
    // a report too, so both loads reach their end, and the extra report to the sequence is only
    // logged.
    script.Run(R"(
        paths = {}
        local con = native.ResMultiLoadCon({"A", "B"}, function() ends = (ends or 0) + 1 end,
                                           function(_, path) table.insert(paths, path) end)
        for _, index in ipairs {5, "A", 1, 0, 0, 1} do con:OnConLoad(nil, index) end
        local seq = native.ResMultiLoadSeq({"C"}, function() ends = ends + 1 end)
        seq:OnSeqLoad(nil)
        seq:OnSeqLoad(nil)
        check.equal(table.concat(paths, ","), "B,A")
        check.equal(ends, 2)

        -- Nothing to load is an answer too.
        local manager, empty = native.ResManager.Instance, {}
        manager:SimLoadResSeq({}, function(all) empty[#empty + 1] = #all end)
        manager:SimLoadResCon({}, function(all) empty[#empty + 1] = #all end)
        check.equal(empty, {0, 0})
    )");
    EXPECT_EQ(log.Count("has reported already"), 2);
    EXPECT_EQ(log.Count("is no index of a path"), 2);
    EXPECT_EQ(log.Count("every path has been loaded"), 1);
}

// A second start while the loads ran was taken in: a sequence then handed each path the bundle of the one before it,
// and the loads in parallel dropped their second bundles unreported, open for good.
TEST(ResManagerTest, AMultiLoadStartedAgainWhileItLoadsAnswersItsPathsOnceAndCanStartAgainWhenDone) {
    StartOnDiamond();
    const LogCapture log;
    for (const char* kind : {"Seq", "Con"}) {
        SCOPED_TRACE(kind);
        Script script;
        // The doubled braces are what Format needs to leave a single one in the script. BeginLoad
        // is called twice at the start and again from each path's callback, all while the load
        // runs. The call from the first end is the one that must be taken.
        script.Run(Format(R"(
            ends, got = 0, {{}}
            multi = native.ResMultiLoad{0}({{"Lone.ab", "Base.ab", "Missing.ab"}}, function(all)
                ends = ends + 1
                if ends == 1 then multi:BeginLoad() end
            end, function(asset, path)
                table.insert(got, path .. "=" .. (asset and asset:GetAllAssetNames()[1] or "none"))
                if asset then asset:Unload(true) end
                multi:BeginLoad()
            end)
            multi:BeginLoad()
            multi:BeginLoad()
        )",
                          kind));
        RunUntilTrue(script, "ends == 2");
        Settle();
        // Two full rounds of three paths give six entries. They are sorted first, because loads in
        // parallel may finish in any order.
        script.Run(R"(
            check.equal(ends, 2)
            table.sort(got)
            check.equal(table.concat(got, ","), "Base.ab=Base.txt,Base.ab=Base.txt,Lone.ab=Lone.txt,Lone.ab=Lone.txt," ..
                                                "Missing.ab=none,Missing.ab=none")
        )");
        EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
    }
    EXPECT_GT(log.Count("[ResMultiLoad] BeginLoad of 3 paths from Lone.ab came while they still load, and is ignored"),
              0);
}

TEST(ResManagerTest, BuiltInResourcesLoadAndBadTypesFail) {
    StartResourceManager({{"builtin.ab/Tips/One.txt", "one"}, {"Lone.ab/Other.txt", "other"}});
    Answers answers;
    // Takes plain numbers and casts them, so that loaders and types outside the enums can be asked
    // for.
    const auto load = [&](std::string path, int loader, int type) {
        Manager().LoadRes(New<LoadParam>(path, answers.callback, Any(), LoadPriority::High,
                                         static_cast<BaseResLoadType>(loader), static_cast<RIContentType>(type), true,
                                         false));
        return answers.WaitFor(answers.items.size() + 1);
    };
    EXPECT_EQ(TextOf(load("Tips/One.txt", 0, 1)), "one");
    EXPECT_EQ(load("Tips/One.txt", 0, 2)->ress()->size(), 1);
    // The bundle has no object of its own name, so the load falls to the one that it does have.
    EXPECT_EQ(TextOf(load("Lone", 1, 5)), "other");
    // An unknown loader, or a loader with a type that it cannot serve, is answered with null. It
    // does not throw as a content type above the highest one does.
    EXPECT_FALSE(load("Lone", 9, 5));
    EXPECT_FALSE(load("Lone", 2, 0));
}

} // namespace
