/*
 * Advances the operations in one shared list, once per frame, in the Operations phase. Begin adds
 * an operation to the list, AdvanceAll takes it out when its work is done, and Finish then marks
 * it done before it runs the callbacks.
 */
#include "platform/tasks/AsyncOperation.h"

#include "platform/object/Console.h"
#include "platform/tasks/FrameHook.h"

namespace Vesk {
namespace {

std::vector<Ref<AsyncOperation>> running;

const FrameHook quitHook(FramePhase::Quit, [] { std::exchange(running, {}); });

class DeferredCall final : public AsyncOperation {
public:
    explicit DeferredCall(Action work) : _work(std::move(work)) { Begin(); }

private:
    bool Advance() override {
        std::exchange(_work, {})();
        return true;
    }

    Action _work;
};

} // namespace

const FrameHook AsyncOperation::_advanceHook(FramePhase::Operations, AdvanceAll);

Ref<AsyncOperation> AsyncOperation::Defer(Action work) {
    return New<DeferredCall>(std::move(work));
}

void AsyncOperation::Begin() {
    running.emplace_back(this);
}

void AsyncOperation::Finish() {
    const Ref self(this);
    _isDone = true;
    std::exchange(completed, {}).ForEach([&](const auto& callback) { Guarded([&] { callback(self); }); });
}

void AsyncOperation::AdvanceAll() {
    // The count is fixed first, so an operation begun during this loop waits for the next frame.
    // Indexes stay valid when the list grows.
    for (size_t i = 0, count = running.size(); i < count; ++i) {
        const Ref<AsyncOperation> operation = running[i];
        // Stays true when Advance throws, which ends the operation.
        bool hasEnded = true;
        Guarded([&] { hasEnded = operation->Advance(); });
        if (hasEnded) {
            running[i] = nullptr;
            operation->Finish();
        }
    }
    std::erase(running, nullptr);
}

} // namespace Vesk
