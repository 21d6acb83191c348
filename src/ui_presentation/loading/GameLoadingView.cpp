/*
 * Turns progress reports of weighted loading tasks into one total from 0 to 1 and puts it on a
 * bar, its text and a dungeon circle. Reports arrive through the event that Init subscribes to, or
 * from a timed fill, and pass through SetTaskProg or UpdateTotal into SetProgress. With automatic
 * show and hide on, CheckAuto then shows the view below completion, and at completion hides it and
 * runs the callbacks. SetViewGO binds a template at any time: progress and the notice, version and
 * dungeon texts are kept here and put on the next template bound. Parts that a template lacks are
 * null, and their setters skip them.
 */
#include "ui_presentation/loading/GameLoadingView.h"

#include "core/events/EventDispatcher.h"
#include "core/files/TPHelper.h"
#include "core/game/ScreenResizeHelper.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/animation/Animator.h"
#include "platform/device/Random.h"
#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/ScopeExit.h"
#include "platform/tasks/Workers.h"
#include "ui/tools/CanvasDepth.h"
#include "ui/tools/CanvasTools.h"
#include "ui_presentation/loading/GameLoadingHelper.h"

#include <cmath>

namespace Vesk {
namespace {

using enum GameLoadingTaskType;

// The dungeon type that is shown when dungeon info is asked for without a type.
constexpr std::string_view CommonDungeon = "Common";

/// Whole steps of `step` seconds in `seconds`, kept within int's range for any step, 0 and below included.
int StepsIn(double seconds, double step) {
    // A step of 0 gives infinity, which the clamp below turns into the largest int, or NaN when no
    // time has passed either, which counts as no step. A negative step gives a negative quotient
    // and ends up as 0.
    const double steps = std::floor(seconds / step);
    if (std::isnan(steps))
        return 0;
    // The clamp comes before the conversion, as a double outside int's range has no int value to
    // convert to.
    return Mathf::ToInt(std::clamp(steps, 0.0, double(INT32_MAX)));
}

// Looks a component up by its child path. A missing child and a missing component both give null,
// so a template may leave parts out; the view itself must not be null.
template <class T>
Ref<T> Part(const Ref<SceneObject>& view, std::string_view path) {
    const Ref<Transform> found = view->transform()->Find(path);
    return found ? found->sceneObject()->GetComponent<T>() : nullptr;
}

Ref<SceneObject> ObjectAt(const Ref<SceneObject>& view, std::string_view path) {
    const Ref<Transform> found = view->transform()->Find(path);
    return found ? found->sceneObject() : nullptr;
}

// A missing parent gives an empty list, so loops over a template's optional lists need no check of
// their own.
std::vector<Ref<SceneObject>> ChildrenAt(const Ref<SceneObject>& view, std::string_view path) {
    const Ref<SceneObject> parent = ObjectAt(view, path);
    return parent ? parent->children() : std::vector<Ref<SceneObject>>();
}

void SetText(const Ref<Text>& text, const std::string& content) {
    if (text)
        text->setText(content);
}

// Replaces the alpha and keeps the colour's other channels, unlike SetColor, which overwrites all
// of them.
void SetAlpha(const Ref<Graphic>& graphic, float alpha) {
    if (graphic)
        graphic->setColor(graphic->color().WithAlpha(alpha));
}

void SetColor(const Ref<Graphic>& graphic, Color color) {
    if (graphic)
        graphic->setColor(color);
}

void Show(const Ref<SceneObject>& object, bool isShown) {
    if (object)
        object->SetActive(isShown);
}

void Run(const Action& action) {
    if (action)
        action();
}

} // namespace

// Maps a task to a translated phase name. Tasks that share a key, such as the preparation steps
// from ResVarFile to GameInit, show one unchanged phase text while they follow each other. None
// and values outside the enum give an empty text, without a translation lookup.
std::string GameLoadingView::PhaseText(GameLoadingTaskType taskType) {
    const char* key = nullptr;
    switch (taskType) {
    case GameUpdate:
        key = "UpdateGame";
        break;
    case ResVarFile:
    case ResDepFile:
    case UISADepFile:
    case ShaderList:
    case GameCritRes:
    case GameInit:
        key = "InitGame";
        break;
    case Login:
        key = "Login";
        break;
    case ConnectToServer:
        key = "Connecting";
        break;
    case ResPreloadForCreateRole:
    case GameScenePreload:
        key = "PrepareRes";
        break;
    case GameScene:
        key = "EnterScene";
        break;
    case LeftScene:
        key = "LeftScene";
        break;
    case ChangeRoles:
        key = "ChangeRole";
        break;
    case DLCUpdate:
        key = "UpdateExtraRes";
        break;
    default:
        return "";
    }
    return TPHelper::I18NGetContent(key);
}

void GameLoadingView::Init() {
    // Scripts may call it again; a second subscription would take every report twice, and run the held after-hide
    // callbacks twice at 100 %.
    const Delegate<void(GameLoadingTaskType, float)> handler(this, &GameLoadingView::OnTaskProgUpdated);
    // Removal finds the earlier subscription because the delegate is built from the same object
    // and method; on the first call there is nothing to remove.
    EventDispatcher::RemoveEventListener(GameLoadingEvent::TaskProgUpdated, handler);
    EventDispatcher::AddEventListener(GameLoadingEvent::TaskProgUpdated, handler);
}

// A change in either direction forgets the last completion. Switching it on therefore acts on the
// current progress at once: an unfinished phase shows the view, and one already at 100 % runs the
// hide sequence.
void GameLoadingView::setIsAutoShowHide(bool isAuto) {
    if (std::exchange(_isAutoShowHide, isAuto) == isAuto)
        return;
    _hasCompleted = false;
    CheckAuto();
}

// Declares a new phase: the tasks, what each one weighs, and a progress of 0 for each. Empty lists
// leave the running phase as it is. Weights beyond the number of tasks are ignored, and a task
// listed twice takes its last weight.
void GameLoadingView::SetTaskProgresses(const std::vector<GameLoadingTaskType>& subTaskTypeList,
                                        const std::vector<float>& subProgList) {
    if (subTaskTypeList.empty() || subProgList.empty())
        return;
    if (subProgList.size() < subTaskTypeList.size())
        throw ArgumentError(
            Format("{0} loading tasks have only {1} weights", subTaskTypeList.size(), subProgList.size()));
    // A weight below 0 would take progress back, and one that is not a finite number would spoil every total.
    for (size_t i = 0; i < subTaskTypeList.size(); ++i)
        if (!(std::isfinite(subProgList[i]) && subProgList[i] >= 0))
            throw ArgumentError(Format("The loading task {0} cannot weigh {1}: a weight is a number of 0 or more",
                                       subTaskTypeList[i], subProgList[i]));
    // Cleared after the checks above, so a call that throws leaves the earlier phase whole. Both
    // dictionaries are always filled with the same keys, which UpdateTotal relies on.
    _subProgDict.clear();
    _curSubProgDict.clear();
    // The next arrival at 100 % belongs to this phase and must run the hide sequence again. The
    // shown progress itself stays until a task reports.
    _hasCompleted = false;
    for (size_t i = 0; i < subTaskTypeList.size(); ++i) {
        _subProgDict[subTaskTypeList[i]] = subProgList[i];
        _curSubProgDict[subTaskTypeList[i]] = 0;
    }
}

void GameLoadingView::SetTaskProgressesOrNone(const std::optional<std::vector<GameLoadingTaskType>>& subTaskTypeList,
                                              const std::optional<std::vector<float>>& subProgList) {
    if (subTaskTypeList && subProgList)
        SetTaskProgresses(*subTaskTypeList, *subProgList);
}

// Takes one flat list whose first half is task types and whose second half is their weights, in
// the same order: four values A, B, 0.25, 0.75 give A the weight 0.25 and B the weight 0.75. A
// missing list, or one with fewer than two values, is ignored rather than refused.
void GameLoadingView::SetTaskProgressesFromList(const std::optional<std::vector<Any>>& values) {
    if (!values || values->size() < 2)
        return;
    // An odd count would take a task type for a weight.
    if (values->size() % 2 != 0)
        throw ArgumentError(Format("{0} values do not split into as many loading tasks as weights", values->size()));
    const std::vector<Any>& list = *values;
    const size_t half = list.size() / 2;
    std::vector<GameLoadingTaskType> types;
    std::vector<float> weights;
    for (size_t i = 0; i < half; ++i)
        types.push_back(static_cast<GameLoadingTaskType>(list[i].Get<int32_t>()));
    for (size_t i = half; i < list.size(); ++i)
        weights.push_back(static_cast<float>(list[i].Get<double>()));
    SetTaskProgresses(types, weights);
}

void GameLoadingView::OnTaskProgUpdated(GameLoadingTaskType taskType, float progress) {
    SetTaskProg(taskType, progress);
}

void GameLoadingView::SetTaskProg(GameLoadingTaskType taskType, float progress) {
    // A report for a task outside the declared phase is dropped, so a late report from the phase
    // before cannot move the bar.
    float* stored = FindValue(_curSubProgDict, taskType);
    if (!stored)
        return;
    // A task's share runs from 0 to 1: one that reports more would count as other tasks' work done.
    if (std::isnan(progress))
        return ZLogger::Error("【GameLoading】the task {0} reported a progress that is not a number; it stays at {1}",
                              taskType, *stored);
    *stored = std::clamp(progress, 0.0f, 1.0f);
    UpdateTotal(taskType);
}

// Adds up weight times progress. With weights 0.25 and 0.75, a finished first task and a half-done
// second one give 0.25 + 0.375 = 0.625. The weights need not add up to 1: a larger total is
// clamped in TakeProgress, while a smaller sum keeps the phase from reaching 1.
void GameLoadingView::UpdateTotal(GameLoadingTaskType taskType) {
    float total = 0;
    for (const auto& [type, weight] : _subProgDict)
        total += weight * _curSubProgDict[type];
    ZLogger::Info("【GameLoading】任务：{0}，进度：{1}，总进度：{2}", taskType, _curSubProgDict[taskType], total);
    SetProgress(total, taskType);
}

// Stores a progress for display and tells whether it was accepted. On false the earlier value
// stays, and callers must neither move the bar nor call CheckAuto.
bool GameLoadingView::TakeProgress(float progress) {
    // The bar and its per-cent text cannot show one; it would hide what was shown, or show the view again at 100 %.
    if (!std::isfinite(progress)) {
        ZLogger::Error("【GameLoading】a progress of {0} cannot be shown; it stays at {1}", progress, _progress);
        return false;
    }
    // Beyond the bar's ends the text would say more than 100 % or less than 0, and a phase past 100 % never hide.
    _progress = std::clamp(progress, 0.0f, 1.0f);
    return true;
}

void GameLoadingView::SetProgress(float progress, GameLoadingTaskType taskType) {
    if (!TakeProgress(progress))
        return;
    // The clamped value is used from here on, so bar, text and completion check agree.
    progress = _progress;
    SetSliderAndCircle(progress, false);
    const std::string phase = PhaseText(taskType);
    const std::string whole = Format("{0} {1:F0}%", phase, LoadingPercent(progress));
    if (const Ref<LoadingViewSliderItem> slider = CurrentSlider()) {
        slider->SetProcess(phase, whole, progress);
        // Kept for ReapplyRemembered, which writes this text on a newly bound template. A look
        // without a progress description leaves the remembered text alone.
        if (slider->hasProgDesc())
            _progressContent = whole;
    }
    // Comes last because it can hide the view and run callbacks, which may declare another phase;
    // the bar and text of this report must be in place by then.
    CheckAuto();
}

void GameLoadingView::SetProgress(float progress, const std::string& value) {
    const bool isTaken = TakeProgress(progress);
    if (isTaken)
        SetSliderAndCircle(_progress, false);
    // The caller's text is shown even when the number was refused; the bar and the visibility then
    // stay as they were.
    SetProgress(value);
    if (isTaken)
        CheckAuto();
}

void GameLoadingView::SetProgress(const std::string& value) {
    _progressContent = value;
    if (const Ref<LoadingViewSliderItem> slider = CurrentSlider())
        slider->DirectSetProcessInfo(value);
}

// Fills one task over time without real reports: each waitTime seconds add speed to its progress,
// for at most time seconds. The speed is checked before the running fill ends, so a refused call
// does not interrupt it.
void GameLoadingView::SmoothLoading(GameLoadingTaskType taskType, float time, float speed, float waitTime) {
    if (!(std::isfinite(speed) && speed >= 0))
        throw ArgumentError(Format(
            "The loading task {0} cannot advance by {1} a step: a speed is a number of 0 or more", taskType, speed));
    EndSmoothLoading();
    _loadingCor = BaseCoroutineHelper::Instance()->StartCoroutine(Smooth(Ref(this), taskType, time, speed, waitTime));
}

void GameLoadingView::EndSmoothLoading() {
    EndTask(_loadingCor);
}

// Counts the steps due by real elapsed time, not by wake-ups, so a slow frame loses none. With
// waitTime 0.25 and speed 0.125, a check at 0.6 seconds finds 2 steps due and adds whatever part
// of that 0.25 is not yet added. The view is passed as a reference so that it outlives the waits.
Routine GameLoadingView::Smooth(Ref<GameLoadingView> view, GameLoadingTaskType taskType, float time, float speed,
                                float waitTime) {
    if (!FindValue(view->_curSubProgDict, taskType))
        co_return;
    const double start = Time::unscaledTime();
    int steps = 0;
    // Gives true once the task has reached 1, or has left the phase: a new phase may have been declared meanwhile.
    const auto catchUp = [&](double elapsed) {
        const int due = StepsIn(elapsed, waitTime);
        if (due <= steps)
            return false;
        // Looked up again each time, since declaring a phase during a wait clears the dictionary
        // and would leave an older pointer dangling.
        float* progress = FindValue(view->_curSubProgDict, taskType);
        if (!progress)
            return true;
        *progress += speed * static_cast<float>(due - steps);
        steps = due;
        const bool isFull = *progress > 1;
        if (isFull)
            *progress = 1;
        // The progress pointer must not be used after this call: completing the phase can run
        // callbacks that declare a new one and clear the dictionary. The result was therefore read
        // beforehand.
        view->UpdateTotal(taskType);
        return isFull;
    };
    bool isFull = false;
    while (!isFull && Time::unscaledTime() - start < time) {
        isFull = catchUp(Time::unscaledTime() - start);
        if (isFull)
            break;
        co_await WaitRealSeconds{waitTime};
    }
    // The last wake-up inside the loop may come before the final steps are due. Settling with the
    // nominal time makes the sum independent of the frame rate: time 1, waitTime 0.25 and speed
    // 0.125 give 4 steps, so 0.5, even if the last check came at 0.8 with 3 steps.
    if (!isFull)
        catchUp(time);
    co_await NextFrame();
}

// Decides visibility from the current progress. Completion runs a fixed order: the hide callback,
// the hide, the one-time after-hide callbacks, then the held ones. Repeated reports of 100 % do
// nothing until something resets _hasCompleted.
void GameLoadingView::CheckAuto() {
    if (!_isAutoShowHide)
        return;
    // A progress that is not a number is not complete either.
    if (!(std::abs(1 - _progress) < LoadingCompleteWithin)) {
        // Falling below completion arms the sequence again, and the show cancels a hide that is
        // still waiting.
        _hasCompleted = false;
        return SetActive(true, false);
    }

    // A callback that reports completion again would otherwise start the sequence inside itself, without end. One that
    // declares the next phase and completes it is a new completion, whose callbacks the script waits for.
    if (_isHiding) {
        // _hasCompleted is true when the sequence starts, so a repeated 100 % leaves this flag
        // unset. It is set when a callback has reset the completion, for example by declaring a
        // phase, and then reached 100 % again.
        _completedWhileHiding |= !_hasCompleted;
        return;
    }
    if (std::exchange(_hasCompleted, true))
        return;
    // The callbacks are the scripts'. One that raises is logged, and the view still hides and calls the others.
    const Ref self(this);
    _isHiding = true;
    const ScopeExit hidden([this] { _isHiding = false; });
    // Both callbacks are taken before StopAll and SetActive, which clear the members.
    const Action onHide = _autoHideCallback;
    const Multicast<void()> afterHide = _afterAutoHideCallback;
    StopAll();
    Guarded([&] { Run(onHide); });
    // With a hide delay set, this merely starts the wait, so the after-hide callbacks below run
    // while the view can still be seen.
    SetActive(false, false);
    afterHide.ForEach([](const Action& each) { Guarded(each); });
    // Read after the one-time callbacks have run, so a held callback that one of them adds or
    // removes already counts here. Held callbacks stay registered for later completions.
    const Multicast<void()> held = _holdAfterAutoHideCallback;
    held.ForEach([](const Action& each) { Guarded(each); });
    // In the next frame, so that callbacks that complete a phase each time cannot keep the frame from ending.
    if (std::exchange(_completedWhileHiding, false))
        PostToMainThread([self] { self->CheckAuto(); });
}

// Shows or hides the view, with a hide delayed unless at_once is set. The wish is remembered even
// without a template, and ReapplyRemembered applies it to the next one.
void GameLoadingView::SetActive(bool isActive, bool at_once) {
    _isActive = isActive;
    if (isActive)
        _hasCompleted = false;
    if (!_viewGO)
        return;
    // A show wins over a hide that is still waiting.
    if (isActive)
        EndTask(_delayDisapper);
    // No change means that the one-time callbacks below survive. Showing a view whose hide was
    // waiting also ends here, as the object is still active.
    if (_viewGO->activeSelf() == isActive)
        return;
    // A change of visibility uses the one-time callbacks up; held ones stay. A caller that still
    // wants to run them must take them first, as CheckAuto does.
    _autoHideCallback = nullptr;
    _afterAutoHideCallback.Clear();
    if (isActive) {
        _viewGO->SetActive(true);
        return;
    }
    if (_delayDisapperTime > 0 && !at_once) {
        // A second hide during the wait joins the first one instead of starting the delay over.
        if (!IsHideWaiting())
            _delayDisapper = BaseCoroutineHelper::Instance()->StartCoroutine(Disappear(Ref(this)));
        return;
    }
    EndTask(_delayDisapper);
    _viewGO->SetActive(false);
}

Routine GameLoadingView::Disappear(Ref<GameLoadingView> view) {
    co_await WaitRealSeconds{view->_delayDisapperTime};
    // The hide below would otherwise stop this very task.
    view->_delayDisapper = nullptr;
    // Goes through SetActive again, so one-time callbacks registered during the wait are cleared
    // when the hide takes effect.
    view->SetActive(false, true);
}

void GameLoadingView::SetAutoHideCallback(Action action) {
    _autoHideCallback = std::move(action);
}

void GameLoadingView::SetAfterAutoHideCallback(Action action, bool isHold) {
    // A held callback runs at every completion, while the other kind lasts until the next change
    // of visibility or StopAll. Setting replaces the whole list of that kind, and an empty action
    // just clears it.
    Multicast<void()>& callbacks = isHold ? _holdAfterAutoHideCallback : _afterAutoHideCallback;
    callbacks.Clear();
    if (action)
        callbacks += action;
}

void GameLoadingView::AddAfterAutoHideCallback(const Action& action, bool isHold) {
    if (action)
        (isHold ? _holdAfterAutoHideCallback : _afterAutoHideCallback) += action;
}

void GameLoadingView::RemoveAfterAutoHideCallback(const Action& action, bool isHold) {
    if (action)
        (isHold ? _holdAfterAutoHideCallback : _afterAutoHideCallback) -= action;
}

// Ends notice rotation, waiting hide and timed fill, and drops the one-time callbacks. Held
// callbacks remain.
void GameLoadingView::StopAll() {
    EndTask(_changeNotice);
    // A waiting hide is carried out now rather than cancelled, or the view would stay on screen.
    if (_delayDisapper)
        SetActive(false, true);
    // Still needed after the hide above, which returns before ending the wait when no template is
    // bound or the object is already inactive.
    EndTask(_delayDisapper);
    EndTask(_loadingCor);
    _autoHideCallback = nullptr;
    _afterAutoHideCallback.Clear();
}

// The member is emptied before the stop, so code that the stop sets off finds no task there and
// cannot stop it twice.
void GameLoadingView::EndTask(Ref<Task>& task) {
    if (const Ref<Task> running = std::exchange(task, nullptr))
        running->Stop();
}

void GameLoadingView::SetTip(const std::string& text) {
    _tipContent = text;
    SetText(_tipText, text);
}

void GameLoadingView::SetVersion(const std::string& text) {
    _versionContent = text;
    SetText(_versionText, text);
}

void GameLoadingView::SetNotice(const std::string& text) {
    // A rotation still running would overwrite this text at its next turn.
    EndDelayTimeChange();
    _noticeContent = text;
    SetText(_noticeText, text);
}

void GameLoadingView::DelayTimeChangeNotice(std::vector<std::string> noticeList, float delayTime) {
    // Checked first: an empty list has nothing to pick from, and a refused call leaves the current
    // rotation running.
    if (noticeList.empty())
        throw ArgumentError("The notices to rotate are missing");
    EndDelayTimeChange();
    _changeNotice =
        BaseCoroutineHelper::Instance()->StartCoroutine(RotateNotices(Ref(this), std::move(noticeList), delayTime));
}

Routine GameLoadingView::RotateNotices(Ref<GameLoadingView> view, std::vector<std::string> noticeList,
                                       float delayTime) {
    // The rotation ends by itself once the view is hidden or the notice text is disabled or
    // unbound, and showing the view again does not restart it. Picks are independent, so a notice
    // can come twice in a row.
    while (view->IsShowNotice() && view->_isActive) {
        view->_noticeContent = noticeList[Random::Range(0, static_cast<int>(noticeList.size()))];
        SetText(view->_noticeText, view->_noticeContent);
        co_await WaitRealSeconds{delayTime};
    }
}

void GameLoadingView::EndDelayTimeChange() {
    EndTask(_changeNotice);
}

bool GameLoadingView::IsShowNotice() const {
    return _noticeText && _noticeText->enabled();
}

// The version text follows the notice text. Disabling them also ends a rotation at its next turn,
// through IsShowNotice.
void GameLoadingView::SetShowNoticeState(bool isShow) {
    if (_noticeText)
        _noticeText->setEnabled(isShow);
    if (_versionText)
        _versionText->setEnabled(isShow);
}

// Binds a template, or unbinds the current one when given null. The order matters: the parts are
// found first, because the slider looks need the bar, and the remembered state is applied once the
// looks and dungeon lists it writes to exist.
void GameLoadingView::SetViewGO(const Ref<SceneObject>& viewGO, const Ref<SceneObject>& viewBGGO) {
    const Ref self(this);
    if (!viewGO) {
        UnbindTemplate();
        GameLoadingHelper::SpecialInit(nullptr);
        return;
    }
    _viewGO = viewGO;
    _viewBGGO = viewBGGO;
    FindTemplateParts(viewGO);
    BindDungeonLists(viewGO);
    BindSliderLooks(viewGO);
    BindBackground(viewGO, viewBGGO);
    ReapplyRemembered();
    SortAndLayOut();
    GameLoadingHelper::SpecialInit(viewGO);
}

void GameLoadingView::FindTemplateParts(const Ref<SceneObject>& viewGO) {
    _dungeonInfoPanel = ObjectAt(viewGO, "DungeonInfoPanel");
    _tipPanel = ObjectAt(viewGO, "TipPanel");
    _progSlider = Part<Slider>(viewGO, "SldLoading");
    _progSliderRect = _progSlider ? _progSlider->rectTransform() : nullptr;
    // Measured only when the bar is a different object. ResizeSlider changes the width and height
    // position, so measuring the same bar again on a repeated binding would take a laid-out size
    // for the template's own.
    if (_progSliderRect != _measuredSliderRect) {
        // The bar bound before gets its own measures back: two scenes that take turns, each with its template, would
        // otherwise measure each bar as the other binding's layout left it.
        if (const Ref<RectTransform> before = std::exchange(_measuredSliderRect, _progSliderRect);
            before && !before->IsDestroyed()) {
            before->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, _sliderDefaultWidth);
            before->setAnchoredPosition({before->anchoredPosition().x, _sliderDefaultY});
        }
        if (_progSliderRect) {
            _sliderDefaultWidth = _progSliderRect->rect().width;
            _sliderDefaultY = _progSliderRect->anchoredPosition().y;
        }
    }
    _noticeText = Part<Text>(viewGO, "NoticePanel/Text");
    _versionText = Part<Text>(viewGO, "TextVersion");
    _tipText = Part<Text>(viewGO, "TipPanel/Text");
    _dungeonDescGroup = Part<CanvasGroup>(viewGO, "DungeonInfoPanel/DescPanel");
    _dungeonMaskGroup = Part<CanvasGroup>(viewGO, "DungeonInfoPanel/Mask");
    _dungeonMaskRect = Part<RectTransform>(viewGO, "DungeonInfoPanel/Mask");
    _dungeonNumberText = Part<Text>(viewGO, "DungeonInfoPanel/Name/Number");
    _dungeonNameText = Part<Text>(viewGO, "DungeonInfoPanel/Name");
    _dungeonDescNameText = Part<Text>(viewGO, "DungeonInfoPanel/DescPanel/Content/DescName");
    _dungeonDescText = Part<Text>(viewGO, "DungeonInfoPanel/DescPanel/Content/Desc");
    _rightDownEffectRoot = ObjectAt(viewGO, "AnimationPanel/EffectPanel");
}

