#pragma once

#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Slider.h"
#include "platform/tasks/Task.h"
#include "ui_presentation/loading/GameLoadingTaskType.h"
#include "ui_presentation/loading/LoadingViewSliderItem.h"
#include "ui_presentation/motion/TimelineDirectorHelper.h"

namespace Vesk {

/// The game's one loading screen. It owns no objects: the loading view's template is bound to it, and it drives that
/// template's bar, texts, notice, dungeon panel and fade timeline.
///
/// A loading phase is a set of tasks with weights. Each task reports its own progress from 0 to 1, through the event
/// "GameLoadingEvent.TaskProgUpdated" or `SetTaskProg`, and the view shows the weighted sum with the phase's text. With
/// `isAutoShowHide` it shows itself below 100 % and hides at 100 %. It remembers its texts, progress and visibility,
/// and gives them to each template that is bound.
class SCRIPT_CLASS("Vesk") GameLoadingView final : public Object {
public:
    /// False stops every change of the bar's layout.
    static inline bool ResizeSliderFlag = true;
    static inline float DungeonInfoCircleStartVal = 0.024f;
    /// The background's width for which the other bars were drawn.
    static inline float SliderScaleFromScreenWidth = 2340;
    /// On each side of the default bar.
    static inline float DefaultSliderPadding = 120;
    static inline std::string DefaultSliderTypeName = "Simple";

    NO_SCRIPT GameLoadingView() = default;

    PROPERTY static Ref<GameLoadingView> Instance() { return SharedInstance<GameLoadingView>(); }
    PROPERTY float progress() const { return _progress; }
    PROPERTY Ref<SceneObject> gameObject() const { return _viewGO ? _viewGO : nullptr; }
    PROPERTY Ref<Transform> viewTransform() const { return _viewGO ? _viewGO->transform() : nullptr; }
    PROPERTY Ref<SceneObject> RightDownEffectRoot() const { return _rightDownEffectRoot; }
    PROPERTY bool isAutoShowHide() const { return _isAutoShowHide; }
    /// A change runs the automatic check at once.
    PROPERTY void setIsAutoShowHide(bool isAuto);
    /// Seconds of real time by which a hide that is not immediate waits.
    PROPERTY float delayDisapperTime() const { return _delayDisapperTime; }
    PROPERTY void setDelayDisapperTime(float seconds) { _delayDisapperTime = seconds; }
    /// The scripts' own order of views; the view never reads it.
    double __showSortIndex = 0;

    // The progress.

    /// Listens to the progress event. The main component calls it; a second call changes nothing.
    void Init();
    /// Declares a phase, which forgets the last one, with every task at 0. Missing or empty lists are ignored, and
    /// lists of different lengths throw ArgumentError.
    NO_SCRIPT void SetTaskProgresses(const std::vector<GameLoadingTaskType>& subTaskTypeList,
                                     const std::vector<float>& subProgList);
    /// The same for scripts, which may leave either list out.
    SCRIPT_NAME("SetTaskProgresses")
    void SetTaskProgressesOrNone(const std::optional<std::vector<GameLoadingTaskType>>& subTaskTypeList,
                                 const std::optional<std::vector<float>>& subProgList);
    /// The tasks, then as many weights. Fewer than two values, or none, declare nothing; an odd count throws.
    SCRIPT_NAME("SetTaskProgresses") void SetTaskProgressesFromList(const std::optional<std::vector<Any>>& list);
    /// A task outside the phase is ignored.
    void SetTaskProg(GameLoadingTaskType taskType, float progress);
    /// Shows a total, kept within 0 to 1, with the phase's text of the task. A total that is not a finite number is
    /// logged, and the last one stays.
    void SetProgress(float progress, GameLoadingTaskType taskType);
    /// The same with a text of the caller's, which is shown in either case.
    void SetProgress(float progress, const std::string& value);
    /// Only the text.
    void SetProgress(const std::string& value);
    /// Moves a task on by `speed` every `waitTime` seconds of real time, for `time` seconds, never beyond 1.
    void SmoothLoading(GameLoadingTaskType taskType, float time, float speed, float waitTime);
    void EndSmoothLoading();

    // Showing and hiding.

    /// Remembered while no template is bound. A hide that is not `at_once` waits `delayDisapperTime`.
    void SetActive(bool isActive, bool at_once);
    void SetAutoHideCallback(Action action);
    /// Replaces the callback after an automatic hide, or with `isHold` the one that stays for later hides.
    void SetAfterAutoHideCallback(Action action, bool isHold);
    void AddAfterAutoHideCallback(const Action& action, bool isHold);
    void RemoveAfterAutoHideCallback(const Action& action, bool isHold);
    /// Ends every running task, hides at once if a hide is waiting, and drops the callbacks that do not hold.
    void StopAll();

    // Texts.

    void SetTip(const std::string& text);
    void SetVersion(const std::string& text);
    /// Ends the rotation of notices.
    void SetNotice(const std::string& text);
    /// Shows a notice picked at random every `delayTime` seconds of real time while the notice shows. The list must
    /// not be empty.
    void DelayTimeChangeNotice(std::vector<std::string> noticeList, float delayTime);
    void EndDelayTimeChange();
    bool IsShowNotice() const;
    /// The notice and the version.
    void SetShowNoticeState(bool isShow);

    // The template.

    /// Binds a template and its background, and gives it what the view remembers; none unbinds.
    void SetViewGO(const Ref<SceneObject>& viewGO, const Ref<SceneObject>& viewBGGO);
    /// Takes the login video and the download tip off the template.
    void ClearViewGO();
    void SetShowBG(bool isShow);
    void SetShowTip(bool isShow);
    void SetBGImgAlpha(float alpha);
    void SetShowSlider(bool isShow);
    /// Shows that look of the bar.
    void DirectSetSliderTypeName(const std::string& name);
    /// Lays the bar out for the screen; `isReset` gives another look its drawn size.
    void ResizeSlider(bool isReset);

