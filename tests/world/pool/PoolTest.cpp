#include "core/scene/ShaderUtils.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/particles/ParticleRenderer.h"
#include "platform/particles/ParticleSystem.h"
#include "world/camera/GameCameraManager.h"
#include "world/pool/DuckMat.h"
#include "world/pool/DuckUtils.h"
#include "world/pool/PoolFixture.h"

#include <algorithm>
#include <memory>

namespace Vesk::Testing {
namespace {

using testing::ElementsAre;

/// A shader of that name that draws nothing.
Ref<Shader> NamedShader(const std::string& name) {
    return New<Shader>(R"({"name": ")" + name + R"("}
#glsl
#ifdef VERTEX
void main() { gl_Position = ObjectToClip(inPosition); }
#else
void main() {}
#endif
)");
}

TEST_F(PoolTest, HandsOutInstancesSharedAssetsAndFailures) {
    const Ref first = Requester::Asking(box);
    const Ref second = Requester::Asking(box);
    const Ref material = Requester::Asking(paint);
    const Ref later = Requester::Asking(paint);
    const Ref failed = Requester::Asking(missing);
    // The two bundles load side by side, and either may come first.
    Until([&] {
        return first->handle->ob() && second->handle->ob() && material->handle->ob() && later->handle->ob() &&
               !failed->events.empty();
    });

    // Each template requester gets an instance of its own, on its own shard tick.
    const Ref<SceneObject> instance = As<SceneObject>(first->handle->ob());
    EXPECT_EQ(instance->name(), "Box(Clone)");
    EXPECT_NE(second->handle->ob(), first->handle->ob());
    EXPECT_TRUE(As<ObjectTemplate>(first->handle->res_ob()));
    EXPECT_EQ(first->handle->using_path(), "Box");
    // An asset is shared, and the last to ask hears first.
    EXPECT_TRUE(As<Material>(material->handle->ob()));
    EXPECT_EQ(material->handle->ob(), later->handle->ob());
    EXPECT_TRUE(material->handle->duckMat());
    EXPECT_THAT(failed->events, ElementsAre("Crash()", "OK"));
    EXPECT_EQ(log.Count("load Missing crash"), 1);
    EXPECT_FALSE(failed->handle->ob());

    // A loaded asset answers at the end of the request; so does a failed resource, until it is recycled.
    const Ref again = Requester::Asking(paint);
    EXPECT_THAT(again->events, ElementsAre("OK"));
    const Ref failedAgain = Requester::Asking(missing);
    EXPECT_THAT(failedAgain->events, ElementsAre("Crash()", "OK"));

    // Giving an instance back parks it under the hidden root, and the next requester gets that very object.
    first->handle->Del();
    EXPECT_EQ(DuckDefine::cacheCount, 1);
    EXPECT_EQ(instance->transform()->parent(), Pool().cachePool());
    const Ref third = Requester::Asking(box);
    Until([&] { return bool(third->handle->ob()); });
    EXPECT_EQ(third->handle->ob(), instance);
    EXPECT_EQ(DuckDefine::cacheCount, 0);

    for (const Ref<Requester>& r : {second, material, later, failed, again, failedAgain, third})
        r->handle->Del();
}

TEST_F(PoolTest, ASlotKeepsItsObjectUntilTheSwap) {
    const Ref r = Requester::Asking(box);
    Until([&] { return bool(r->handle->ob()); });
    const Ref<EngineObject> inUse = r->handle->ob();
    r->events.clear();

    // The same id again: answered at once, and the swap changes nothing.
    r->handle->ReadyToWork(box);
    EXPECT_THAT(r->events, ElementsAre("OK"));
    EXPECT_EQ(r->handle->ob(), inUse);

    // A, then B before A arrives: only B is reported, and the old object stays until B is swapped in.
    r->onOK = nullptr;
    r->events.clear();
    r->handle->ReadyToWork(ball);
    r->handle->ReadyToWork(paint);
    r->handle->Combine();
    EXPECT_EQ(r->handle->ob(), inUse) << "a swap before the object has come";
    Until([&] { return !r->events.empty(); });
    EXPECT_THAT(r->events, ElementsAre("OK"));
    EXPECT_EQ(r->handle->ob(), inUse);
    r->handle->Combine();
    EXPECT_TRUE(As<Material>(r->handle->ob()));
    EXPECT_EQ(DuckDefine::cacheCount, 1) << "the instance went back";

    // An id that the pool refuses leaves the slot alone.
    EXPECT_THROW(r->handle->ReadyToWork(-3), ArgumentError);
    EXPECT_THROW(r->handle->ReadyToWork(99999), RangeError);
    EXPECT_EQ(r->handle->index(), paint);
    EXPECT_TRUE(As<Material>(r->handle->ob()));

    // Nothing, asked for twice before the swap, still empties the slot.
    r->handle->ReadyToWork(0);
    r->handle->ReadyToWork(0);
    r->handle->Combine();
    EXPECT_FALSE(r->handle->ob());
    EXPECT_FALSE(r->handle->res_ob());
    EXPECT_EQ(Entry(paint)->doneCount(), 0);
    r->handle->Del();
}

TEST_F(PoolTest, ACopyHandedOutAgainLooksAsANewOneWould) {
    const Ref first = Requester::Asking(box);
    Until([&] { return static_cast<bool>(first->handle->ob()); });
    const Ref<SceneObject> copy = As<SceneObject>(first->handle->ob());
    ASSERT_TRUE(copy);
    const std::string name = copy->name();
    // What its holder, a battle's actor or a script, may have left on it.
    copy->setName("Hero of the last battle");
    copy->setLayer(5);
    copy->children().at(0)->setLayer(7);
    copy->transform()->setLocalScale({3, 3, 3});
    copy->transform()->setLocalRotation(Quaternion::Euler(0, 90, 0));
    // And another holder's copy hung on it.
    const Ref rider = Requester::Asking(ball);
    Until([&] { return static_cast<bool>(rider->handle->ob()); });
    const Ref<SceneObject> ridden = As<SceneObject>(rider->handle->ob());
    ridden->transform()->SetParent(copy->children().at(0)->transform());
    first->handle->Del();
    EXPECT_TRUE(DuckLoadMgr::IsParked(*ridden->transform()));

    const Ref next = Requester::Asking(box);
    Until([&] { return static_cast<bool>(next->handle->ob()); });
    ASSERT_EQ(next->handle->ob(), copy) << "the parked copy is served";
    EXPECT_EQ(copy->name(), name);
    EXPECT_EQ(copy->layer(), 0);
    EXPECT_EQ(copy->children().at(0)->layer(), 0);
    EXPECT_EQ(copy->transform()->localScale(), Vector3::one());
    EXPECT_EQ(copy->transform()->localRotation(), Quaternion::identity());
    EXPECT_EQ(copy->children().size(), 1u);
    EXPECT_TRUE(copy->children().at(0)->children().empty()) << "the other holder's copy came along";
    rider->handle->Del();
    const Ref rides = Requester::Asking(ball);
    Until([&] { return static_cast<bool>(rides->handle->ob()); });
    EXPECT_EQ(rides->handle->ob(), ridden) << "given back by its own holder, it is served as a parked copy";
    rides->handle->Del();
    next->handle->Del();

    // An effect whose holder showed its later stages and hid its first.
    const int burst = StrForCS::AddStr("Effect/Skill/Burst");
    const Ref shown = Requester::Asking(burst);
    Until([&] { return static_cast<bool>(shown->handle->ob()); });
    const Ref<SceneObject> effect = As<SceneObject>(shown->handle->ob());
    for (const Ref<SceneObject>& stage : effect->children())
        stage->SetActive(stage->name() != "1");
    shown->handle->Del();
    const Ref again = Requester::Asking(burst);
    Until([&] { return static_cast<bool>(again->handle->ob()); });
    ASSERT_EQ(again->handle->ob(), effect);
    std::vector<bool> active;
    for (const Ref<SceneObject>& stage : effect->children())
        active.push_back(stage->activeSelf());
    EXPECT_EQ(active, (std::vector<bool>{true, true, false, false}));
    again->handle->Del();
}

TEST_F(PoolTest, AnEffectRecolouredByItsHolderComesBackInTheTemplatesColours) {
    const int spark = StrForCS::AddStr("Effect/Skill/Spark");
    const Ref first = Requester::Asking(spark);
    Until([&] { return static_cast<bool>(first->handle->ob()); });
    const Ref<SceneObject> effect = As<SceneObject>(first->handle->ob());
    // A team colour and a time, as a skill's script gives them.
    const Ref helper = DuckUtils::ParticleHelper::Create(effect->transform(), "1");
    helper->SetStartColor(Color::red());
    helper->SetStartLifeTime(9);
    const Ref block = New<MaterialPropertyBlock>();
    block->SetFloat("_Silder", 0.5f);
    DuckUtils::ParticleRenderHelper::Create(effect->transform(), "1")->SetPropertyBlock(block);
    first->handle->Del();

    const Ref again = Requester::Asking(spark);
    Until([&] { return static_cast<bool>(again->handle->ob()); });
    ASSERT_EQ(again->handle->ob(), effect);
    const Ref<ParticleSystem> system = effect->children().at(0)->GetComponent<ParticleSystem>();
    EXPECT_EQ(system->main->startColor, Color::green());
    EXPECT_EQ(system->main->startLifetime.constant, 3);
    ASSERT_TRUE(system->main->startLifetime.curve);
    EXPECT_EQ(system->main->startLifetime.Evaluate(1), 0);
    const Ref seen = New<MaterialPropertyBlock>();
    effect->children().at(0)->GetComponent<ParticleRenderer>()->GetPropertyBlock(seen);
    EXPECT_TRUE(seen->isEmpty());
    again->handle->Del();
}

TEST_F(PoolTest, APathAskedForAgainKeepsItsIdAndItsEntry) {
    // As the looks of the characters are asked for at the start of every battle.
    const std::vector<std::string> paths = {"Box", "Ball", "Paint"};
    std::vector<int> first;
    size_t texts = 0;
    for (int battle = 0; battle < 100; ++battle) {
        std::vector<int> ids;
        for (const std::string& path : paths)
            ids.push_back(DuckLoadMgr::PathId(path));
        if (battle == 0) {
            first = ids;
            texts = StrForCS::GetAllStr().size();
        }
        ASSERT_EQ(ids, first) << "battle " << battle;
        EXPECT_EQ(StrForCS::GetAllStr().size(), texts) << "battle " << battle;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(StrForCS::GetStr(first[i]), paths[i]);
        EXPECT_NE(first[i], 0);
    }
}

TEST_F(PoolTest, CallbacksMayGiveTheHandleBack) {
    // A failed entry that nobody claims any more is released by the next recycling tick of its shard, which may come
    // in the very frame that reports the failure. The holder's claim keeps the failure known for the second case.
    const Ref holder = Requester::Asking(missing);
    // Del inside Crash: no OK follows, and the handle can be taken again at once.
    const Ref quitter = Requester::Asking(missing);
    quitter->onCrash = [](Requester& self) { self.handle->Del(); };
    Until([&] { return !quitter->events.empty(); });
    EXPECT_THAT(quitter->events, ElementsAre("Crash()"));
    // Once its holder lets go of it too: a handle still held is not handed to another requester.
    const DuckResult* const given = quitter->handle.get();
    quitter->handle = nullptr;
    const Ref<DuckResult> reused = Pool().GenDuckResult(nullptr, nullptr);
    EXPECT_EQ(reused.get(), given);

    // The same for a failure that is known already, reported from inside the request.
    const Ref atOnce = New<Requester>();
    atOnce->handle = Pool().GenDuckResult(atOnce, atOnce);
    atOnce->onCrash = [](Requester& self) { self.handle->Del(); };
    atOnce->handle->ReadyToWork(missing);
    EXPECT_THAT(atOnce->events, ElementsAre("Crash()"));

    // Inside OK, a requester asks for something else, and a one-shot requester lets go of itself.
    const Ref mover = Requester::Asking(paint);
    mover->onOK = [this](Requester& self) {
        self.handle->Combine();
        if (self.events.size() == 1)
            self.handle->ReadyToWork(ball);
    };
    std::vector<Ref<EngineObject>> got;
    Ref<SmallDuck> once = Pool().SimpleLoad(nullptr, [&](const Ref<EngineObject>& ob) {
        got.push_back(ob);
        once->Del();
    });
    once->ReadyToWork(box);
    Until([&] { return mover->events.size() == 2 && !got.empty(); });
    EXPECT_EQ(As<SceneObject>(mover->handle->ob())->name(), "Ball(Clone)");
    EXPECT_EQ(As<SceneObject>(got.at(0))->name(), "Box(Clone)");
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(Entry(paint)->doneCount(), 0);
    mover->handle->Del();
    reused->Del();
    holder->handle->Del();
}

TEST_F(PoolTest, ARequesterThatFailsDoesNotStarveTheOthers) {
    const Ref first = Requester::Asking(paint);
    const Ref failing = Requester::Asking(paint);
    failing->onOK = [](Requester&) { throw Error("a script's mistake"); };
    const Ref last = Requester::Asking(paint);
    Until([&] { return !first->events.empty() && !failing->events.empty() && !last->events.empty(); });
    EXPECT_TRUE(first->handle->ob());
    EXPECT_TRUE(last->handle->ob());
    EXPECT_EQ(log.Count("a script's mistake"), 1);
    for (const Ref<Requester>& r : {first, failing, last})
        r->handle->Del();
    EXPECT_EQ(Entry(paint)->doneCount(), 0);
}

TEST_F(PoolTest, ARequesterWhoseCrashRaisesStillHearsTheEnd) {
    const Ref failing = Requester::Asking(missing);
    failing->onCrash = [](Requester&) { throw Error("a script's crash handler broke"); };
    const Ref other = Requester::Asking(missing);
    Until([&] { return failing->events.size() >= 2 && other->events.size() >= 2; });
    EXPECT_EQ(failing->events, (std::vector<std::string>{"Crash()", "OK"}));
    EXPECT_EQ(other->events, (std::vector<std::string>{"Crash()", "OK"}));
    EXPECT_EQ(log.Count("a script's crash handler broke"), 1);
    for (const Ref<Requester>& r : {failing, other})
        r->handle->Del();
}

TEST_F(PoolTest, ServesTheNearestInRangeFirst) {
    // A requester exactly at the load distance takes a parked copy but never makes one.
    const Ref warm = Requester::Asking(box);
    Until([&] { return bool(warm->handle->ob()); });
    warm->handle->Del();
    const Ref edge = Requester::Asking(box, 1, 60);
    const Ref beyond = Requester::Asking(box, 1, 61);
    Ticks(4);
    EXPECT_TRUE(edge->handle->ob());
    EXPECT_FALSE(beyond->handle->ob());
    EXPECT_EQ(Entry(box)->waitCount(), 1);

    // Equal priorities: the first to ask; closer ones before it win.
    const Ref early = Requester::Asking(box, 1, 10);
    const Ref late = Requester::Asking(box, 1, 10);
    const Ref near = Requester::Asking(box, 1, 5);
    Ticks(1);
    EXPECT_TRUE(near->handle->ob());
    EXPECT_FALSE(early->handle->ob());
    Ticks(1);
    EXPECT_TRUE(early->handle->ob());
    EXPECT_FALSE(late->handle->ob());

    // With minLoad the first in range wins whatever its distance.
    DuckDefine::minLoad = true;
    const Ref closest = Requester::Asking(box, 1, 1);
    Ticks(1);
    EXPECT_TRUE(late->handle->ob());
    EXPECT_FALSE(closest->handle->ob());
    DuckDefine::minLoad = false;

    for (const Ref<Requester>& r : {edge, beyond, early, late, near, closest})
        r->handle->Del();
}

TEST_F(PoolTest, ADistanceThatGivesAClaimBackLeavesTheOthersTheirTurn) {
    /// A script's distance, which may act before it answers.
    struct Scripted final : public Object, public ILen {
        float GetLen(const Ref<Transform>&) override {
            if (step)
                std::exchange(step, {})();
            return distance;
        }
        float distance = 0;
        std::function<void()> step;
    };
    const auto asking = [this](float distance) {
        const Ref<Requester> requester = New<Requester>();
        const Ref<Scripted> len = New<Scripted>();
        len->distance = distance;
        requester->handle = Pool().GenDuckResult(Ref<ILen>(len), requester);
        requester->onOK = [](Requester& self) { self.handle->Combine(); };
        requester->handle->ReadyToWork(box);
        return std::pair{requester, len};
    };

    // A new copy goes to the nearest of those still waiting, not to the one that took its place in the list.
    const auto [far, farLen] = asking(30);
    const auto [near, nearLen] = asking(1);
    const auto [middle, middleLen] = asking(20);
    middleLen->step = [&] { far->handle->Del(); };
    Until([&] { return near->handle->ob() || middle->handle->ob(); });
    EXPECT_TRUE(near->handle->ob());
    EXPECT_FALSE(middle->handle->ob());

    // A parked copy is not handed to one beyond the load distance when the one in range gives its claim back.
    middle->handle->Del();
    near->handle->Del();
    const auto [leaving, leavingLen] = asking(1);
    const auto [beyond, beyondLen] = asking(61);
    leavingLen->step = [&] { leaving->handle->Del(); };
    Ticks(4);
    EXPECT_FALSE(beyond->handle->ob());
    EXPECT_EQ(Entry(box)->cacheCount(), 1);
    beyond->handle->Del();
}

TEST_F(PoolTest, EffectsSwitchOffTheirLaterChildren) {
    const int burst = StrForCS::AddStr("Effect/Skill/Burst");
    const int odd = StrForCS::AddStr("Effect/Skill/Odd");
    const Ref a = Requester::Asking(burst);
    const Ref b = Requester::Asking(odd);
    Until([&] { return a->handle->ob() && b->handle->ob(); });
    std::vector<bool> active;
    for (const Ref<SceneObject>& child : As<SceneObject>(a->handle->ob())->children())
        active.push_back(child->activeSelf());
    EXPECT_THAT(active, ElementsAre(true, true, false, false));
    for (const Ref<SceneObject>& child : As<SceneObject>(b->handle->ob())->children())
        EXPECT_TRUE(child->activeSelf());
    EXPECT_TRUE(Entry(burst)->isEffect());
    EXPECT_FALSE(Entry(odd)->isEffect());
    a->handle->Del();
    b->handle->Del();
}

TEST_F(PoolTest, IdsThatNameNoResourceAreRefusedBeforeAnEntryIsMade) {
    const Ref<Requester> r = New<Requester>();
    r->handle = Pool().GenDuckResult(r, r);
    struct Case {
        int id;
        bool isPrepared;
        const char* message;
        int prepare = 2;
    };
    for (const Case& c : {Case{0, true, "id 0 stands for no resource"}, Case{0, false, "id 0 stands for no resource"},
                          Case{-3, true, "never negative: -3"}, Case{-3, false, "never negative: -3"},
                          Case{box, true, "cannot keep -1 copies", -1},
                          Case{box, true, "cannot keep -2147483648 copies", std::numeric_limits<int>::min()}}) {
        SCOPED_TRACE(Format("id {0}, {1}", c.id, c.isPrepared ? "prepared" : "asked for"));
        try {
            if (c.isPrepared)
                Pool().SetPrepare(c.id, 1, c.prepare);
            else
                Pool().ReadyToWork(c.id, r->handle);
            ADD_FAILURE() << "taken";
        } catch (const ArgumentError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(c.message));
        }
        EXPECT_TRUE(Pool().dicts()[0]->dict().empty()) << "no entry of the empty path, and no load of it";
        if (c.id > 0)
            EXPECT_FALSE(Entry(c.id));
        EXPECT_EQ(Pool().prepareCount(), 0);
    }
    r->handle->Del();
}

TEST_F(PoolTest, PreparationClosesOnceForEachEntry) {
    int closed = 0;
    Pool().SetPrepareOKFunc([&] { ++closed; });
    Pool().SetPrepare(box, 1, 2);
    Pool().SetPrepare(ball, 1, 1);
    Pool().SetPrepare(paint, 1, 3);
    EXPECT_EQ(Pool().prepareCount(), 3);
    Until([&] { return closed > 0; });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Entry(box)->cacheCount(), 2);
    EXPECT_EQ(Entry(ball)->cacheCount(), 1);
    EXPECT_EQ(Entry(paint)->prepareNum, 0) << "an asset cannot be prepared";
    EXPECT_EQ(Pool().prepareCount(), 0);