// Indexes the masks and circle entries by object name, which is the dungeon type; of two with the
// same name the first is kept. All start hidden, and ShowDungeonParts later shows the ones for the
// current type.
void GameLoadingView::BindDungeonLists(const Ref<SceneObject>& viewGO) {
    _dungeonTypeToMaskGo.clear();
    for (const Ref<SceneObject>& mask : ChildrenAt(viewGO, "DungeonInfoPanel/Mask")) {
        _dungeonTypeToMaskGo.try_emplace(mask->name(), mask);
        mask->SetActive(false);
    }
    _dungeonCircle = Part<Image>(viewGO, "DungeonInfoPanel/CircleSlider");
    if (_dungeonCircle)
        _dungeonCircle->setFillAmount(DungeonInfoCircleStartVal);
    _dungeonTypeToSlider.clear();
    for (const Ref<SceneObject>& entry : ChildrenAt(viewGO, "DungeonInfoPanel/CircleSlider/List")) {
        const Ref<Image> image = Part<Image>(entry, "Slider");
        if (image)
            image->setFillAmount(1);
        // An entry without an image is stored as null, so users of this dictionary must check the
        // value as well as the key.
        _dungeonTypeToSlider.try_emplace(entry->name(), image);
        entry->SetActive(false);
    }
}

