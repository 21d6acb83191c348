#pragma once

#include "platform/tasks/Routine.h"

#include <optional>

namespace Vesk {

/// Runs steps one after another, and the tasks of each step side by side, on the default core of the task host. Once
/// it has finished it can be given new steps, also from inside its finish callback.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") CoroutineFlow final : public Object {
public:
    using CoroutineDelegate = Delegate<Routine()>;
    using FlowFinishDelegate = Action;
    using Steps = std::vector<std::vector<CoroutineDelegate>>;

    void SetFlow(std::optional<Steps> steps) { _flow = std::move(steps); }
    void SetFlowFinish(FlowFinishDelegate finished) { _finished = std::move(finished); }

    /// Without steps it finishes at once. A step without tasks fails an assertion, and the flow goes no further. A task
    /// that is stopped from outside, as all are at quit, ends the flow without its remaining steps.
    void Start();
    void Start(std::optional<Steps> steps, FlowFinishDelegate finished);

private:
    /// Runs one routine, and is used again from step to step.
    class Task final : public Object {
    public:
        using FinishedHandler = Delegate<void(CoroutineDelegate)>;

        /// `stopped` is called, early in the next frame, when the task is stopped before its routine has ended.
        void Start(CoroutineDelegate coroutine, FinishedHandler finished, Action stopped);

    private:
        Routine CallWrapper(CoroutineDelegate coroutine, FinishedHandler finished, Action stopped);

        bool _running = false;
    };

    void RunSeqTask();
    void RunConTask();
    void ConCoroutineFinished(CoroutineDelegate coroutine);
    void SeqCoroutineFinished();
    void TaskStopped();
    void Finished();

    std::optional<Steps> _flow;
    FlowFinishDelegate _finished;
    size_t _curFlowSeqNum = 0;
    size_t _stepFlowConNum = 0;
    size_t _curStepFlowConNum = 0;
    std::vector<Ref<Task>> _tasks;
    /// Counts the starts, so that a task left over from an earlier start cannot finish a step of this one.
    unsigned _run = 0;
};

} // namespace Vesk
