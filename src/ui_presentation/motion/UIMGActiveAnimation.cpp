/*
 * Plays a clip animation or an animator forward or backward by moving its time by hand in Update.
 * Play settles the direction and switches this stepper on; Update then steps and, at the end,
 * switches the stepper off and either plays again or calls onFinished. The last direction decides
 * which end of a clip counts as its start or finish, so the skip, reset and stop calls depend on
 * it too.
 */
#include "ui_presentation/motion/UIMGActiveAnimation.h"

#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

namespace Vesk {

// Sampling can switch objects on and off, and their life-cycle calls may destroy the animation or this stepper.

namespace {

/// Content and scripts may hand in any number. Another one would scale the clips' speed by itself, and count as
/// forward in one place and backward in another.
bool IsDirection(Direction direction) {
    if (direction == Direction::Reverse || direction == Direction::Toggle || direction == Direction::Forward)
        return true;
    Console::LogError(
        Format("UIMGActiveAnimation => {0} is no direction: it is -1 (Reverse), 0 (Toggle) or 1 (Forward)",
               static_cast<int>(direction)));
    return false;
}

} // namespace

float UIMGActiveAnimation::playbackTime() const {
    return m_Animator ? Mathf::Clamp01(m_Animator->GetCurrentAnimatorStateInfo().normalizedTime) : 0;
}

// The clamp in playbackTime makes the exact comparison work: a forward animator that overshoots to
// 1.04 reads 1 and counts as ended.
bool UIMGActiveAnimation::isPlaying() const {
    if (!m_Animation)
        return m_Animator && playbackTime() != (m_LastDirection == Direction::Reverse ? 0 : 1);
    return std::ranges::any_of(m_Animation->states(), [&](const Ref<ClipState>& state) {
        if (m_LastDirection == Direction::Reverse)
            return state->isPlaying() && state->time > 0;
        return state->isPlaying() && (m_LastDirection != Direction::Forward || state->time < state->length());
    });
}

void UIMGActiveAnimation::Play(std::string clipName, Direction direction) {
    if (!IsDirection(direction))
        return;
    const Ref self(this);
    // Turns the last direction round; a last direction of Toggle itself gives Forward.
    if (direction == Direction::Toggle)
        direction = m_LastDirection == Direction::Forward ? Direction::Reverse : Direction::Forward;
    if (m_Animation)
        PlayClips(clipName, direction);
    else if (m_Animator)
        PlayAnimator(clipName, direction);
}

void UIMGActiveAnimation::Play(const Ref<ClipAnimation>& animation, std::string clipName, Direction direction,
                               EnableCondition condition, bool loop) {
    if (!animation || !IsDirection(direction))
        return;
    const Ref self(this);
    const Ref<ClipAnimation> target = animation;
    if (!GetActive(target->sceneObject())) {
        if (condition != EnableCondition::EnableThenPlay)
            return;
        target->sceneObject()->SetActive(true);
    }
    m_Animation = target;
    m_isLoop = loop;
    Play(std::move(clipName), direction);
    Sample();
}

void UIMGActiveAnimation::PlayClips(const std::string& clipName, Direction direction) {
    setEnabled(true);
    // Enabling can run OnEnable, which samples when disableContinue is set and may thereby clear
    // the animation.
    if (!m_Animation)
        return;
    m_Animation->setEnabled(false);
    // A name that the content got wrong plays nothing, and the play ends on the next frame.
    if (!clipName.empty() && !m_Animation->GetState(clipName))
        Console::LogError(
            Format("UIMGActiveAnimation => {0} has no clip {1}", m_Animation->sceneObject()->name(), clipName));
    // An empty name during a play restarts nothing: the running clips only take the new direction.
    if (!clipName.empty() || !m_Animation->isPlaying())
        m_Animation->Play(clipName);

    for (const Ref<ClipState>& state : m_Animation->states()) {
        if (!clipName.empty() && state->name() != clipName)
            continue;
        // The absolute value keeps a second Reverse from flipping back to forward. With a length
        // of 2 and a speed of 1.5, Reverse gives -1.5 and moves a time of 0 to 2, while a time of
        // 0.8 stays and runs back from there.
        state->speed = std::abs(state->speed) * static_cast<int>(direction);
        if (direction == Direction::Reverse && state->time == 0)
            state->time = state->length();
        else if (direction == Direction::Forward && state->time == state->length())
            state->time = 0;
    }
    m_LastDirection = direction;
    m_Clip = clipName;
    m_Notify = true;
    Sample();
}

void UIMGActiveAnimation::PlayAnimator(const std::string& clipName, Direction direction) {
    // Read before m_LastDirection changes, since isPlaying depends on it. The same clip at 0.4
    // then just runs the other way from 0.4.
    const bool turnsInPlace = enabled() && isPlaying() && clipName == m_Clip;
    m_LastDirection = direction;
    if (turnsInPlace)
        return;
    setEnabled(true);
    // The stepper moves the state by hand, on its own clock. Left to advance by itself as well, the animator added
    // the game's time to each step: a play ran twice as fast, or nine times at a time scale of 8, and a play backward
    // stood still and never finished.
    m_Animator->setEnabled(false);
    m_Notify = true;
    m_Clip = clipName;
    m_Animator->Play(clipName, 0, direction == Direction::Forward ? 0 : 1);
}

void UIMGActiveAnimation::Stop() {
    const Ref self(this);
    // Samples the final pose while the clips still play, so it comes before their Stop.
    Finish();
    m_isLoop = false;
    if (m_Animation)
        m_Animation->Stop();
}

// Only moves the time of the current clip; the pose follows with the next sampling.
void UIMGActiveAnimation::Skip() {
    if (const Ref<ClipState> state = m_Animation ? m_Animation->GetState(m_Clip) : nullptr)
        MoveTo(*state, Edge::End);
}

void UIMGActiveAnimation::SkipAni() {
    MoveAllTo(Edge::End);
}

void UIMGActiveAnimation::ResetAni() {
    MoveAllTo(Edge::Start);
    Sample();
}

void UIMGActiveAnimation::Finish() {
    MoveAllTo(Edge::End);
    // An animator has no clip states for MoveAllTo to move, so it is sent to normalized time 1
    // after a forward play and 0 after a backward one.
    if (m_Animator && (!m_Animation || m_LastDirection == Direction::Toggle))
        m_Animator->Play(m_Clip, 0, m_LastDirection == Direction::Forward ? 1 : 0);
    Sample();
}

void UIMGActiveAnimation::ResetStatus(const Ref<ClipAnimation>& animation, bool callOnFinish, std::string clipName,
                                      Direction direction) {
    if (!IsDirection(direction))
        return;
    m_Animation = animation;
    Settle(Edge::Start, callOnFinish, std::move(clipName), direction);
}

void UIMGActiveAnimation::SkipStatus(const Ref<ClipAnimation>& animation, bool callOnFinish, std::string clipName,
                                     Direction direction) {
    if (!IsDirection(direction))
        return;
    m_Animation = animation;
    Settle(Edge::End, callOnFinish, std::move(clipName), direction);
}

void UIMGActiveAnimation::Settle(Edge edge, bool callOnFinish, std::string clipName, Direction direction) {
    if (!m_Animation)
        return;
    const Ref self(this);
    // Set first, so that Play resolves Toggle against Toggle and takes Forward, whatever ran
    // before.
    m_LastDirection = direction;
    Play(clipName.empty() ? m_Clip : std::move(clipName), direction);
    MoveAllTo(edge);
    Sample();
    // Play left the stepper on: with both flags off, its next Update ends without a replay or a
    // second onFinished.
    m_isLoop = m_Notify = false;
    if (m_Animation)
        m_Animation->Stop();
    if (callOnFinish && onFinished)
        onFinished();
}

void UIMGActiveAnimation::ReStoreAnimState() {
    if (m_Animation && m_Animation->Play())
        m_Animation->GetState()->time = cacheStateTime;
    Sample();
}

void UIMGActiveAnimation::OnEnable() {
    if (disableContinue)
        ReStoreAnimState();
}

void UIMGActiveAnimation::Update() {
    const float seconds = useUnscaleTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // A stopped clock neither moves nor ends a play; with useUnscaleTime the play runs on at a
    // time scale of 0.
    if (seconds == 0)
        return;
    if (!m_Animator && !m_Animation)
        return setEnabled(false);

    const Ref self(this);
    if ((m_Animator ? StepAnimator(seconds) : StepClips(seconds)) || !self)
        return;
    // Off before the replay or the callback, because a Play in either switches the stepper on
    // again.
    setEnabled(false);
    if (m_isLoop)
        Play(m_Clip, m_LastDirection);
    else if (std::exchange(m_Notify, false) && onFinished)
        onFinished();
}

bool UIMGActiveAnimation::StepAnimator(float seconds) {
    m_Animator->Step(m_LastDirection == Direction::Reverse ? -seconds : seconds);
    if (isPlaying())
        return true;
    if (m_Animator)
        m_Animator->setEnabled(false);
    return false;
}

bool UIMGActiveAnimation::StepClips(float seconds) {
    bool goesOn = false;
    for (const Ref<ClipState>& state : m_Animation->states()) {
        if (!state->isPlaying())
            continue;
        // At a speed of -2, 0.5 seconds make a step of -1: a time of 0.6 becomes -0.4, is set to 0
        // and ends. One clip short of its end keeps the whole play going.
        const float step = seconds * state->speed;
        state->time += step;
        if (step < 0 ? state->time > 0 : state->time < state->length())
            goesOn = true;
        else
            state->time = step < 0 ? 0 : state->length();
    }
    // Cached before sampling, which may switch this object off; the next OnEnable resumes from
    // this time.
    if (const Ref<ClipState> state = disableContinue ? m_Animation->GetState() : nullptr)
        cacheStateTime = state->time;
    Sample();
    return goesOn;
}

void UIMGActiveAnimation::MoveTo(ClipState& state, Edge edge) const {
    // For a length of 2, End is 2 forward and 0 backward, and Start is the opposite. Toggle names
    // no end, so the time stays.
    if (m_LastDirection != Direction::Toggle)
        state.time = (edge == Edge::End) == (m_LastDirection == Direction::Forward) ? state.length() : 0;
}

void UIMGActiveAnimation::MoveAllTo(Edge edge) {
    if (m_Animation)
        for (const Ref<ClipState>& state : m_Animation->states())
            MoveTo(*state, edge);
}

void UIMGActiveAnimation::Sample() {
    if (m_Animation)
        m_Animation->Sample();
}

} // namespace Vesk