void GameLoadingView::BindSliderLooks(const Ref<SceneObject>& viewGO) {
    // Each binding goes back to the default look, so a caller that wants another must choose it
    // again after SetViewGO.
    _progSliderTypeName = DefaultSliderTypeName;
    _sliderItem.clear();
    const Ref<SceneObject> sliderObject = _progSlider ? _progSlider->sceneObject() : nullptr;
    for (const Ref<SceneObject>& look : ChildrenAt(viewGO, "SldLoading/BgList")) {
        const auto item = New<LoadingViewSliderItem>(sliderObject, look->name());
        item->SetActive(item->key == _progSliderTypeName);
        _sliderItem.try_emplace(item->key, item);
    }
}

void GameLoadingView::BindBackground(const Ref<SceneObject>& viewGO, const Ref<SceneObject>& viewBGGO) {
    // A failed reload of the template gives no background.
    if (viewBGGO) {
        // Unscaled time keeps the background animation running when game time is slowed or paused.
        if (const Ref<Animator> animator = As<Animator>(CanvasTools::AddMissingComponent(viewBGGO, "Animator")))
            animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    }
    // The helper of the binding before still hears the director's stops, of the same template when it is bound again.
    if (const Ref<TimelineDirectorHelper> before = _playableDirector)
        before->InitEvents({});
    _playableDirector = TimelineDirectorHelper::Create(viewGO);
    if (viewBGGO) {
        _playableDirector->AddGameObjectBinding("BgFadeIn", viewBGGO);
        _playableDirector->AddGameObjectBinding("BgFadeOut", viewBGGO);
    }
}

