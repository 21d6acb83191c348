/*
 * Checks the scene tree: the order of life-cycle calls, parenting, searches, sibling order and
 * unloading, and at last a long run of random changes. A Probe writes its calls into the shared
 * string `calls` and then runs the shared hook `interfere`, through which a test changes the scene
 * from inside a callback. Destroy waits for the frame that StepFrames runs, whereas
 * DestroyImmediate acts at once, and the expected strings depend on that difference.
 */
#include "platform/device/Random.h"
#include "platform/object/Format.h"
#include "platform/scene/FrameLoop.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneManager.h"
#include "support/Allocations.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

std::string calls;
/// Runs inside every life-cycle call of every Probe.
std::function<void(Component&, std::string_view call)> interfere;

class Probe : public Component {
    void Note(std::string_view call) {
        // The log is written before the hook runs, so calls that the hook sets off stand behind
        // the call that caused them.
        calls.append(name()).append(".").append(call).append(" ");
        if (interfere)
            interfere(*this, call);
    }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("Enable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("Late"); }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }
};

std::string TakeCalls() {
    // Reading empties the log, so the next expectation sees just what came after this one.
    return std::exchange(calls, {});
}

Ref<SceneObject> Spawn(const char* name, const Ref<SceneObject>& parent = nullptr) {
    const Ref<SceneObject> object = SceneObject::Create(name);
    // The parent is set before the probe is added, so Awake and OnEnable already run in the final
    // place. Without a parent the object is a root.
    object->transform()->SetParent(parent ? parent->transform() : nullptr);
    object->AddComponent<Probe>();
    return object;
}

class SceneTest : public testing::Test {
    void SetUp() override { calls.clear(); }
    // Hooks capture locals of their test by reference, so none may outlive it.
    void TearDown() override { interfere = nullptr; }
};

TEST_F(SceneTest, LifeCycleRunsInOrder) {
    const Ref<SceneObject> a = Spawn("a");
    const Ref<Component> b = Spawn("b", a)->GetComponent<Probe>();
    EXPECT_EQ(TakeCalls(), "a.Awake a.Enable b.Awake b.Enable ");

    // c is made in the middle of the updates: it wakes at once and gets Start and LateUpdate in
    // the same frame, but no Update. During its Destroy, b must still reach its root a.
    interfere = [&](Component& self, std::string_view call) {
        if (self.name() == "b" && call == "Update")
            Spawn("c");
        if (self.name() == "b" && call == "Destroy")
            calls += self.transform()->root()->name();
    };
    // Asked for before the first frame, the destruction still leaves a and b their Start, Update
    // and LateUpdate in it.
    Destroy(a);
    StepFrames();
    EXPECT_EQ(TakeCalls(), "a.Start b.Start a.Update b.Update c.Awake c.Enable c.Start a.Late b.Late c.Late "
                           "a.Disable b.Disable a.Destroy b.Destroy a");

    // A destroyed object tests false, but its Ref still gives the name and does not equal the Ref
    // of another destroyed object. Destroying it again must not throw.
    EXPECT_FALSE(a);
    EXPECT_EQ(a->name(), "a");
    EXPECT_NE(Ref<Object>(a), Ref<Object>(b));
    EXPECT_THROW(b->transform(), MissingObjectError);
    DestroyImmediate(a);
}

TEST_F(SceneTest, AnErrorEndsOnlyItsCall) {
    const Testing::LogCapture log;
    interfere = [](Component& self, std::string_view call) {
        if (call == "Enable" && self.name() == "shy")
            self.setEnabled(false);
        if (call == "Update")
            throw Error("broken");
    };
    Spawn("shy");
    EXPECT_EQ(TakeCalls(), "shy.Awake shy.Enable shy.Disable ");
    Spawn("a");
    Spawn("b");
    StepFrames();
    EXPECT_TRUE(TakeCalls().ends_with("a.Update b.Update a.Late b.Late "));
    // One message each from a and b. The disabled shy gets no Update, so it adds none.
    EXPECT_EQ(log.Count("broken"), 2);
}

TEST_F(SceneTest, ReparentingKeepsTheWorldOrTheLocalPose) {
    const Ref<Transform> parent = SceneObject::Create()->transform();
    const Ref<Transform> child = SceneObject::Create()->transform();
    parent->setPosition({1, 0, 0});
    parent->setEulerAngles({0, 90, 0});
    parent->setLocalScale({2, 2, 2});
    child->setPosition({3, 0, 0});

    child->SetParent(parent);
    // The offset of 2 along world x is the parent's z after the turn by 90 degrees, and the scale
    // of 2 halves it to 1.
    EXPECT_EQ(child->localPosition(), Vector3(0, 0, 1));
    EXPECT_EQ(child->lossyScale(), Vector3::one());
    parent->setLocalPosition({0, 5, 0});
    // The local (0, 0, 1) becomes 2 along world x, added to the parent's new (0, 5, 0).
    EXPECT_EQ(child->position(), Vector3(2, 5, 0));
    // Hanging a parent below its own child would close a loop.
    EXPECT_THROW(parent->SetParent(child), Error);

    // With false the local pose is kept, so (0, 0, 1) now counts as the world position.
    child->SetParent(nullptr, false);
    EXPECT_EQ(child->position(), Vector3(0, 0, 1));
}

TEST_F(SceneTest, SearchesSkipInactiveObjectsAndScenesUnloadApart) {
    const Ref<SceneObject> root = Spawn("root");
    Spawn("deep", Spawn("off", root));
    Spawn("leaf", Spawn("on", root));
    root->FindChild("off")->SetActive(false);
    // The search includes root itself: root, on and leaf. With inactive objects it goes depth
    // first through root, off and deep, which puts deep at index 2.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 3u);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true)[2]->name(), "deep");
    EXPECT_TRUE(SceneObject::Find("on/leaf"));
    // A leading slash starts the path at a root object, and `on` lies below another.
    EXPECT_FALSE(SceneObject::Find("/on/leaf"));
    EXPECT_FALSE(SceneObject::Find("deep"));

    const Ref<SceneObject> kept = Spawn("kept");
    // Takes the object out of the scene that is unloaded next, which is why it survives.
    SceneObject::DontDestroyOnLoad(kept);
    SceneManager::UnloadScene(root->scene());
    EXPECT_FALSE(root);
    EXPECT_TRUE(kept);
}

TEST_F(SceneTest, SiblingsThatGoInAnyOrderSeeTheRestWholeAndInOrder) {
    struct Case {
        const char* order;
        std::vector<int> doomed;
        bool unloadsScene = false;
    };
    const Case cases[] = {
        {"first first", {0, 1, 2, 3, 4, 5}},
        {"last first", {5, 4, 3, 2, 1, 0}},
        {"from the middle out", {2, 3, 1, 4, 0, 5}},
        {"every other", {0, 2, 4, 1, 3, 5}},
        {"the roots of a scene that unloads", {0, 1, 2, 3, 4, 5}, true},
    };
    for (const auto& [order, doomed, unloadsScene] : cases) {
        const Ref<Scene> scene = SceneManager::CreateScene(order);
        ASSERT_TRUE(SceneManager::SetActiveScene(scene));
        const Ref<SceneObject> parent = unloadsScene ? nullptr : Spawn("p");
        std::vector<Ref<SceneObject>> siblings;
        for (const char* name : {"a", "b", "c", "d", "e", "f"})
            siblings.push_back(Spawn(name, parent));
        const auto list = [&] {
            std::string names;
            for (const Ref<SceneObject>& sibling : parent ? parent->children() : scene->GetRootObjects())
                names += sibling->name();
            return names;
        };

        // Each one, as it goes, sees itself where it stands and every sibling that has not gone yet.
        std::string seen;
        interfere = [&](Component& self, std::string_view call) {
            if (call == "Destroy" && self.name() != "p")
                seen += Format("{0}@{1}:{2} ", self.name(), self.transform()->GetSiblingIndex(), list());
        };
        std::string expected;
        std::string left = "abcdef";
        // Works out beforehand what each sibling should see. From the middle out, c gives
        // "c@2:abcdef"; with c gone, d gives "d@2:abdef".
        for (const int i : doomed) {
            const std::string name(1, "abcdef"[i]);
            expected += Format("{0}@{1}:{2} ", name, left.find(name), left);
            left.erase(left.find(name), 1);
        }
        if (unloadsScene) {
            SceneManager::UnloadScene(scene);
        } else {
            for (const int i : doomed)
                Destroy(siblings[static_cast<size_t>(i)]);
            StepFrames();
        }
        EXPECT_EQ(seen, expected) << order;
        // The hook refers to locals of this pass and has to go before they do.
        interfere = nullptr;

        if (parent) {
            // With all six gone, the places must count from 0 again for a newcomer.
            const Ref<SceneObject> late = Spawn("g", parent);
            EXPECT_EQ(list(), "g") << order;
            EXPECT_EQ(late->transform()->GetSiblingIndex(), 0) << order;
            EXPECT_EQ(parent->transform()->childCount(), 1) << order;
            DestroyImmediate(parent);
            SceneManager::UnloadScene(scene);
        }
    }
}

TEST_F(SceneTest, ASiblingThatGoesLeavesTheOthersTheirPlaces) {
    // Taken from the front, the back and the middle, with a sibling added and one moved between.
    const Ref<SceneObject> parent = Spawn("p");
    std::vector<Ref<SceneObject>> made;
    for (const char* name : {"a", "b", "c", "d", "e"})
        made.push_back(Spawn(name, parent));
    const auto names = [&] {
        std::string text;
        for (int i = 0; i < parent->transform()->childCount(); ++i)
            text += parent->transform()->GetChild(i)->name();
        return text;
    };
    DestroyImmediate(made[0]);
    DestroyImmediate(made[1]);
    Spawn("f", parent);
    EXPECT_EQ(names(), "cdef");
    made[4]->transform()->SetSiblingIndex(0);
    EXPECT_EQ(names(), "ecdf");
    // c is destroyed while d merely moves to the top level; both have to close their gap in the
    // same way.
    DestroyImmediate(made[2]);
    made[3]->transform()->SetParent(nullptr);
    EXPECT_EQ(names(), "ef");
    EXPECT_EQ(made[4]->transform()->GetSiblingIndex(), 0);
    DestroyImmediate(parent);
    // d no longer hangs below the parent, so it did not go with it.
    DestroyImmediate(made[3]);
    TakeCalls();
}

TEST_F(SceneTest, AnIdleFrameAllocatesNothing) {
    struct Idle : Component {};
    // The lambda object is gone after its statement while its coroutine lives on, so it must
    // capture nothing.
    for (int i = 0; i < 100; ++i)
        SceneObject::Create()->AddComponent<Idle>()->StartCoroutine([]() -> Routine {
            for (;;)
                co_await NextFrame();
        }());
    // The first frame may still allocate for Start and the coroutines; counting begins after it.
    StepFrames();
    const int64_t before = Testing::AllocationCount();
    StepFrames(3);
    EXPECT_EQ(Testing::AllocationCount(), before);
}

/// Does something random to a random object, and checks that every component hears its calls in a legal order.
class Vandal {
public:
    void Strike() {
        // A strike sets off callbacks, and Hear may strike again from inside them. The budget ends
        // that recursion.
        if (_budget-- <= 0)
            return;
        const Ref<SceneObject> victim = Pick();
        const Ref<Component> probe = victim ? victim->GetComponent<Probe>() : nullptr;
        // With no victim the choice falls to 0, which spawns, so an empty scene fills up again.
        switch (victim ? Random::Range(0, 14) : 0) {
        case 0 ... 3:
            return _objects.push_back(Spawn("x", Pick()));
        case 4:
            return Destroy(victim);
        case 5:
            return DestroyImmediate(victim);
        case 6:
            return DestroyImmediate(probe);
        case 7 ... 8:
            return victim->SetActive(Random::Range(0, 3) > 0);
        case 9:
            return probe->setEnabled(!probe->enabled());
        case 10:
            return void(probe->StartCoroutine(StrikeTwice()));
        case 11:
            return Random::Range(0, 30) == 0 ? SceneManager::UnloadScene(victim->scene())
                                             : void(victim->AddComponent<Probe>());
        default:
            const Ref<SceneObject> parent = Pick();
            return victim->transform()->SetParent(parent ? parent->transform() : nullptr);
        }
    }