    // A prepared copy destroyed by someone else is made again without counting the entry twice.
    const Ref r = Requester::Asking(ball);
    Until([&] { return bool(r->handle->ob()); });
    DestroyImmediate(r->handle->ob());
    r->handle->Del();
    Pool().SetPrepare(ball, 1, 1);
    EXPECT_EQ(Pool().prepareCount(), 1);
    Until([&] { return closed == 2; });
    Pool().SetPrepare(ball, 1, 0);
    Ticks(2);
    EXPECT_EQ(Pool().prepareCount(), 0);

    // Lowering a target below what is held closes it at once.
    Pool().SetPrepare(box, 1, 5);
    Pool().SetPrepare(box, 1, 1);
    EXPECT_EQ(closed, 3);
}

// A released copy is parked while the pool holds fewer than the limit, counted over every entry; past it, only one
// that its own entry still needs for its preparation is kept.
TEST_F(PoolTest, ReleasedCopiesPastTheParkingLimitGoUnlessTheirPreparationNeedsThem) {
    // After each release in turn, what the entry holds parked, or -1 where the released copy was destroyed.
    const auto releaseAll = [](std::vector<Ref<Requester>>& requesters, int id) {
        std::vector<int> parked;
        for (const Ref<Requester>& r : requesters) {
            const Ref<SceneObject> copy = As<SceneObject>(r->handle->ob());
            r->handle->Del();
            parked.push_back(copy ? Entry(id)->cacheCount() : -1);
        }
        return parked;
    };
    const auto served = [](int id, int count) {
        std::vector<Ref<Requester>> requesters;
        for (int i = 0; i < count; ++i)
            requesters.push_back(Requester::Asking(id));
        Until([&] {
            return std::ranges::all_of(requesters, [](const Ref<Requester>& r) { return bool(r->handle->ob()); });
        });
        return requesters;
    };

    DuckDefine::cacheMaxLimit = 2;
    std::vector<Ref<Requester>> boxes = served(box, 4);
    EXPECT_EQ(releaseAll(boxes, box), (std::vector<int>{1, 2, -1, -1}));
    EXPECT_EQ(DuckDefine::cacheCount, 2);

    // With nothing to spare for the pool, the ball keeps what its target of 3 lacks beside its claims still served.
    DuckDefine::cacheMaxLimit = 0;
    Pool().SetPrepare(ball, 1, 3);
    Until([&] { return Entry(ball)->cacheCount() == 3; });
    std::vector<Ref<Requester>> balls = served(ball, 5);
    EXPECT_EQ(releaseAll(balls, ball), (std::vector<int>{-1, -1, 1, 2, 3}));
}