void GameLoadingView::ReapplyRemembered() {
    SetSliderAndCircle(_progress, false);
    if (const Ref<LoadingViewSliderItem> slider = CurrentSlider())
        slider->DirectSetProcessInfo(_progressContent);
    SetText(_noticeText, _noticeContent);
    SetText(_versionText, _versionContent);
    // The four dungeon texts are written together or not at all, as in SetDungeonInfo.
    if (_dungeonNumberText && _dungeonNameText && _dungeonDescNameText && _dungeonDescText) {
        _dungeonNumberText->setText(_dungeonNumberContent);
        _dungeonNameText->setText(_dungeonNameContent);
        _dungeonDescNameText->setText(_dungeonDescNameContent);
        _dungeonDescText->setText(_dungeonDescContent);
    }
    SetShowDungeonInfo(_isShowDungeonInfo, "");
    // The wait before a hide is for a view that was showing. A template bound while the view is hidden was never shown
    // and goes at once, unless a hide still waits, whose end it then shares.
    SetActive(_isActive, !_isActive && !IsHideWaiting());
}

void GameLoadingView::SortAndLayOut() {
    _viewGO->GetOrAddComponent<CanvasDepth>()->SetLayerAndOrder("TopLayer", 0, true);
    // Order 1 on the same layer puts the bar above the rest of the view, which has order 0.
    if (_progSlider)
        _progSlider->sceneObject()->GetOrAddComponent<CanvasDepth>()->SetLayerAndOrder("TopLayer", 1, true);
    ResizeMask();
    ResizeSlider(true);
    // Registered once for this object, not once per binding, or every new template would add
    // another pair of callbacks. They read the current members, so they follow whichever template
    // is bound.
    if (!std::exchange(_hasResizeCallbacks, true)) {
        ScreenResizeHelper::AddCallback(Action(this, &GameLoadingView::ResizeMask));
        ScreenResizeHelper::AddCallback(Action(this, &GameLoadingView::ResizeSliderWithoutReset));
    }
}

