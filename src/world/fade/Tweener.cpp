#include "world/fade/Tweener.h"

#include "core/logging/ZLogger.h"
#include "platform/device/Time.h"
#include "platform/math/Mathf.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

/// The steps of both tweeners, written once.
struct TweenSteps {
    static float Fraction(float value) { return value - std::floor(value); }

    template <class T>
    static float AmountPerDelta(T& t) {
        TweenRun& run = t._run;
        if (t.duration != run.rateDuration) {
            run.rateDuration = t.duration;
            run.rate = t.duration > 0 ? 1 / t.duration : 1000;
        }
        return run.rate;
    }

    template <class T>
    static void Play(T& t, bool forward) {
        t._run.rate = std::copysign(AmountPerDelta(t), forward ? 1.0f : -1.0f);
        t.setEnabled(true);
        t.Step();
    }

    template <class T>
    static void Toggle(T& t) {
        t._run.rate = t._run.factor > 0 ? -AmountPerDelta(t) : std::abs(AmountPerDelta(t));
        t.setEnabled(true);
    }

    template <class T>
    static void ResetToBeginning(T& t) {
        t._run.isStarted = false;
        t._run.factor = t._run.rate < 0 ? 1 : 0;
        t.Sample(t._run.factor, false);
    }

    /// Content and scripts give the method and the style as numbers, which need not name one. A method that does not
    /// exist eases linearly, and a style that does not exist plays once: else the run would never end, and its
    /// callbacks, such as the end of the dithering, would never run.
    template <class T>
    static TweenStyle KnownStyle(T& t) {
        const bool isMethodKnown = t.method >= TweenMethod::Linear && t.method <= TweenMethod::QuadInOut;
        const bool isStyleKnown = t.style >= TweenStyle::Once && t.style <= TweenStyle::PingPong;
        if ((!isMethodKnown || !isStyleKnown) && !std::exchange(t._run.isMistakeReported, true)) {
            const std::string method = Format("eases by method {0}, which does not exist, so linearly", int(t.method));
            const std::string style = Format("plays in style {0}, which does not exist, so once", int(t.style));
            ZLogger::Error("The tweener {0} {1}", t.ToString(),
                           isMethodKnown  ? style
                           : isStyleKnown ? method
                                          : Format("{0}, and {1}", method, style));
        }
        return isStyleKnown ? t.style : TweenStyle::Once;
    }

    template <class T>
    static void Update(T& t) {
        if (!t.enabled())
            return;
        TweenRun& run = t._run;
        const TweenStyle style = KnownStyle(t);
        const float now = t.ignoreTimeScale ? Time::unscaledTime() : Time::time();
        if (!std::exchange(run.isStarted, true))
            run.startTime = now + t.delay;
        if (now < run.startTime)
            return;

        run.factor += (t.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime()) * AmountPerDelta(t);
        const bool isBeyondAnEnd = run.factor > 1 || run.factor < 0;
        // Steps that add up to exactly the run's length land on its end, where the run ends in that step: waiting for
        // one past it sampled the end a second time and ran the callbacks a frame late.
        const bool isAtItsEnd = run.rate > 0 ? run.factor >= 1 : run.factor <= 0;
        if (style == TweenStyle::PingPong && isBeyondAnEnd) {
            run.factor = run.factor > 1 ? 1 - Fraction(run.factor) : Fraction(-run.factor);
            run.rate = -run.rate;
        } else if (style == TweenStyle::Loop && run.factor > 1) {
            run.factor = Fraction(run.factor);
        } else if (style == TweenStyle::Once && (t.duration == 0 || isBeyondAnEnd || isAtItsEnd)) {
            Finish(t);
            return;
        }
        t.Sample(run.factor, false);
    }

    template <class T>
    static void Finish(T& t) {
        const Ref self(&t);
        TweenRun& run = t._run;
        run.factor = Mathf::Clamp01(run.factor);
        t.Sample(run.factor, true);
        if (t.duration == 0 || (run.factor == 1 && run.rate > 0) || (run.factor == 0 && run.rate < 0))
            t.setEnabled(false);

        // A callback may end another tweener, or add a callback for the next end of this one: each end runs exactly
        // the callbacks that it took. One that raises is logged, so that the others, such as the end of the dithering,
        // still run.
        auto* const outer = std::exchange(T::_current, static_cast<std::remove_reference_t<decltype(T::_current)>>(&t));
        const ScopeExit restore([outer] { T::_current = outer; });
        std::exchange(run.finishedCallbacks, {}).ForEach([](const Action& callback) {
            if (const auto error = GuardedCall(callback))
                ZLogger::Error("A tweener's finished callback failed: {0}", *error);
        });
    }

    template <class T>
    static void Restart(T& t, float seconds) {
        t._run.isStarted = false;
        t.duration = seconds;
        t._run.factor = 0;
        t._run.rate = std::abs(t._run.rate);
        t.style = TweenStyle::Once;
        t.setEnabled(true);
        EndIfInstant(t);
    }

    template <class T>
    static void EndIfInstant(T& t) {
        if (t.duration > 0)
            return;
        t.Sample(1, true);
        t.setEnabled(false);
    }

    template <class T>
    static void AddFinishedCallback(T& t, const Action& callback) {
        if (callback && !t._run.finishedCallbacks.Contains(callback))
            t._run.finishedCallbacks += callback;
    }
};

template <class Base, class Self>
float TweenerOf<Base, Self>::amountPerDelta() {
    return TweenSteps::AmountPerDelta(*this);
}

template <class Base, class Self>
void TweenerOf<Base, Self>::setTweenFactor(float factor) {
    // No clamp makes a number of it, and a run from there would never reach an end or run its callbacks.
    if (std::isnan(factor))
        throw ArgumentError("A tweener's factor must be a number from 0 to 1, not NaN");
    _run.factor = Mathf::Clamp01(factor);
}

template <class Base, class Self>
void TweenerOf<Base, Self>::Play(bool forward) {
    TweenSteps::Play(*this, forward);
}

template <class Base, class Self>
void TweenerOf<Base, Self>::Toggle() {
    TweenSteps::Toggle(*this);
}

template <class Base, class Self>
void TweenerOf<Base, Self>::ResetToBeginning() {
    TweenSteps::ResetToBeginning(*this);
}

template <class Base, class Self>
void TweenerOf<Base, Self>::Reset() {
    if (_run.isStarted)
        return;
    SetStartToCurrentValue();
    SetEndToCurrentValue();
}

template <class Base, class Self>
void TweenerOf<Base, Self>::Sample(float factor, bool isFinished) {
    OnUpdate(ApplyTweenMethod(method, Mathf::Clamp01(factor), steeperCurves), isFinished);
}

template <class Base, class Self>
void TweenerOf<Base, Self>::SetFinishedCallback(const Action& callback) {
    _run.finishedCallbacks.Clear();
    AddFinishedCallback(callback);
}

template <class Base, class Self>
void TweenerOf<Base, Self>::AddFinishedCallback(const Action& callback) {
    TweenSteps::AddFinishedCallback(*this, callback);
}

template <class Base, class Self>
void TweenerOf<Base, Self>::Step() {
    TweenSteps::Update(*this);
}

template <class Base, class Self>
void TweenerOf<Base, Self>::Restart(float seconds) {
    TweenSteps::Restart(*this, seconds);
}

template <class Base, class Self>
void TweenerOf<Base, Self>::EndIfInstant() {
    TweenSteps::EndIfInstant(*this);
}

template class TweenerOf<Component, Tweener>;
template class TweenerOf<SteppedObject, TweenerNoMono>;

} // namespace Vesk