TEST_F(PoolTest, AScriptCannotLowerThePreparationCountBelowNothing) {
    int closed = 0;
    Pool().SetPrepareOKFunc([&] { ++closed; });
    // One lowering too many, before any preparation and while one is open.
    EXPECT_THROW(Pool().RemPrepare(nullptr), Error);
    EXPECT_EQ(Pool().prepareCount(), 0);
    Pool().SetPrepare(box, 1, 1);
    Pool().RemPrepare(nullptr);
    EXPECT_EQ(closed, 1) << "a script may close the count early";
    Until([&] { return Entry(box)->cacheCount() == 1; });
    EXPECT_EQ(Pool().prepareCount(), 0);
    EXPECT_EQ(closed, 1);

    // Later preparations still end in the callback.
    Pool().SetPrepare(ball, 1, 1);
    Until([&] { return closed == 2; });
    EXPECT_EQ(Pool().prepareCount(), 0);
}

TEST_F(PoolTest, ARequesterWhoseDistanceRaisesIsPassedOverAndTheOthersAreServed) {
    struct Raising final : public Object, public ILen {
        float GetLen(const Ref<Transform>&) override { throw Error("a script's distance broke"); }
    };
    const Ref<Requester> far = New<Requester>();
    far->handle = Pool().GenDuckResult(Ref<ILen>(New<Raising>()), far);
    far->handle->ReadyToWork(box);
    const Ref near = Requester::Asking(box);
    Until([&] { return bool(near->handle->ob()); });
    EXPECT_TRUE(far->events.empty()) << "a requester that cannot say how far it is waits";
    EXPECT_GE(log.Count("a script's distance broke"), 1);
    for (const Ref<Requester>& r : {far, near})
        r->handle->Del();
}

