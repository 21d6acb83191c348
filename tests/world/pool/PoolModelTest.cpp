/*
 * Compares the pool with a simple model of what each requester is owed. Each watched requester
 * notes its open request and reports any call that does not fit, and after each swap it checks
 * what its slot shows. Complaints from requesters, one-shot loads and the frame loop all go into
 * one list of texts, which has to stay empty. The loop stops at the first complaint, and a final
 * phase waits for the answers that are still due.
 */
#include "platform/assets/ObjectTemplate.h"
#include "platform/graphics/Material.h"
#include "world/pool/PoolFixture.h"

#include <random>
#include <set>

namespace Vesk::Testing {
namespace {

/// Whether the object waits among the spare copies of some entry.
bool IsSpare(const Ref<SceneObject>& go) {
    // Looks through the entries of all shards, so a copy parked under the wrong entry is found
    // too.
    for (const Ref<DuckLoadDict>& dict : DuckLoadMgr::Instance()->dicts())
        for (const auto& [id, res] : dict->dict())
            if (std::ranges::count(res->cacheList(), go))
                return true;
    return false;
}

/// A requester whose calls are checked against what its own requests say it is owed.
class Watched final : public Object, public ILen, public ILoad {
public:
    float GetLen(const Ref<Transform>&) override { return distance; }
    void OK() override {
        if (!owed)
            faults.push_back(Format("{0}: OK for no open request (id {1})", name, index));
        // A failing id must be told a crash before its OK, and any other id must not. Comparing
        // the two flags covers both mistakes.
        if (crashOwed != crashed)
            faults.push_back(Format("{0}: id {1} told OK {2} a crash", name, index, crashed ? "after" : "without"));
        // The request is closed before Combine and before the hook. The hook may call Ask, and
        // clearing the flag after that would wipe out the new request.
        owed = false;
        crashed = false;
        handle->Combine();
        // The swap has just happened, so from here on the slot is judged by the id asked last.
        shown = index;
        Check();
        if (onOK)
            onOK(*this);
    }
    void Crash(const std::string&) override {
        if (!owed || crashed)
            faults.push_back(Format("{0}: crash for no open request (id {1})", name, index));
        // `owed` stays set, because the OK that ends the request is still to come. A second crash
        // before it is a fault.
        crashed = true;
        if (onCrash)
            onCrash(*this);
    }
    void Ask(int id) {
        // The id in use, asked again, is answered at once, as it stands.
        crashOwed = isFailing(id) && !(id == index && !owed);
        // The expectation for a crash is worked out from the old index and flag, so it has to come
        // before these lines. If the missing id has been answered and is asked again, no crash is
        // due. If it is asked again while still open, one is.
        index = id;
        owed = true;
        crashed = false;
        // Comes last, since the answer may arrive inside this call and is checked against the
        // fields set above.
        handle->ReadyToWork(id);
    }
    /// What the slot shows after the last swap.
    void Check() {
        // Judges by `shown` and not by `index`: while a new request is open, the slot goes on
        // showing what the last swap put there.
        const Ref<EngineObject> ob = handle->ob();
        const std::string what = Format("{0}: after the swap to {1}", name, shown);
        if (shown == 0 || isFailing(shown)) {
            if (ob)
                faults.push_back(what + " it shows something");
        } else if (isTemplate(shown)) {
            const Ref<SceneObject> go = As<SceneObject>(ob);
            if (!go)
                faults.push_back(what + " it shows no live instance");
            else if (IsSpare(go))
                faults.push_back(what + " its instance is a spare copy as well");
            else if (!As<ObjectTemplate>(handle->res_ob()))
                faults.push_back(what + " its resource is no template");
        } else if (!As<Material>(ob)) {
            faults.push_back(what + " it shows no material");
        }
    }

    std::string name;
    float distance = 0;
    // The id asked last, whether or not it has been answered.
    int index = 0;
    // The id at the last swap, with 0 for an empty slot. It lags behind `index` while a request is
    // open.
    int shown = 0;
    bool owed = false;
    bool crashed = false;
    // Whether the open request has to be told a crash before its OK.
    bool crashOwed = false;
    std::function<bool(int)> isFailing;
    std::function<bool(int)> isTemplate;
    std::function<void(Watched&)> onOK;
    std::function<void(Watched&)> onCrash;
    /// Set by a callback that gave the handle back.
    bool gone = false;
    // Shared with the whole test, so the list has to outlive each requester that refers to it.
    std::vector<std::string>& faults;
    Ref<DuckResult> handle;