    // The dungeon panel.

    /// An empty type while showing means "Common".
    void SetShowDungeonInfo(bool isShow, const std::string& dungeonType);
    void SetDungeonInfo(const std::string& number, const std::string& name, const std::string& descName,
                        const std::string& desc, bool isLight);
    void SetDungeonInfoTextColor(Color nameColor, Color numberColor, Color descNameColor, Color descContentColor);
    void ResetDungeonInfo();

    // The fade timeline. Without a template these do nothing.

    void PlayTimeline(const std::string& group);
    void EvaluateTimeline(const std::string& group, float targetTime);
    void StopTimeline();
    /// Seconds; 0 without a director.
    double GetTimelineDuration() const;
    void AddTimelineFinishEvents(const Action& action);
    void ResetTimelineMuteGroup();

    NO_SCRIPT static std::string PhaseText(GameLoadingTaskType taskType);

private:
    void OnTaskProgUpdated(GameLoadingTaskType taskType, float progress);
    // The steps of binding a template.
    void FindTemplateParts(const Ref<SceneObject>& viewGO);
    void BindDungeonLists(const Ref<SceneObject>& viewGO);
    void BindSliderLooks(const Ref<SceneObject>& viewGO);
    void BindBackground(const Ref<SceneObject>& viewGO, const Ref<SceneObject>& viewBGGO);
    /// Gives the template the progress, texts, dungeon panel and visibility that the view remembers.
    void ReapplyRemembered();
    void SortAndLayOut();
    void UpdateTotal(GameLoadingTaskType taskType);
    /// Stores a total that can be shown, or gives false.
    bool TakeProgress(float progress);
    void CheckAuto();
    void SetSliderAndCircle(float progress, bool isDirect);
    void ShowDungeonParts();
    void ResizeMask();
    void ResizeSliderWithoutReset() { ResizeSlider(false); }
    void UnbindTemplate();
    void EndTask(Ref<Task>& task);
    /// A delayed hide is under way. A script may have stopped it with every other task, which leaves it remembered.
    bool IsHideWaiting() const { return _delayDisapper && _delayDisapper->isRunning(); }
    Ref<LoadingViewSliderItem> CurrentSlider() const;

    static Routine Smooth(Ref<GameLoadingView> view, GameLoadingTaskType taskType, float time, float speed,
                          float waitTime);
    static Routine RotateNotices(Ref<GameLoadingView> view, std::vector<std::string> noticeList, float delayTime);
    static Routine Disappear(Ref<GameLoadingView> view);

    float _progress = 0;
    std::string _progressContent;
    std::string _noticeContent;
    std::string _versionContent;
    std::string _tipContent;
    std::string _dungeonNumberContent;
    std::string _dungeonNameContent;
    std::string _dungeonDescNameContent;
    std::string _dungeonDescContent;
    bool _isShowDungeonInfo = false;
    std::string _showingDungeonType;
    OrderedMap<std::string, Ref<SceneObject>> _dungeonTypeToMaskGo;
    OrderedMap<std::string, Ref<Image>> _dungeonTypeToSlider;
    OrderedMap<std::string, Ref<LoadingViewSliderItem>> _sliderItem;
    bool _isActive = true;
    bool _isAutoShowHide = false;
    /// Summed in the order of declaration.
    OrderedMap<GameLoadingTaskType, float> _subProgDict;
    OrderedMap<GameLoadingTaskType, float> _curSubProgDict;

    Ref<SceneObject> _viewGO;
    Ref<SceneObject> _viewBGGO;
    Ref<SceneObject> _dungeonInfoPanel;
    Ref<SceneObject> _tipPanel;
    Ref<Slider> _progSlider;
    Ref<RectTransform> _progSliderRect;
    std::string _progSliderTypeName = DefaultSliderTypeName;
    float _sliderDefaultWidth = 0;
    float _sliderDefaultY = 0;
    /// The bar that the two defaults were measured on, which gets them back when another is bound. Bound again, it
    /// still has the size of its last layout, not its own.
    Ref<RectTransform> _measuredSliderRect;
    Ref<Text> _noticeText;
    Ref<Text> _versionText;
    Ref<Text> _tipText;
    Ref<Text> _dungeonNumberText;
    Ref<Text> _dungeonNameText;
    Ref<Text> _dungeonDescNameText;
    Ref<Text> _dungeonDescText;
    Ref<Image> _dungeonCircle;
    Ref<SceneObject> _rightDownEffectRoot;
    Ref<CanvasGroup> _dungeonDescGroup;
    Ref<CanvasGroup> _dungeonMaskGroup;
    Ref<RectTransform> _dungeonMaskRect;
    Ref<TimelineDirectorHelper> _playableDirector;
    bool _hasResizeCallbacks = false;
    /// The hide sequence runs, and its callbacks may report completion again.
    bool _isHiding = false;
    /// The hide sequence has run for the progress now shown. Another report of completion, such as a task that
    /// reports 1 again, is no new completion until the progress drops, a phase is declared or the view is shown.
    bool _hasCompleted = false;
    /// A callback of the hide sequence declared a phase and completed it: its own sequence runs in the next frame.
    bool _completedWhileHiding = false;

    Action _autoHideCallback;
    Multicast<void()> _afterAutoHideCallback;
    Multicast<void()> _holdAfterAutoHideCallback;

    Ref<Task> _loadingCor;
    Ref<Task> _changeNotice;
    Ref<Task> _delayDisapper;
    float _delayDisapperTime = 0;
};

} // namespace Vesk