// Drops the references to the template but keeps progress, texts and visibility for the next one.
// The timeline director also stays, which is why the timeline methods check _viewGO as well.
void GameLoadingView::UnbindTemplate() {
    _progSlider = nullptr;
    _progSliderRect = nullptr;
    _viewGO = nullptr;
    _viewBGGO = nullptr;
    _noticeText = nullptr;
    _versionText = nullptr;
    _tipText = nullptr;
    _sliderItem.clear();
}

void GameLoadingView::ClearViewGO() {
    GameLoadingHelper::SpecialDestroy();
}

void GameLoadingView::SetShowBG(bool isShow) {
    Show(_viewBGGO, isShow);
}

void GameLoadingView::SetShowTip(bool isShow) {
    Show(_tipPanel, isShow);
}

void GameLoadingView::SetBGImgAlpha(float alpha) {
    if (_viewBGGO)
        SetAlpha(_viewBGGO->GetComponent<Image>(), alpha);
}

void GameLoadingView::SetShowSlider(bool isShow) {
    if (_progSlider)
        _progSlider->sceneObject()->SetActive(isShow);
    ResizeSlider(false);
}

// Shows the look with this name and hides the others. A name that no look has hides them all: the
// bar still moves, but CurrentSlider gives null and the progress texts are not shown. The new look
// may follow other layout rules, hence the resize.
void GameLoadingView::DirectSetSliderTypeName(const std::string& name) {
    _progSliderTypeName = name;
    for (const auto& [key, item] : _sliderItem)
        item->SetActive(key == name);
    ResizeSlider(false);
}