    explicit Watched(std::vector<std::string>& faults) : faults(faults) {}
};

// Requesters ask, ask again, give back and drop their handles at random, also from inside their callbacks, while
// the pool keeps copies ready and trims them. Each request is answered once, a failure with a crash first, and no two
// slots ever show the same instance.
TEST_F(PoolTest, EveryRequestIsAnsweredOnceWithAnObjectOfItsOwn) {
    DuckDefine::unLoadTime = 0.002f;
    // A low limit on spare copies makes trimming happen often during the run.
    DuckDefine::cacheMaxLimit = 3;
    const int uncached = StrForCS::AddStr("Ball");
    const std::vector<int> ids{box, ball, paint, missing, uncached, 0};
    const auto isFailing = [this](int id) { return id == missing; };
    const auto isTemplate = [&](int id) { return id == box || id == ball || id == uncached; };
    std::mt19937 random(20261231);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };

    std::vector<std::string> faults;
    std::vector<Ref<Watched>> requesters;
    int made = 0;
    const auto make = [&] {
        const Ref r = New<Watched>(faults);
        r->name = "r" + std::to_string(made++);
        // One in four starts at 70, and the others at 0 to 59. The final wait treats 60 as the
        // edge of the range, so some requests stay open until their requester moves.
        r->distance = float(pick(4) == 0 ? 70 : pick(60));
        // Both must be set before Ask, which calls isFailing at once. Calling an empty
        // std::function throws.
        r->isFailing = isFailing;
        r->isTemplate = isTemplate;
        const int id = ids[size_t(pick(5))];
        r->handle = Pool().GenDuckResult(r, r, id == uncached ? DuckDefine::ResType_NoCache : 1);
        switch (pick(5)) {
        case 0:
            r->onOK = [&](Watched& self) {
                if (pick(3) == 0)
                    self.Ask(ids[size_t(pick(6))]);
            };
            break;
        case 1:
            r->onOK = [&](Watched& self) {
                if (pick(2) == 0) {
                    self.handle->Dispose();
                    // Dispose empties the slot but keeps the handle in use, so the model goes back
                    // to 0 and expects to see nothing.
                    self.shown = self.index = 0;
                }
            };
            break;
        case 2:
            // Gives the handle back from inside its answer; the test drops it after the frame.
            r->onOK = [&](Watched& self) {
                if (pick(3) == 0) {
                    self.handle->Del();
                    self.gone = true;
                }
            };
            break;
        case 3:
            // Moves the requester between the crash and the OK of the same request, possibly out
            // of range.
            r->onCrash = [&](Watched& self) { self.distance = float(pick(80)); };
            break;
        default:
            break;
        }
        requesters.push_back(r);
        // Comes after the hooks and the handle are set, because the answer may already arrive
        // during this call.
        r->Ask(id);
    };

    // One-shot requesters: a success is told once with its object, a failure twice with nothing.
    struct Small {
        Ref<SmallDuck> duck;
        int index = 0;
        // Calls still to come: two for a failing id, one for any other, and one for id 0.
        int owed = 0;
        std::string name;
    };
    std::vector<std::shared_ptr<Small>> smalls;
    const auto askSmall = [&](Small& small, int id) {
        // Asking for the same id again with nothing pending is answered once, even if the id
        // fails.
        const bool repeat = id == small.index && small.owed == 0;
        // The count is replaced, not added to, since a new request supersedes the open one. If Box
        // is pending with 1 and the missing id is asked, 2 calls are due and not 3.
        small.owed = id != 0 && isFailing(id) && !repeat ? 2 : 1;
        small.index = id;
        small.duck->ReadyToWork(id);
    };
    const auto makeSmall = [&] {
        const auto small = std::make_shared<Small>();
        small->name = "s" + std::to_string(made++);
        // The callback holds only a weak pointer. Small owns the duck that keeps this callback, so
        // a shared one would form a ring that is never freed. A call after the Small is gone
        // returns quietly.
        small->duck = Pool().SimpleLoad(nullptr, [&faults, &isFailing, &isTemplate, &askSmall, &pick,
                                                  weak = std::weak_ptr(small), &ids](const Ref<EngineObject>& ob) {
            const auto small = weak.lock();
            if (!small)
                return;
            // The old value is tested and then lowered: the last call due sees 1 and leaves 0, and
            // one more sees 0 and is reported.
            if (small->owed-- <= 0)
                faults.push_back(small->name + ": told more often than it asked");
            const int id = small->index;
            // For id 0 and for failing ids an object is wrong, and for all other ids its absence
            // is.
            if (id == 0 || isFailing(id) ? bool(ob) : !ob)
                faults.push_back(Format("{0}: told {1} for id {2}", small->name, ob ? "something" : "nothing", id));
            if (ob && isTemplate(id) && IsSpare(As<SceneObject>(ob)))
                faults.push_back(small->name + ": told a spare copy");
            // Some ask again from inside the callback, but not before the current request has had
            // all its calls.
            if (small->owed == 0 && pick(4) == 0)
                askSmall(*small, ids[size_t(pick(6))]);
        });
        smalls.push_back(small);
        askSmall(*small, ids[size_t(pick(5))]);
    };

