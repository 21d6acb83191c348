/*
 * Puts the resource handles under a random but repeatable load, with the test parameter as the
 * seed. The test calls Act a few times per round, Act starts or disposes of handles, and their
 * callbacks call Act again, so the resource code is re-entered in the middle of its own work. A
 * budget shared by all these calls ends the run. Then the handles that are left are disposed of,
 * and the counts kept for each one show whether it was answered twice or, for a UI handle, not at
 * all.
 */
#include "platform/device/Random.h"
#include "resources/Answers.h"
#include "resources/handles/AssetHandles.h"
#include "resources/handles/LoadABItem.h"
#include "resources/handles/LoadUIItem.h"

using namespace Vesk;
using namespace Vesk::Testing;

namespace {

/// One handle of the run, and what it has heard.
struct Held {
    // The case in Start that made the handle; 5 is the UI handle.
    int kind = 0;
    std::string path;
    Ref<Object> handle;
    // Empty until Create has returned, which DisposeOne relies on to pass over a handle that is
    // still being made.
    std::function<void()> dispose;
    // A UI handle may still be answered after Dispose; for the other kinds that is an error.
    bool isUI = false;
    bool isDisposed = false;
    /// Successes and failures.
    int answers = 0;
    /// Of a UI handle, which reports its disposal.
    int disposals = 0;
};

/// Starts handles of every kind, disposes of them, clears the cache and changes the number of loaders, at random and
/// also from inside the callbacks, on a diamond of dependencies and a missing one.
class RandomHandles {
public:
    RandomHandles() {
        Sources sources;
        for (const char* name : {"Top", "Left", "Right", "Base", "Lone", "Broken"}) {
            sources.emplace_back(Format("{0}.ab/{0}.template", name), R"({"children": [{"name": "Leaf"}]})");
            sources.emplace_back(Format("{0}.ab/{0}.png", name), Png(2));
        }
        StartResourceManager(sources);
        // Top reaches Base by two ways, so Base must outlast whichever of Left and Right goes
        // first. Missing.ab is never packed, so Broken can't get its dependencies although Base is
        // there.
        Manager().resDepender()->SetDependInfo({{"Top.ab", {"Left.ab", "Right.ab"}},
                                                {"Left.ab", {"Base.ab"}},
                                                {"Right.ab", {"Base.ab"}},
                                                {"Broken.ab", {"Missing.ab", "Base.ab"}}});
    }

    // Does one random thing. Callbacks spend the same budget, so their chain of nested calls ends
    // too: once it is used up, further calls do nothing.
    void Act() {
        if (--_budget < 0)
            return;
        // The upper end is not drawn, as Range(0, 7) on the seven paths shows. Of the twelve
        // values, five start a handle, four dispose of one, and one each clears the cache, changes
        // the number of loaders or starts an upgrade.
        const int choice = Random::Range(0, 12);
        if (choice < 5)
            Start(Random::Range(0, 6), Paths[Random::Range(0, 7)]);
        else if (choice < 9)
            DisposeOne();
        else if (choice == 9)
            Manager().Clearup();
        else if (choice == 10)
            Manager().SetLoaderCount(Random::Range(1, 4));
        else
            StartUpgrade(Paths[Random::Range(0, 7)]);
    }

    // A disposed handle needs no answer, except that a UI handle must still report its disposal or
    // have been answered.
    bool IsDone() const {
        return _budget < 0 && std::ranges::all_of(_held, [](const auto& held) {
                   return held->answers > 0 || (held->isUI ? held->disposals > 0 : held->isDisposed);
               });
    }

    /// Those that wait for an answer.
    std::string Waiting() const {
        std::string waiting;
        for (const auto& held : _held)
            if (held->answers == 0 && (held->isUI ? held->disposals == 0 : !held->isDisposed))
                waiting += Format("{0} {1} {2}; ", held->kind, held->path, held->isDisposed);
        return waiting;
    }

    void DisposeAll() {
        for (size_t i = 0; i < _held.size(); ++i)
            if (!_held[i]->isDisposed) {
                // Marked first, so that a callback out of dispose is judged as coming after it.
                _held[i]->isDisposed = true;
                _held[i]->dispose();
            }
    }