TEST_F(PoolTest, APreparationCallbackThatRaisesLeavesTheWaitingServed) {
    Pool().SetPrepareOKFunc([] { throw Error("a script's preparation callback broke"); });
    Pool().SetPrepare(paint, 1, 3);
    const Ref waiting = Requester::Asking(paint);
    Until([&] { return bool(waiting->handle->ob()); });
    EXPECT_EQ(Pool().prepareCount(), 0);
    EXPECT_EQ(log.Count("a script's preparation callback broke"), 1);
    waiting->handle->Del();
}

TEST_F(PoolTest, AResourceThatIsNotCachedIsGivenBackWhenTheLastClaimGoes) {
    // A second id of the same path holds the cached item, which must outlive the uncached entry's use of it.
    const Ref keeper = Requester::Asking(StrForCS::AddStr("Paint"));
    Until([&] { return bool(keeper->handle->ob()); });
    const Ref r = Requester::Asking(paint, DuckDefine::ResType_NoCache);
    const Ref box3 = Requester::Asking(box, DuckDefine::ResType_NoCache);
    Until([&] { return r->handle->ob() && box3->handle->ob(); });
    const Ref<EngineObject> instance = box3->handle->ob();

    r->handle->Del();
    box3->handle->Del();
    EXPECT_FALSE(Entry(paint)->done());
    EXPECT_TRUE(Entry(paint)->needLoad());
    EXPECT_FALSE(Entry(box)->done());
    EXPECT_FALSE(instance) << "instances of such a resource are destroyed";
    EXPECT_TRUE(keeper->handle->ob());
    // Looking the item up takes a reference, which goes back here: kept, it held the bundle for the tests after.
    const Ref<ResItem> item = ResManager::Instance()->GetRes("Paint");
    EXPECT_EQ(item->res(), keeper->handle->ob());
    item->ReleaseRef();
    keeper->handle->Del();
}

