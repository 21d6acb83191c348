/*
 * Supplies the common ground of the pool tests: a scripted requester and a fixture with a small
 * set of resources and a fresh set of ids. A test asks through Requester::Asking, ticks the pool
 * with one of the frame helpers, and then reads the recorded events or the handle. The pool does
 * nothing between updates, so a test has to use these helpers or call the update itself.
 */
#pragma once

#include "core/game/StrForCS.h"
#include "platform/device/Time.h"
#include "platform/scene/ManualFrames.h"
#include "support/LogCapture.h"
#include "support/ResourceManager.h"
#include "world/pool/DuckLoadMgr.h"

#include <gmock/gmock.h>

namespace Vesk::Testing {

/// A requester that records what it is told, and lets a test act inside its callbacks.
class Requester final : public Object, public ILen, public ILoad {
public:
    // Ignores the transform and returns the field, so a test can move a requester nearer or
    // farther by assigning a number.
    float GetLen(const Ref<Transform>&) override { return distance; }
    void OK() override {
        // The event is recorded before the hook runs, so it is kept in the right order even when
        // the hook causes further calls.
        events.push_back("OK");
        if (onOK)
            onOK(*this);
    }
    void Crash(const std::string& log) override {
        events.push_back("Crash(" + log + ")");
        if (onCrash)
            onCrash(*this);
    }

    /// Takes a handle and asks for `id`, swapping in whatever arrives.
    static Ref<Requester> Asking(int id, int resType = 1, float distance = 0) {
        const Ref requester = New<Requester>();
        requester->distance = distance;
        requester->handle = DuckLoadMgr::Instance()->GenDuckResult(requester, requester, resType);
        // Set before the request is made, because an answer that comes within ReadyToWork would
        // otherwise find no handler. A test that assigns its own onOK afterwards replaces this one
        // and must call Combine itself.
        requester->onOK = [](Requester& self) { self.handle->Combine(); };
        requester->handle->ReadyToWork(id);
        return requester;
    }

    float distance = 0;
    /// Set by a callback that gave the handle back.
    bool gone = false;
    // Holds "OK" or "Crash(...)" with the log text inside, in the order of the calls.
    std::vector<std::string> events;
    std::function<void(Requester&)> onOK;
    std::function<void(Requester&)> onCrash;
    Ref<DuckResult> handle;
};

class PoolTest : public testing::Test {
protected:
    PoolTest() {
        // The resources must be in place before the pool starts. Odd has the children 1, 3 and 4
        // but no 2, in contrast to Burst, which has all four.
        StartResourceManager({
            {"Box.ab/Box.template", R"({"children": [{"name": "body"}]})"},
            {"Ball.ab/Ball.template", "{}"},
            {"Effect/Skill/Burst.ab/Burst.template",
             R"({"children": [{"name": "1"}, {"name": "2"}, {"name": "3"}, {"name": "4"}]})"},
            {"Effect/Skill/Odd.ab/Odd.template", R"({"children": [{"name": "1"}, {"name": "3"}, {"name": "4"}]})"},
            {"Paint.ab/Paint.asset", R"({"$type": "Material"})"},
            {"Effect/Skill/Spark.ab/Spark.template", R"({"children": [{"name": "1", "components": [
                {"$type": "ParticleSystem", "main": {"startColor": "#00ff00",
                    "startLifetime": {"constant": 3, "curve": {"keys": [[0, 1], [1, 0]]}}}},
                {"$type": "ParticleRenderer"}]}]})"},
        });
        DuckLoadMgr::Init();
        // Id 0 stands for no resource.
        StrForCS::AddStr("");
        box = StrForCS::AddStr("Box");
        ball = StrForCS::AddStr("Ball");
        paint = StrForCS::AddStr("Paint");
        // No resource above has this name, so requests for this id fail.
        missing = StrForCS::AddStr("Missing");
    }

    static DuckLoadMgr& Pool() { return *DuckLoadMgr::Instance(); }

    /// Frames with the pool ticked in each, until the condition holds.
    static void Until(const std::function<bool()>& condition) {
        // The pool is updated before the condition is asked, so a condition sees the result of the
        // current frame.
        RunUntil([&] {
            Pool().Update(Time::unscaledDeltaTime());
            return condition();
        });
    }

    /// Enough frames for every shard to tick `ticks` times.
    static void Ticks(int ticks) {
        // A shard is not ticked in every update, hence the factor loopCount. Clock and pool
        // advance by the same 0.001 s.
        for (int i = 0; i < ticks * DuckDefine::loopCount; ++i) {
            StepFrames(1, 0.001f);
            Pool().Update(0.001f);
        }
    }

    // Gives null for an id that has no entry in its shard. The shard has to be chosen by GetKey,
    // as the pool does it.
    static Ref<DuckRes> Entry(int id) {
        const auto& dict = Pool().dicts().at(size_t(DuckLoadMgr::GetKey(id)))->dict();
        const auto found = dict.find(id);
        return found == dict.end() ? nullptr : found->second;
    }

    LogCapture log;
    int box = 0, ball = 0, paint = 0, missing = 0;
};

} // namespace Vesk::Testing