    for (int frame = 0; frame < 800 && faults.empty(); ++frame) {
        for (int op = pick(4); op > 0; --op) {
            std::erase_if(requesters, [](const Ref<Watched>& r) { return r->gone; });
            // Choices 0 to 10 act on requesters and on the pool as a whole, 11 to 13 on one-shot
            // loads. The tests for empty lists turn a choice that has nothing to act on into
            // making a new one.
            const int choice = pick(14);
            if (choice < 3 || requesters.empty()) {
                make();
            } else if (choice < 6) {
                requesters[size_t(pick(int(requesters.size())))]->Ask(ids[size_t(pick(6))]);
            } else if (choice < 7) {
                const Ref<Watched> r = requesters[size_t(pick(int(requesters.size())))];
                r->handle->Dispose();
                // Dispose withdraws an open request, so an answer that arrives afterwards counts
                // as a fault.
                r->owed = false;
                r->shown = r->index = 0;
            } else if (choice < 8) {
                const size_t at = size_t(pick(int(requesters.size())));
                requesters[at]->handle->Del();
                requesters.erase(requesters.begin() + std::ptrdiff_t(at));
            } else if (choice < 9) {
                Pool().SetPrepare(ids[size_t(pick(2))], 1, pick(3));
            } else if (choice < 10) {
                Pool().ClearCache();
            } else if (choice < 11) {
                requesters[size_t(pick(int(requesters.size())))]->distance = float(pick(80));
            } else if (choice < 12 || smalls.empty()) {
                makeSmall();
            } else if (choice < 13) {
                askSmall(*smalls[size_t(pick(int(smalls.size())))], ids[size_t(pick(6))]);
            } else {
                const size_t at = size_t(pick(int(smalls.size())));
                smalls[at]->duck->Del();
                smalls.erase(smalls.begin() + std::ptrdiff_t(at));
            }
        }
        StepFrames(1, 0.001f);
        Pool().Update(0.001f);
        // Those that gave back their handle during the update are removed before the checks, which
        // read the handles.
        std::erase_if(requesters, [](const Ref<Watched>& r) { return r->gone; });
        std::set<EngineObject*> shown;
        for (const Ref<Watched>& r : requesters) {
            // Repeated in each frame and not just at the swap, so an instance that is parked later
            // while its slot still shows it is caught.
            r->Check();
            // Inserting a pointer that is already in the set fails, which means that two slots
            // share an instance. Ids that are no templates are left out of this comparison.
            if (isTemplate(r->shown) && r->handle->ob() && !shown.insert(r->handle->ob().get()).second)
                faults.push_back(Format("{0} shows an instance that another slot shows", r->name));
        }
    }
    EXPECT_EQ(faults, std::vector<std::string>{});

    // Those in range hear the end of their last request.
    Until([&] {
        // Requesters at 60 or more may wait without end, so they are not waited for. One-shot
        // loads have no position and must all be answered.
        return std::ranges::none_of(requesters, [](const Ref<Watched>& r) { return r->owed && r->distance < 60; }) &&
               std::ranges::none_of(smalls, [](const auto& small) { return small->owed > 0; });
    });
    for (const auto& small : smalls)
        small->duck->Del();
    // Checked a second time, because the calls made during the final wait can add complaints too.
    EXPECT_EQ(faults, std::vector<std::string>{});
    for (const Ref<Watched>& r : requesters)
        r->handle->Del();
}

} // namespace
} // namespace Vesk::Testing