TEST_F(PoolTest, AFrameOfTimeThatRunsBackIsRefusedAndRecyclingGoesOn) {
    for (const float delta : {-1e30f, -std::numeric_limits<float>::infinity(), std::nanf("")}) {
        SCOPED_TRACE(delta);
        std::vector<Ref<Requester>> requesters;
        for (int i = 0; i < 4; ++i)
            requesters.push_back(Requester::Asking(box));
        Until([&] { return bool(requesters.back()->handle->ob()); });
        for (const Ref<Requester>& r : requesters)
            r->handle->Del();
        ASSERT_EQ(Entry(box)->cacheCount(), 4);

        const int shard = Pool().nowLoop();
        for (int frame = 0; frame < DuckDefine::loopCount; ++frame)
            EXPECT_THROW(Pool().Update(delta), ArgumentError);
        EXPECT_EQ(Pool().nowLoop(), shard);
        // Each shard's period of a second runs out every 500 of these frames.
        for (int frame = 0; frame < 4000; ++frame) {
            StepFrames(1, 0.01f);
            Pool().Update(0.01f);
        }
        EXPECT_EQ(Entry(box)->cacheCount(), 0) << "the parked copies that nobody needs are destroyed";
    }
}

TEST_F(PoolTest, ShardsTakeTurnsAndSpareObjectsComeBack) {
    std::vector<int> served;
    for (int i = 0; i < 6; ++i) {
        Pool().Update(0.01f);
        served.push_back(Pool().nowLoop());
    }
    EXPECT_THAT(served, ElementsAre(0, 1, 2, 3, 4, 0));

    std::vector<Ref<SceneObject>> taken;
    for (int i = 0; i < 21; ++i)
        taken.push_back(Pool().GetEmptyGo());
    EXPECT_EQ(Pool().emptyCount(), 0);
    EXPECT_EQ(taken.back()->transform()->parent(), nullptr) << "made anew once the spares are out";
    Pool().Update(0.01f);
    EXPECT_EQ(Pool().emptyCount(), 1);

    SceneObject::Create("Leftover")->transform()->SetParent(taken[0]->transform());
    Pool().RecycleEmptyGo(taken[0]);
    EXPECT_FALSE(taken[0]);
    EXPECT_EQ(log.Count("Leftover"), 1);
    Pool().RecycleEmptyGo(taken[1]);
    EXPECT_EQ(Pool().emptyCount(), 2);
    // Given back twice, it would become the root of two views.
    Pool().RecycleEmptyGo(taken[1]);
    EXPECT_EQ(Pool().emptyCount(), 2);
}

