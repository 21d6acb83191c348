#pragma once

#include "platform/canvas/GridLayoutGroup.h"
#include "platform/canvas/ScrollRect.h"

#include <optional>

namespace Vesk {

/// A horizontal pager over the scroll view on its object that shows any number of pages with three page objects,
/// the content's first three children, and recycles them as the player swipes. It snaps page by page, wraps around or
/// stops at the ends, can turn pages by itself every so many frames, keeps bullets and next and previous buttons in
/// step, and asks the scripts to fill a page object just before it comes into view. Pages count from 1.
class SCRIPT_CLASS("Brenn.Plugins.UI") UHorizontalPageScroll final : public Component, public DragHandler {
public:
    using CurPageDelegate = Delegate<void(int current, int count)>;
    using NextPageDelegate = Delegate<void(int page, Ref<RectTransform> pageObject)>;

    /// Told whenever the current page is set.
    CurPageDelegate SetCurrentPage;
    /// Asked to fill a page object with a page.
    NextPageDelegate SetNextPage;
    /// Its children are the bullets, one to a page, each with a toggle that is on for the current page.
    Ref<SceneObject> Pagination;
    Ref<SceneObject> NextButton;
    Ref<SceneObject> PrevButton;

    /// Restarts at `page` of `count`.
    void ResetPage(int page, int count);
    /// Circular or not; automatic paging every `frames` frames, or none when that is not positive.
    void InitProperties(bool circular, int frames);
    /// Turn a page with an animation, as a swipe would.
    void NextScreen();
    void PreviousScreen();
    /// Start the glide one pitch left or right, with no checks and no announcement.
    void NextScreenCommand();
    void PrevScreenCommand();
    /// The page object in view.
    Ref<RectTransform> GetCurPageTrans() const { return _page2; }
    void ShowButtonByCurPage();
    /// `start`, after logging an error when `x` lies a whole pitch or more from it.
    float FindClosestFrom(float x, float start) const;

    PROPERTY int curPage() const { return _curPage; }
    PROPERTY int pageNum() const { return _pageNum; }
    PROPERTY bool isCircular() const { return _CircleEnable; }

    NO_SCRIPT void OnBeginDrag(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnDrag(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnEndDrag(const Ref<PointerEvent>& event) override;

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Takes the scroll view, its content and the three page objects, once they are found.
    void SetUp();
    /// Logs why set-up failed, unless the last try failed for the same reason.
    void RefuseSetUp(std::string reason);
    /// Puts the page objects and the content back where set-up found them.
    void PlacePages() const;

    /// Wide enough for a neighbour of any page, as a count may be as large as an int holds.
    int Wrap(int64_t page) const { return page <= 0 ? _pageNum : page > _pageNum ? 1 : static_cast<int>(page); }
    float ContentX() const;
    void SetContentX(float x) const;
    bool ScrollsAcross() const { return _scrollRect && _scrollRect->horizontal; }
    void SetCurrent(int64_t page);
    /// Has the page object on the side that the swipe heads to filled with `page`, unless it already holds it.
    void Announce(int page);
    /// Once the content has moved a whole pitch, moves the far page object round to the other side.
    void SwapPagesIfMoved();
    void GlideTo(float x);
    void RestartDragCounters();
    void ResumeAutomaticPaging();
    void TurnAutomatically();

    STORED bool _CircleEnable = true;
    STORED int _pageNum = 1;
    STORED int _fastSwipeTarget = 30;
    STORED float _fastSwipeThreshold = 100;
    STORED int _cacheNum = 2;
    STORED bool _IsSelfPage = false;
    STORED int _selfPageTime = 60;
    /// How far set-up has moved the content left, which a copy of a pager that was set up already carries along.
    STORED float _contentShift = 0;

    Ref<ScrollRect> _scrollRect;
    Ref<RectTransform> _screensContainer;
    Ref<GridLayoutGroup> _group;
    Ref<RectTransform> _page1, _page2, _page3;
    /// Where set-up found the three page objects and the content, in that order; a copy carries them along.
    STORED std::vector<Vector3> _positions;
    std::vector<int> _cachePage;
    /// The page that each page object was last filled with.
    std::vector<std::pair<Ref<RectTransform>, int>> _filledWith;

    bool _fastSwipe = true;
    bool _fastSwipeTimer = false;
    int _fastSwipeCounter = 0;
    float _cellX = 0;
    bool _lerp = false;
    float _lerp_target = 0;
    bool _onDrag = true;
    float _startPos = 0;
    int _curPage = 1;
    bool _chechState = true;
    int _swipeState = 0;
    bool _isLock = false;
    bool _selfPageTimer = false;
    int _selfPageCounter = 0;
    int _pageDir = 1;
    std::string _setUpRefusal;
    /// The page and count of a reset that came before the pager had its content, made once it wakes with one.
    std::optional<std::pair<int, int>> _resetAtWake;

    Delegate<void()> _onNext, _onPrevious;
};

} // namespace Vesk