    void Hear(Component& component, std::string_view call) {
        // A component heard for the first time gets an empty entry, which is what Awake requires.
        // The stored views point at the string literals in Probe and so stay valid.
        std::string_view& last = states[component.GetInstanceID()];
        const bool isLegal = call == "Awake"     ? last.empty()
                             : call == "Enable"  ? last == "Awake" || last == "Disable"
                             : call == "Destroy" ? last == "Awake" || last == "Disable"
                                                 : last == "Enable";
        EXPECT_TRUE(isLegal) << call << " after " << last;
        // Start, Update and LateUpdate do not change whether a component is enabled, so they are
        // checked but not stored. Storing has to come before the strike below, which may lead back
        // here for the same component.
        if (call != "Start" && call != "Update" && call != "Late")
            last = call;
        if (Random::Range(0, 3) == 0)
            Strike();
    }

    void Refill() { _budget = 30; }

    std::map<int, std::string_view> states;

private:
    Routine StrikeTwice() {
        Strike();
        // The second strike comes from a coroutine in a later frame, by when much may have been
        // destroyed.
        co_await NextFrame();
        Strike();
    }

    Ref<SceneObject> Pick() {
        std::erase(_objects, nullptr);
        // The range reaches one past the last index, and that extra value means no object: a new
        // root, or a move to the top level.
        const auto index = static_cast<size_t>(Random::Range(0, static_cast<int>(_objects.size()) + 1));
        return index < _objects.size() ? _objects[index] : nullptr;
    }

    std::vector<Ref<SceneObject>> _objects;
    int _budget = 0;
};

TEST_F(SceneTest, SurvivesRandomChangesFromInsideCallbacks) {
    const Testing::LogCapture refusals;
    Vandal vandal;
    interfere = [&](Component& component, std::string_view call) { vandal.Hear(component, call); };
    for (int frame = 0; frame < 1500; ++frame) {
        vandal.Refill();
        // Some strikes are refused with an error, such as a SetParent that would close a loop;
        // that must not end the test.
        Guarded([&] { vandal.Strike(); });
        StepFrames();
        calls.clear();
    }
    // Destroys what is still alive while the vandal listens, so that each component's last stored
    // call can be Destroy.
    FrameLoop::Quit();

    // Keeps a run that did hardly anything from passing.
    EXPECT_GT(vandal.states.size(), 2000u);
    for (const auto& [id, last] : vandal.states)
        ASSERT_EQ(last, "Destroy");
}

} // namespace
} // namespace Vesk