TEST_F(PoolTest, ACopyOrSpareDestroyedWhileParkedIsNeverHandedOut) {
    const Ref first = Requester::Asking(box);
    Until([&] { return bool(first->handle->ob()); });
    const Ref<EngineObject> parked = first->handle->ob();
    first->handle->Del();
    ASSERT_EQ(Entry(box)->cacheCount(), 1);
    DestroyImmediate(parked);
    const Ref next = Requester::Asking(box);
    Until([&] { return !next->events.empty(); });
    EXPECT_TRUE(next->handle->ob()) << "a new copy, not the destroyed one";
    EXPECT_EQ(DuckDefine::cacheCount, 0);
    next->handle->Del();

    DestroyImmediate(Pool().cachePool()->GetChild(0)->sceneObject());
    EXPECT_TRUE(Pool().GetEmptyGo());
    EXPECT_EQ(Pool().emptyCount(), DuckDefine::emptyCount - 2);
    DestroyImmediate(Pool().cachePool()->sceneObject());
    for (int i = 0; i < DuckDefine::emptyCount; ++i)
        ASSERT_TRUE(Pool().GetEmptyGo()) << i;
}

TEST_F(PoolTest, ASpareGivenBackIsHandedOutAsAFreshOne) {
    const Ref<SceneObject> fresh = Pool().GetEmptyGo();
    std::vector<Ref<SceneObject>> others;
    const Ref<SceneObject> used = Pool().GetEmptyGo();
    // As an actor leaves its root or its collider's object.
    used->setName("1042");
    used->tag = "Player";
    used->setLayer(9);
    used->transform()->SetParent(nullptr, false);
    used->transform()->setLocalPosition({3, 4, 5});
    used->transform()->setLocalRotation(Quaternion::Euler({0, 90, 0}));
    used->transform()->setLocalScale({2, 2, 2});
    used->SetActive(false);
    Pool().RecycleEmptyGo(used);
    while (others.size() < size_t(DuckDefine::emptyCount) && (others.empty() || others.back() != used))
        others.push_back(Pool().GetEmptyGo());
    ASSERT_EQ(others.back(), used);
    EXPECT_EQ(used->name(), fresh->name());
    EXPECT_EQ(used->tag, fresh->tag);
    EXPECT_EQ(used->layer(), fresh->layer());
    EXPECT_EQ(used->activeSelf(), fresh->activeSelf());
    EXPECT_EQ(used->transform()->parent(), fresh->transform()->parent());
    EXPECT_EQ(used->transform()->localPosition(), fresh->transform()->localPosition());
    EXPECT_EQ(used->transform()->localRotation(), fresh->transform()->localRotation());
    EXPECT_EQ(used->transform()->localScale(), fresh->transform()->localScale());
}

TEST_F(PoolTest, TheCacheRootAndWhatHoldsItAreNoEmptyObjectsToGiveBack) {
    // As the persistent root holds it in the game.
    const Ref<SceneObject> holder = SceneObject::Create("keepme");
    Pool().cachePool()->SetParent(holder->transform());
    for (const Ref<SceneObject>& given : {Pool().cachePool()->sceneObject(), holder}) {
        SCOPED_TRACE(given->name());
        const Ref first = Requester::Asking(box);
        Until([&] { return bool(first->handle->ob()); });
        first->handle->Del();
        EXPECT_THROW(Pool().RecycleEmptyGo(given), ArgumentError);
        ASSERT_TRUE(Pool().cachePool());
        EXPECT_EQ(Entry(box)->cacheCount(), 1);
        const Ref next = Requester::Asking(box);
        Until([&] { return !next->events.empty(); });
        EXPECT_TRUE(next->handle->ob());
        EXPECT_EQ(Pool().GetEmptyGo()->transform()->parent(), Pool().cachePool());
        next->handle->Del();
    }
    Pool().cachePool()->SetParent(nullptr);
    DestroyImmediate(holder);
}

