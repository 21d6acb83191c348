#include "core/tasks/CoroutineFlow.h"

#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/object/ScopeExit.h"
#include "platform/tasks/Workers.h"

namespace Vesk {

void CoroutineFlow::Start() {
    if (!_flow)
        return Finished();
    _curFlowSeqNum = _stepFlowConNum = _curStepFlowConNum = 0;
    ++_run;
    ZLogger::Assert(!_flow->empty());
    _tasks.clear();
    RunSeqTask();
}

void CoroutineFlow::Start(std::optional<Steps> steps, FlowFinishDelegate finished) {
    SetFlow(std::move(steps));
    SetFlowFinish(std::move(finished));
    Start();
}

void CoroutineFlow::RunSeqTask() {
    if (!_flow || _curFlowSeqNum >= _flow->size())
        return Finished();
    _stepFlowConNum = (*_flow)[_curFlowSeqNum].size();
    _curStepFlowConNum = 0;
    ZLogger::Assert(_stepFlowConNum > 0);
    RunConTask();
}

void CoroutineFlow::RunConTask() {
    while (_tasks.size() < _stepFlowConNum)
        _tasks.push_back(New<Task>());

    // A delegate runs as its task starts, and may give this flow other steps, which end this one.
    const Ref self(this);
    const std::vector<CoroutineDelegate> step = (*_flow)[_curFlowSeqNum];
    const std::vector<Ref<Task>> tasks = _tasks;
    const auto finished = [self, run = _run](CoroutineDelegate coroutine) {
        if (run == self->_run)
            self->ConCoroutineFinished(std::move(coroutine));
    };
    const Action stopped = [self, run = _run] {
        if (run == self->_run)
            self->TaskStopped();
    };
    for (size_t i = 0, run = _run; i < step.size() && run == _run; ++i)
        tasks[i]->Start(step[i], finished, stopped);
}

void CoroutineFlow::ConCoroutineFinished(CoroutineDelegate) {
    if (++_curStepFlowConNum == _stepFlowConNum)
        SeqCoroutineFinished();
}

void CoroutineFlow::SeqCoroutineFinished() {
    ++_curFlowSeqNum;
    RunSeqTask();
}

void CoroutineFlow::TaskStopped() {
    ZLogger::Error("[CoroutineFlow] A task was stopped before it ended, so the flow ends without its remaining steps");
    Finished();
}

void CoroutineFlow::Finished() {
    // The callback may start this flow again, so the flow is cleared first, and what is left of this run is ignored.
    ++_run;
    const FlowFinishDelegate finished = std::exchange(_finished, {});
    _tasks.clear();
    _flow.reset();
    if (finished)
        finished();
}

void CoroutineFlow::Task::Start(CoroutineDelegate coroutine, FinishedHandler finished, Action stopped) {
    ZLogger::Assert(!_running);
    _running = true;
    CoroutineHelper::Instance()->StartCoroutine(
        CallWrapper(std::move(coroutine), std::move(finished), std::move(stopped)));
}

/// The handler may start this very task again, so each run has the delegate and the handler as its own parameters.
Routine CoroutineFlow::Task::CallWrapper(CoroutineDelegate coroutine, FinishedHandler finished, Action stopped) {
    // A stop destroys this routine where it waits. The flow hears of it outside the stop, which may be the quit's.
    bool hasEnded = false;
    const ScopeExit ifStopped([&] {
        if (hasEnded)
            return;
        _running = false;
        PostToMainThread(stopped);
    });
    // The delegate and its routine are the caller's, a script's for one: an error in them ends this task, logged, and
    // the flow goes on to its next step and its finish.
    Routine routine;
    try {
        routine = coroutine();
    } catch (const std::exception& error) {
        ZLogger::Error("CoroutineFlow task error ({0})", error);
    }
    co_await (routine ? routine.Current() : NextFrame());
    while (true) {
        bool hasMore = false;
        try {
            hasMore = routine && routine.MoveNext();
        } catch (const std::exception& error) {
            ZLogger::Error("CoroutineFlow task error ({0})", error);
        }
        if (!hasMore)
            break;
        co_await routine.Current();
    }
    hasEnded = true;
    _running = false;
    finished(coroutine);
}

} // namespace Vesk