    void Check() const {
        for (const auto& held : _held) {
            EXPECT_LE(held->answers, 1) << "a handle was answered twice";
            EXPECT_LE(held->disposals, 1) << "a UI handle reported its disposal twice";
            // Only a UI handle has a lower bound, since the other kinds stay silent when they are
            // disposed of early.
            if (held->isUI)
                EXPECT_GE(held->answers + held->disposals, 1) << "a UI handle reports its disposal, or its failure";
        }
    }

private:
    static constexpr std::array Paths{"Top", "Left", "Right", "Base", "Lone", "Broken", "Missing"};

    void Start(int kind, const std::string& path) {
        const auto held = std::make_shared<Held>();
        held->kind = kind;
        held->path = path;
        // Listed before Create runs, because a cache hit calls back inside it, and the nested Act
        // may then pick this very handle.
        _held.push_back(held);
        // Serves success and failure alike, so the sum of both is what may not exceed one. It
        // holds the record by shared ownership, so a late call still finds it.
        const auto heard = [this, held] {
            EXPECT_TRUE(!held->isDisposed || held->isUI) << "a disposed handle was called back";
            ++held->answers;
            Act();
        };
        const LoadObjItem::Success success = [heard](Ref<EngineObject>) { heard(); };
        const Action fail = heard;
        switch (kind) {
        case 0:
            Keep(*held, LoadABItem::Create(path, success, fail, Random::Range(0, 2) == 0));
            break;
        case 1:
            Keep(*held, LoadObjItem::Create(path, success, fail));
            break;
        case 2:
            Keep(*held, LoadGoItem::Create(path, success, fail, true));
            break;
        case 3:
            Keep(*held, LoadSpriteItem::Create(path, success, fail));
            break;
        case 4:
            Keep(*held, LoadTextureItem::Create(path, success, fail));
            break;
        default: {
            held->isUI = true;
            const Action disposed = [held] { ++held->disposals; };
            Keep(*held, LoadUIItem::Create(path, success, fail, disposed, Random::Range(0, 2) == 0, true));
        }
        }
    }

    /// The bundle's load is under way when a richer request for the same path joins it.
    void StartUpgrade(const std::string& path) {
        Start(0, path);
        Start(Random::Range(1, 6), path);
    }

    template <class Handle>
    static void Keep(Held& held, const Ref<Handle>& handle) {
        held.handle = handle;
        held.dispose = [handle] { handle->Dispose(); };
    }

    void DisposeOne() {
        if (_held.empty())
            return;
        const auto& held = _held[Random::Range(0, static_cast<int>(_held.size()))];
        // A cache hit answers inside the constructor, before the handle is known here.
        if (!held->dispose || std::exchange(held->isDisposed, true))
            return;
        held->dispose();
    }

    int _budget = 3000;
    std::vector<std::shared_ptr<Held>> _held;
};

} // namespace

struct HandlesRandomTest : testing::TestWithParam<int> {};

TEST_P(HandlesRandomTest, HandlesUsedAtRandomAlsoFromCallbacksAnswerOnceAndLeaveNothing) {
    const LogCapture log;
    // Seeded before the first draw, so that a failing seed can be run again with the same choices.
    Random::InitState(GetParam());
    RandomHandles run;
    try {
        RunUntil([&] {
            for (int i = 0; i < 3; ++i)
                run.Act();
            return run.IsDone();
        });
    } catch (const std::exception&) {
        // RunUntil gives up with an exception; the list names kind, path and disposal of the
        // handles still without an answer.
        FAIL() << "These wait: " << run.Waiting();
    }
    // The first Settle lets late answers arrive while handles are still held, the second lets the
    // unloading end before anything is counted.
    Settle();
    run.DisposeAll();
    Settle();
    run.Check();
    ExpectNothingLeft();
    EXPECT_EQ(log.Count("run error"), 0) << "a callback of the test failed";
    EXPECT_EQ(SceneObject::Find("Top(Clone)"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(, HandlesRandomTest, testing::Values(1, 2, 3));