TEST_F(PoolTest, RecordsAndHandlesGoBackOnlyOnceAndOnlyWhenFree) {
    struct Case {
        const char* name;
        std::function<Ref<Object>()> take;
        std::function<void(const Ref<Object>&)> giveBack;
        std::function<void(const Ref<Object>&)> release = [](const Ref<Object>&) {};
        bool inUse = false;
    };
    const std::vector<Case> cases = {
        {"claim record", [] { return Ref<Object>(Pool().GetDuckItem()); },
         [](const Ref<Object>& o) { Pool().RecycleDuckItem(As<DuckItem>(o)); }},
        {"requester handle", [] { return Ref<Object>(Pool().GenDuckResult(nullptr, nullptr)); },
         [](const Ref<Object>& o) { Pool().RecycleDuckResult(As<DuckResult>(o)); },
         [](const Ref<Object>& o) { As<DuckResult>(o)->Del(); }, true},
        {"one-shot handle", [] { return Ref<Object>(Pool().SimpleLoad(nullptr, nullptr)); },
         [](const Ref<Object>& o) { Pool().RecycleSmallDuck(As<SmallDuck>(o)); },
         [](const Ref<Object>& o) { As<SmallDuck>(o)->Del(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Object> taken = c.take();
        if (c.inUse) {
            // Handed out again, it would serve its live requester and the next taker at once.
            EXPECT_THROW(c.giveBack(taken), ArgumentError);
            c.release(taken);
        } else {
            c.giveBack(taken);
        }
        c.giveBack(taken);
        // Nothing given back must not be handed out as a record.
        c.giveBack(nullptr);
        // Let go of here as well: a handle that someone still holds is not handed out again.
        const Object* const given = taken.get();
        taken = nullptr;
        const Ref<Object> first = c.take();
        const Ref<Object> second = c.take();
        EXPECT_EQ(first.get(), given);
        ASSERT_TRUE(second);
        EXPECT_NE(second, first);
        c.release(first);
        c.release(second);
    }
}

TEST_F(PoolTest, HandlesUsedOutOfTurnSayWhatWasWrong) {
    const Ref<DuckResult> idle = Pool().GenDuckResult(nullptr, nullptr);
    const Ref<SmallDuck> gone = Pool().SimpleLoad(nullptr, nullptr);
    gone->Del();
    // Kept by a script past its Del: its claim would be served before a live requester's, and held by nobody.
    const Ref live = Requester::Asking(box, 1, 30);
    const Ref<DuckResult> given = Pool().GenDuckResult(nullptr, nullptr);
    given->Del();
    const struct {
        const char* call;
        std::function<void()> run;
        const char* says;
    } cases[] = {
        {"duckMat before a swap", [&] { idle->duckMat(); }, "has no duckMat: read it after a swap"},
        {"using_path before a swap", [&] { idle->using_path(); }, "has no using_path: read it after a swap"},
        {"a one-shot asked after Del", [&] { gone->ReadyToWork(box); }, "was given back with Del"},
        {"a handle asked after Del", [&] { given->ReadyToWork(box); }, "was given back with Del"},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.call << " did not fail";
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(c.says)) << c.call;
        }
    }
    Until([&] { return live->events.size() == 1; });
    EXPECT_EQ(Entry(box)->doneCount(), 1);
    EXPECT_EQ(Entry(box)->waitCount(), 0);
    live->handle->Del();
    idle->Del();
}

TEST_F(PoolTest, TeardownReportsClaimsAndLeavesHandlesUsable) {
    const Ref r = Requester::Asking(box);
    const Ref waiting = Requester::Asking(ball, 1, 100);
    // Let go of with a claim, which alone holds it, and so its callback and what that holds.
    std::weak_ptr<int> left;
    {
        const auto token = std::make_shared<int>();
        left = token;
        Pool().SimpleLoad(nullptr, [token](const Ref<EngineObject>&) {})->ReadyToWork(ball);
    }
    Until([&] { return bool(r->handle->ob()); });
    Pool().SetPrepare(paint, 1, 1);
    EXPECT_FALSE(left.expired());
    Pool().Destroy();
    EXPECT_TRUE(left.expired()) << "the teardown dropped the claim, and so the requester";
    EXPECT_EQ(log.Count("path:Box wait:0 done:1"), 1);
    EXPECT_EQ(DuckDefine::cacheCount, 0);
    EXPECT_EQ(DuckDefine::loadCount, 0);
    EXPECT_FALSE(r->handle->ob()) << "destroyed with the cache root";
    r->handle->Del();
    waiting->handle->Dispose();
    waiting->handle->Del();
    const Ref<DuckResult> late = Pool().GenDuckResult(nullptr, nullptr);
    EXPECT_THROW(late->ReadyToWork(box), Error);
    late->Del();
}

TEST_F(PoolTest, MaterialPoolRecyclesCopiesPerShader) {
    const Ref<Shader> flashShader = NamedShader(DuckDefine::FlashShaderName);
    const Ref<Shader> other = NamedShader("Other");
    ShaderUtils::SetShaderFind([&](const std::string& name) { return name == "Other" ? other : nullptr; });
    const Ref<Material> base = New<Material>(flashShader);
    base->SetFloat(DuckDefine::FlashName, 0.5f);
    const Ref mat = New<DuckMat>(base);

    EXPECT_EQ(mat->GetFlash()->GetFloat(DuckDefine::FlashName), 2.0f);
    EXPECT_NE(mat->GetFlash(), base);
    const Ref<Material> a = mat->GetBaseMaterial(false);
    const Ref<Material> b = mat->GetBaseMaterial(false);
    EXPECT_NE(a, b);
    mat->RestoreMaterial(a);
    EXPECT_EQ(mat->GetBaseMaterial(false), a);
    mat->RestoreMaterial(base);
    mat->RestoreMaterial(mat->GetFlash());
    EXPECT_EQ(mat->matList()[0]->freeCount(), 0);
    // Given back twice, a copy would go to two users.
    mat->RestoreMaterial(b);
    mat->RestoreMaterial(b);
    EXPECT_EQ(mat->matList()[0]->freeCount(), 1);
    EXPECT_EQ(mat->GetBaseMaterial(false), b);

    EXPECT_EQ(mat->GetShaderMaterial("Missing"), base);
    const Ref<Material> moved = mat->GetShaderMaterial("Other");
    EXPECT_EQ(moved->shader, other);
    EXPECT_EQ(mat->GetShaderMaterial("Other"), moved);
    EXPECT_EQ(mat->matList().size(), 2u);
    EXPECT_EQ(mat->matList()[1]->GetFlash(), moved) << "no flash form for another shader";

    std::vector<Ref<Material>> copies;
    for (int i = 0; i < 7; ++i)
        copies.push_back(mat->GetBaseMaterial(false));
    for (const Ref<Material>& copy : copies)
        mat->RestoreMaterial(copy);
    EXPECT_EQ(mat->matList()[0]->freeCount(), 6);
    EXPECT_FALSE(copies.back()) << "the seventh is destroyed";

    // A copy comes back with what its user changed on it; the next user gets the base's values, keywords and queue.
    const Ref<Material> dirty = mat->GetShaderMaterial("Other", false);
    dirty->SetFloat("_Alpha", 0);
    dirty->SetFloat(DuckDefine::FlashName, 9);
    dirty->EnableKeyword("_BURN_ON");
    dirty->setRenderQueue(3000);
    mat->RestoreMaterial(dirty);
    const Ref<Material> reused = mat->GetShaderMaterial("Other", false);
    EXPECT_EQ(reused, dirty);
    EXPECT_EQ(reused->shader, other);
    EXPECT_FALSE(reused->values().Find(Shader::PropertyToID("_Alpha"))) << "left as the base has it";
    EXPECT_EQ(reused->GetFloat(DuckDefine::FlashName), 0.5f);
    EXPECT_FALSE(reused->IsKeywordEnabled("_BURN_ON"));
    EXPECT_EQ(reused->renderQueue(), moved->renderQueue());
    mat->RestoreMaterial(reused);

    mat->Dispose();
    EXPECT_TRUE(base) << "the loaded asset stays with the resource manager";
    EXPECT_FALSE(moved);
    EXPECT_FALSE(copies.front());
    for (const std::function<void()>& late :
         std::initializer_list<std::function<void()>>{[&] { mat->GetBaseMaterial(false); }, [&] { mat->GetFlash(); },
                                                      [&] { mat->GetShaderMaterial("Other"); }}) {
        try {
            late();
            ADD_FAILURE() << "served after its disposal";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "The material pool was disposed with its resource");
        }
    }
}

