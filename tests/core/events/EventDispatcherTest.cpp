#include "core/events/EventDispatcher.h"

#include "platform/object/ScopeExit.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <gtest/gtest.h>

namespace Vesk {

TEST(EventDispatcherTest, AWrongTypeThrowsButAFailingHandlerDoesNot) {
    const Testing::LogCapture log;
    std::string calls;
    Delegate<void(int)> second = [&](int n) { calls += std::to_string(n); };
    const Delegate<void(int)> first = [&](int) {
        EventDispatcher::RemoveEventListener("e", second);
        throw Error("broken handler");
    };
    EventDispatcher::AddEventListener("e", first);
    EventDispatcher::AddEventListener("e", second);
    EXPECT_THROW(EventDispatcher::AddEventListener("e", Action([] {})), EventException);
    EXPECT_THROW(EventDispatcher::RemoveEventListener("e", Action([] {})), EventException);
    EXPECT_THROW(EventDispatcher::TriggerEvent("e", 1.0f), EventException);
    EXPECT_THROW(EventDispatcher::TriggerEvent("e"), EventException);

    EventDispatcher::TriggerEvent("e", 1);
    EventDispatcher::TriggerEvent("e", 2);
    EXPECT_EQ(calls, "1");
    EXPECT_EQ(log.Count("TriggerEvent e handler (Delegate("), 1) << "the report names the event and the handler";
    EXPECT_GE(log.Count("broken handler"), 1);

    EventDispatcher::RemoveEventListener("e", first);
    const Action plain = +[] { FAIL() << "A plain function is skipped"; };
    EventDispatcher::AddEventListener("e", plain);
    EventDispatcher::TriggerEvent("e");
    // The router outlives the test, and a handler of no arguments left on "e" would refuse the next run's.
    EventDispatcher::RemoveEventListener("e", plain);
    EXPECT_FALSE(EventDispatcher::TheRouter().contains("e"));
}

TEST(EventDispatcherTest, ScriptsAndNativeCodeShareEvents) {
    float heard = 0;
    const Delegate<void(int, float)> native = [&](int n, float x) { heard = n + x; };
    EventDispatcher::AddEventListener("kept", native);
    // The event is permanent and outlives the test: a handler left on it would write to this frame when run again.
    const ScopeExit forget([&] { EventDispatcher::RemoveEventListener("kept", native); });
    Testing::Script script;
    script.Run(R"(
        E = native.EventDispatcher
        function record(...) seen = {...} end
        E.AddEventListener("kept", record)
        E.AddEventListener("dropped", record)
        E.MarkAsPermanent("kept")
        E.Cleanup()
    )");
    EventDispatcher::TriggerEvent("kept", 2, 0.5f);
    script.Run(R"(
        check.fails("not match", E.TriggerEvent, "kept", "text")
        check.fails("The handler of the event kept is nil", E.AddEventListener, "kept", undefinedHandler)
        check.fails("The handler of the event kept is nil", E.RemoveEventListener, "kept", nil)
        E.RemoveEventListener("kept", record)
        E.TriggerEvent("kept", 7, 0.25)
        E.TriggerEvent("dropped")
        check.equal(seen, {2, 0.5})
    )");
    EXPECT_EQ(heard, 7.25f);
}

TEST(EventDispatcherTest, TheListenersOfRestartedScriptsAreForgotten) {
    const auto listen = [](Testing::Script& script) {
        script.Run(R"(native.EventDispatcher.AddEventListener("restarted", function() end))");
    };
    {
        Testing::Script before;
        listen(before);
        EXPECT_TRUE(SharedInstance<EventController>()->ContainsEvent("restarted"));
    }
    EXPECT_FALSE(SharedInstance<EventController>()->ContainsEvent("restarted"));
    EXPECT_FALSE(EventDispatcher::TheRouter().contains("restarted"));
    Testing::Script after;
    listen(after);
    listen(after);
    // The two of the scripts now running, and none of those before.
    EXPECT_EQ(EventDispatcher::TheRouter()["restarted"].size(), 2u);
    EventDispatcher::Cleanup();
}

} // namespace Vesk