// Works from the measured width and height position, not the current ones, so repeated calls do
// not add up. The default look spans the background less its padding on both sides; other looks
// scale with the background width.
void GameLoadingView::ResizeSlider(bool isReset) {
    if (!ResizeSliderFlag || !_progSliderRect)
        return;
    const float backgroundWidth = ScreenResizeHelper::BGSizeDelta().x;
    Vector2 position = _progSliderRect->anchoredPosition();
    if (_progSliderTypeName == DefaultSliderTypeName) {
        _progSliderRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                                   backgroundWidth - 2 * DefaultSliderPadding);
        position.y = _sliderDefaultY;
    } else {
        // A reference width of 0 would divide by zero and counts as scale 1. For illustration, a
        // reference of 2000 and a background of 2500 give 1.25: a bar measured 800 wide at 40
        // becomes 1000 wide at 50.
        const float scale =
            isReset || SliderScaleFromScreenWidth == 0 ? 1 : backgroundWidth / SliderScaleFromScreenWidth;
        _progSliderRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, scale * _sliderDefaultWidth);
        position.y = scale * _sliderDefaultY;
    }
    _progSliderRect->setAnchoredPosition(position);
}

void GameLoadingView::ResizeMask() {
    if (_dungeonMaskRect)
        _dungeonMaskRect->setSizeDelta(ScreenResizeHelper::ScreenSize());
}