// The game's shader look-up stands another shader in for a name it lacks. Asked for again, that name is served from
// the variant made the first time, or from the base when the stand-in is the base's own shader: a model part that
// changes its shader at every turn made a new material each time, and two users of the shared form got two.
TEST_F(PoolTest, AShaderLookedUpUnderAnotherNameMakesOneVariant) {
    const Ref<Shader> own = NamedShader("Own");
    const Ref<Shader> standIn = NamedShader("StandIn");
    struct Case {
        std::string_view name;
        Ref<Shader> found;
        size_t variants;
    };
    const Case cases[] = {{"a stand-in of its own", standIn, 2}, {"the base's own shader", own, 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ShaderUtils::SetShaderFind([&](const std::string&) { return test.found; });
        const Ref<Material> base = New<Material>(own);
        const Ref mat = New<DuckMat>(base);
        const Ref<Material> shared = mat->GetShaderMaterial("Missing");
        EXPECT_EQ(shared->shader, test.found);
        for (int round = 0; round < 20; ++round) {
            EXPECT_EQ(mat->GetShaderMaterial("Missing"), shared) << "round " << round;
            const Ref<Material> copy = mat->GetShaderMaterial("Missing", false);
            EXPECT_EQ(copy->shader, test.found);
            mat->RestoreMaterial(copy);
        }
        EXPECT_EQ(mat->matList().size(), test.variants);
        EXPECT_EQ(mat->matList().back()->freeCount(), 1) << "the one copy comes back each round";
        mat->Dispose();
    }
}

} // namespace
} // namespace Vesk::Testing

namespace Vesk::Testing {
namespace {

TEST_F(PoolTest, AOneShotWhoseAnchorWentBackToThePoolIsServedAsOneWithoutIt) {
    const Ref<GameCameraManager> rig =
        SceneObject::Create("Main")->AddComponent<Camera>()->sceneObject()->AddComponent<GameCameraManager>();
    rig->AwakeProc();
    const Ref<SceneObject> far = SceneObject::Create("Far");
    far->transform()->setPosition({100, 0, 0});
    // Given back, an object waits far below the map, and a requester measured from it was never served.
    const Ref<SceneObject> parked = Pool().GetEmptyGo();
    Pool().RecycleEmptyGo(parked);
    int heardFar = 0, heardParked = 0;
    const Ref<SmallDuck> fromFar = Pool().SimpleLoad(far->transform(), [&](const Ref<EngineObject>&) { ++heardFar; });
    const Ref<SmallDuck> fromParked =
        Pool().SimpleLoad(parked->transform(), [&](const Ref<EngineObject>&) { ++heardParked; });
    fromFar->ReadyToWork(box);
    fromParked->ReadyToWork(box);
    // The bundle is read by a worker, which a loaded machine may keep for any number of frames.
    Until([&] { return heardParked > 0; });
    Ticks(30);
    EXPECT_EQ(heardParked, 1);
    EXPECT_EQ(heardFar, 0) << "beyond the load distance";
    fromFar->Del();
    fromParked->Del();
    DestroyImmediate(rig->sceneObject());
}

TEST_F(PoolTest, ALoadStartedAtOnceIsNotQueuedAgainByTheNextRequest) {
    // Released, the entry is idle again; a load started from outside the queue must count as the one a request needs.
    const Ref first = Requester::Asking(box, DuckDefine::ResType_NoCache);
    Until([&] { return bool(first->handle->ob()); });
    first->handle->Del();
    const Ref<DuckRes> entry = Entry(box);
    ASSERT_TRUE(entry->needLoad());

    entry->ExcuteLoad();
    EXPECT_EQ(DuckDefine::loadCount, 1);
    const Ref r = Requester::Asking(box, DuckDefine::ResType_NoCache);
    Until([&] { return bool(r->handle->ob()); });
    Ticks(2);
    EXPECT_EQ(DuckDefine::loadCount, 0) << "a second load was queued and its end never counted";
    EXPECT_FALSE(entry->isLoad());
    const auto& done = Pool().dicts().at(size_t(DuckLoadMgr::GetKey(box)))->doneList();
    EXPECT_EQ(std::count(done.begin(), done.end(), entry), 1);
    r->handle->Del();
}

} // namespace
} // namespace Vesk::Testing