// Null when no template is bound or the chosen name has no look, so callers must check it.
Ref<LoadingViewSliderItem> GameLoadingView::CurrentSlider() const {
    const Ref<LoadingViewSliderItem>* found = FindValue(_sliderItem, _progSliderTypeName);
    return found ? *found : nullptr;
}

void GameLoadingView::SetSliderAndCircle(float progress, bool isDirect) {
    if (_progSlider)
        _progSlider->setValue(progress);
    // The circle normally moves only while dungeon info is shown. isDirect lets SetShowDungeonInfo
    // fill it although its flag already says hidden.
    if ((!_isShowDungeonInfo && !isDirect) || _showingDungeonType.empty() || !_dungeonCircle)
        return;
    const Ref<Image>* slider = FindValue(_dungeonTypeToSlider, _showingDungeonType);
    if (!slider || !*slider)
        return;
    const float start = DungeonInfoCircleStartVal;
    const float span = 1 - start;
    // Maps progress onto the part of the circle after its start; smaller progress stays at the
    // start. If the start were 0.2, a progress of 0.6 would fill 0.2 + 0.4 / 0.8 = 0.7. A start of
    // 1 leaves no span to divide by and shows a full circle.
    _dungeonCircle->setFillAmount(span == 0 ? 1 : start + std::max(0.0f, progress - start) / span);
}

// Without a type, showing falls back to the common dungeon, while hiding keeps the last type.
void GameLoadingView::SetShowDungeonInfo(bool isShow, const std::string& dungeonType) {
    if (!dungeonType.empty())
        _showingDungeonType = dungeonType;
    else if (isShow)
        _showingDungeonType = CommonDungeon;
    // Only a real switch sets the bar and circle, to empty on show and full on hide. _progress is
    // not touched, so the next accepted report puts the bar back to the true value.
    if (std::exchange(_isShowDungeonInfo, isShow) != isShow)
        SetSliderAndCircle(isShow ? 0 : 1, true);
    Show(_dungeonInfoPanel, isShow);
    // Starts each show with an opaque mask, whatever alpha an earlier fade left.
    if (isShow && _dungeonMaskGroup)
        _dungeonMaskGroup->setAlpha(1);
    ShowDungeonParts();
}

void GameLoadingView::ShowDungeonParts() {
    for (const auto& [key, mask] : _dungeonTypeToMaskGo)
        Show(mask, key == _showingDungeonType);
    // The stored image is the "Slider" child of a list entry, and it is the entry that was hidden
    // at binding, so its parent is the object to switch.
    for (const auto& [key, image] : _dungeonTypeToSlider)
        if (image)
            Show(image->sceneObject()->transform()->parent()->sceneObject(), key == _showingDungeonType);
}

void GameLoadingView::SetDungeonInfo(const std::string& number, const std::string& name, const std::string& descName,
                                     const std::string& desc, bool isLight) {
    // Stored before any part is checked, so texts set without a template appear when one is bound.
    _dungeonNumberContent = number;
    _dungeonNameContent = name;
    _dungeonDescNameContent = descName;
    _dungeonDescContent = desc;
    if (_dungeonDescGroup)
        _dungeonDescGroup->setAlpha(isLight ? 1 : 0.5f);
    if (!_dungeonNumberText || !_dungeonNameText || !_dungeonDescNameText || !_dungeonDescText)
        return;
    _dungeonNumberText->setText(number);
    _dungeonNameText->setText(name);
    _dungeonDescNameText->setText(descName);
    _dungeonDescText->setText(desc);
}

void GameLoadingView::SetDungeonInfoTextColor(Color nameColor, Color numberColor, Color descNameColor,
                                              Color descContentColor) {
    SetColor(_dungeonNameText, nameColor);
    SetColor(_dungeonNumberText, numberColor);
    SetColor(_dungeonDescNameText, descNameColor);
    SetColor(_dungeonDescText, descContentColor);
}

// Brings back full opacity for the background and the dungeon texts; the colours given to
// SetDungeonInfoTextColor stay.
void GameLoadingView::ResetDungeonInfo() {
    SetBGImgAlpha(1);
    for (const Ref<Text>& text : {_dungeonNameText, _dungeonNumberText, _dungeonDescNameText, _dungeonDescText})
        SetAlpha(text, 1);
}

// Resets the director first, then mutes every group but the given one, so the timeline plays from
// a reset state with that group alone.
void GameLoadingView::PlayTimeline(const std::string& group) {
    if (!_viewGO || !_playableDirector)
        return;
    _playableDirector->OnReset(false);
    _playableDirector->OnMuteOtherGroups(group);
    _playableDirector->OnPlay();
}

// Jumps to one moment of a group instead of playing it, with the same reset and muting as
// PlayTimeline.
void GameLoadingView::EvaluateTimeline(const std::string& group, float targetTime) {
    if (!_viewGO || !_playableDirector)
        return;
    // Before the reset, which runs the finish callbacks.
    TimelineDirectorHelper::CheckTime(targetTime);
    _playableDirector->OnReset(false);
    _playableDirector->OnMuteOtherGroups(group);
    _playableDirector->SetTime(targetTime, true);
}

void GameLoadingView::StopTimeline() {
    if (_viewGO && _playableDirector)
        _playableDirector->OnStop(false);
}

// Gives 0 without a template, so a caller that waits for this long goes on at once.
double GameLoadingView::GetTimelineDuration() const {
    return _viewGO && _playableDirector ? _playableDirector->GetDuration() : 0;
}

// Without a template the action is dropped, not kept for the next one, so it has to be added after
// SetViewGO.
void GameLoadingView::AddTimelineFinishEvents(const Action& action) {
    if (_viewGO && _playableDirector)
        _playableDirector->AddEvents(action);
}

void GameLoadingView::ResetTimelineMuteGroup() {
    if (_viewGO && _playableDirector)
        _playableDirector->OnMuteGroup("", false);
}

} // namespace Vesk
