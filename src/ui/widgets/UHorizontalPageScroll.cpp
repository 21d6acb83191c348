#include "ui/widgets/UHorizontalPageScroll.h"

#include "platform/canvas/Button.h"
#include "platform/canvas/Toggle.h"
#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

#include <cmath>
#include <utility>

namespace Vesk {
namespace {

/// Units from the target at which a glide snaps onto it.
constexpr float SnapDistance = 5;

void SetBullet(const SceneObject& bullet, bool isOn) {
    if (const Ref<Toggle> toggle = bullet.GetComponent<Toggle>(); toggle && toggle->isOn() != isOn)
        toggle->setIsOn(isOn);
}

void Show(const Ref<SceneObject>& object, bool isShown) {
    if (object && object->activeSelf() != isShown)
        object->SetActive(isShown);
}

Ref<RectTransform> ChildRect(const Ref<RectTransform>& parent, int index) {
    return &RectTransform::Ensure(*parent->GetChild(index)->sceneObject());
}

Ref<Button> ButtonOn(const Ref<SceneObject>& object) {
    return object ? object->GetComponent<Button>() : nullptr;
}

} // namespace

void UHorizontalPageScroll::Awake() {
    SetUp();
    // Set up only now, the pager shows the page that the script asked for before.
    if (const auto reset = std::exchange(_resetAtWake, std::nullopt); reset && _screensContainer)
        ResetPage(reset->first, reset->second);
}

void UHorizontalPageScroll::SetUp() {
    // A scroll view or content that an earlier call did not find, while a script put the pager together, may have
    // come since: set up only once found, the pager looks again at its wake and at each reset.
    if (_screensContainer)
        return;
    // A layout's count of 0 or below turned a page as soon as each turn had ended, round and round for good. It is
    // what the scripts' way of setting it takes for off.
    if (_IsSelfPage && _selfPageTime <= 0) {
        Console::LogError(Format("UHorizontalPageScroll: automatic paging every {0} frames cannot be, as it takes 1 "
                                 "frame or more; automatic paging is off",
                                 _selfPageTime));
        _IsSelfPage = false;
    }
    _scrollRect = GetComponent<ScrollRect>();
    if (!_scrollRect) {
        RefuseSetUp("UHorizontalPageScroll needs a ScrollRect on its object");
        return;
    }
    _scrollRect->movementType = ScrollRect::MovementType::Unrestricted;
    _screensContainer = _scrollRect->content;
    if (!_screensContainer || _screensContainer->childCount() < 3) {
        RefuseSetUp("UHorizontalPageScroll needs a content with three page objects");
        _screensContainer = nullptr;
        return;
    }
    _group = _screensContainer->GetComponent<GridLayoutGroup>();
    if (_group && _group->enabled())
        Console::LogError("UHorizontalPageScroll: the GridLayoutGroup on the content must be switched off");
    _cellX = _group ? _group->cellSize.x + _group->spacing.x : ChildRect(_screensContainer, 0)->rect().width;
    // Without a width to swipe across, every drag event would count as a whole page turned.
    if (!(std::isfinite(_cellX) && _cellX > 0)) {
        RefuseSetUp(
            Format("UHorizontalPageScroll: the page width plus spacing must be a positive number, not {0}", _cellX));
        _screensContainer = nullptr;
        return;
    }

    // The middle page object is the one in view.
    // The content of a copy of a pager that was set up stands there already: moved again, the page in view lay a
    // pitch off to the side.
    Vector3 at = _screensContainer->localPosition();
    _screensContainer->setLocalPosition({at.x - (_cellX - _contentShift), at.y, at.z});
    _contentShift = _cellX;
    _page1 = ChildRect(_screensContainer, 0);
    _page2 = ChildRect(_screensContainer, 1);
    _page3 = ChildRect(_screensContainer, 2);
    // A copy of a pager whose pages have turned has its page objects in another order, and its content a few pitches
    // along: the places that set-up found, which it carries, put them back in the order that the pager knows.
    if (_positions.size() == 4)
        PlacePages();
    else
        _positions = {_page1->localPosition(), _page2->localPosition(), _page3->localPosition(),
                      _screensContainer->localPosition()};
    _startPos = ContentX();
    _lerp = false;
}

void UHorizontalPageScroll::RefuseSetUp(std::string reason) {
    // Each reset tries again, and a script that resets a broken pager often would otherwise fill the log.
    if (reason != _setUpRefusal)
        Console::LogError(reason);
    _setUpRefusal = std::move(reason);
}

void UHorizontalPageScroll::PlacePages() const {
    _screensContainer->setLocalPosition(_positions[3]);
    _page1->setLocalPosition(_positions[0]);
    _page2->setLocalPosition(_positions[1]);
    _page3->setLocalPosition(_positions[2]);
}

void UHorizontalPageScroll::Start() {
    _onNext = {this, &UHorizontalPageScroll::NextScreen};
    _onPrevious = {this, &UHorizontalPageScroll::PreviousScreen};
    if (const Ref<Button> next = ButtonOn(NextButton))
        next->onClick += _onNext;
    if (const Ref<Button> previous = ButtonOn(PrevButton))
        previous->onClick += _onPrevious;
}

void UHorizontalPageScroll::OnDisable() {
    // A drag cut off by hiding the pager gets no end from the event system: ended here, it comes to rest on a page
    // once the pager is shown again, and the buttons and automatic paging, which wait for the end, work again.
    if (!_onDrag)
        OnEndDrag(nullptr);
}

void UHorizontalPageScroll::OnDestroy() {
    if (const Ref<Button> next = ButtonOn(NextButton))
        next->onClick -= _onNext;
    if (const Ref<Button> previous = ButtonOn(PrevButton))
        previous->onClick -= _onPrevious;
}

float UHorizontalPageScroll::ContentX() const {
    return _screensContainer ? _screensContainer->localPosition().x : 0;
}

void UHorizontalPageScroll::SetContentX(float x) const {
    if (!_screensContainer)
        return;
    const Vector3 at = _screensContainer->localPosition();
    if (at.x != x)
        _screensContainer->setLocalPosition({x, at.y, at.z});
}

void UHorizontalPageScroll::InitProperties(bool circular, int frames) {
    _CircleEnable = circular;
    _IsSelfPage = frames > 0;
    if (_IsSelfPage)
        _selfPageTime = frames;
}

void UHorizontalPageScroll::ResetPage(int page, int count) {
    // Scripts fill a screen before they show it, and a pager under a hidden parent has not woken yet: its pages would
    // otherwise never be asked for, and it showed empty page objects once shown.
    SetUp();
    _resetAtWake.reset();
    if (!_screensContainer) {
        _resetAtWake.emplace(page, count);
        return;
    }
    const Ref self(this);
    _fastSwipeTimer = false;
    _fastSwipeCounter = 0;
    _lerp = false;
    _onDrag = true;
    _chechState = true;
    _isLock = false;
    _selfPageTimer = false;
    _selfPageCounter = 0;
    _pageDir = 1;
    _cachePage.clear();
    _filledWith.clear();

    PlacePages();
    _startPos = ContentX();
    if (_scrollRect)
        _scrollRect->StopMovement();

    _pageNum = std::max(1, count);
    SetCurrent(page);
    _swipeState = 0;
    Announce(Wrap(_curPage));

    if (Pagination) {
        const int bullets = Pagination->transform()->childCount();
        Show(Pagination, bullets >= _pageNum);
        if (bullets >= _pageNum)
            for (int i = 0; i < bullets; ++i)
                Show(Pagination->transform()->GetChild(i)->sceneObject(), i < _pageNum);
    }

    if (_scrollRect)
        _scrollRect->horizontal = _pageNum != 1;
    if (_IsSelfPage) {
        _selfPageCounter = 0;
        _pageDir = 1;
        _selfPageTimer = ScrollsAcross();
    }
    ShowButtonByCurPage();
}

void UHorizontalPageScroll::SetCurrent(int64_t page) {
    _curPage = Wrap(page);
    if (Pagination) {
        // Only the bullets that exist; a pager may have more pages than bullets.
        const int bullets = std::min(_pageNum, Pagination->transform()->childCount());
        for (int i = 0; i < bullets; ++i)
            SetBullet(*Pagination->transform()->GetChild(i)->sceneObject(), _curPage == i + 1);
    }
    if (SetCurrentPage)
        Guarded([&] { SetCurrentPage(_curPage, _pageNum); });
    ShowButtonByCurPage();
}

void UHorizontalPageScroll::ShowButtonByCurPage() {
    if (!NextButton || !PrevButton)
        return;
    if (_pageNum < 2 || _IsSelfPage) {
        Show(NextButton, false);
        Show(PrevButton, false);
    } else if (_CircleEnable) {
        Show(NextButton, true);
        Show(PrevButton, true);
    } else {
        Show(PrevButton, _curPage != 1);
        Show(NextButton, _curPage != _pageNum);
    }
}

void UHorizontalPageScroll::Announce(int page) {
    const Ref<RectTransform> target = _swipeState == -1 ? _page3 : _swipeState == 1 ? _page1 : _page2;
    const auto filled = std::ranges::find(_filledWith, target, &std::pair<Ref<RectTransform>, int>::first);
    if (Contains(_cachePage, page)) {
        // With two pages round a circle both neighbours show the same page, and only one object may hold it yet.
        if (filled != _filledWith.end() && filled->second == page)
            return;
    } else {
        if (std::ssize(_cachePage) >= _cacheNum) {
            int dropped = 0;
            for (const int cached : _cachePage)
                if (cached != _curPage)
                    dropped = cached;
            if (const auto at = std::ranges::find(_cachePage, dropped); at != _cachePage.end())
                _cachePage.erase(at);
        }
        _cachePage.push_back(page);
    }
    if (filled != _filledWith.end())
        filled->second = page;
    else
        _filledWith.emplace_back(target, page);
    if (!SetNextPage || Guarded([&] { SetNextPage(page, target); }))
        return;
    // A page object that the scripts failed to fill is asked for again the next time that it comes into view, not
    // taken for filled. The call may have reset the pager, which forgot the object already.
    const auto failed = std::ranges::find(_filledWith, target, &std::pair<Ref<RectTransform>, int>::first);
    if (failed != _filledWith.end() && failed->second == page)
        failed->second = 0;
}

void UHorizontalPageScroll::GlideTo(float x) {
    _lerp = true;
    _lerp_target = x;
    // The scroll view would coast on under the glide.
    if (_scrollRect)
        _scrollRect->StopMovement();
}

void UHorizontalPageScroll::NextScreen() {
    if (_lerp || !_onDrag || (!_CircleEnable && _curPage >= _pageNum))
        return;
    if (_chechState) {
        _swipeState = -1;
        Announce(Wrap(int64_t{_curPage} + 1));
    }
    GlideTo(_startPos - _cellX);
}

void UHorizontalPageScroll::PreviousScreen() {
    if (_lerp || !_onDrag || (!_CircleEnable && _curPage <= 1))
        return;
    if (_chechState) {
        _swipeState = 1;
        Announce(Wrap(int64_t{_curPage} - 1));
    }
    GlideTo(_startPos + _cellX);
}

void UHorizontalPageScroll::NextScreenCommand() {
    GlideTo(_startPos - _cellX);
}

void UHorizontalPageScroll::PrevScreenCommand() {
    GlideTo(_startPos + _cellX);
}

float UHorizontalPageScroll::FindClosestFrom(float x, float start) const {
    if (std::abs(x - start) >= _cellX)
        Console::LogError("步伐太大，不属于插值范围");
    return start;
}

void UHorizontalPageScroll::SwapPagesIfMoved() {
    // A script that the drag called may have destroyed the pages; a content that is gone has not moved.
    if (!_screensContainer)
        return;
    const float x = ContentX();
    if (x == _startPos || std::abs(x - _startPos) < _cellX - 1)
        return;
    const Vector3 shift(3 * _cellX, 0, 0);
    if (x > _startPos) {
        SetContentX(_startPos + _cellX);
        _page3->setLocalPosition(_page3->localPosition() - shift);
        std::tie(_page1, _page2, _page3) = std::tuple(_page3, _page1, _page2);
        SetCurrent(int64_t{_curPage} - 1);
    } else {
        SetContentX(_startPos - _cellX);
        _page1->setLocalPosition(_page1->localPosition() + shift);
        std::tie(_page1, _page2, _page3) = std::tuple(_page2, _page3, _page1);
        SetCurrent(int64_t{_curPage} + 1);
    }
    _startPos = ContentX();
    _chechState = true;
}

void UHorizontalPageScroll::ResumeAutomaticPaging() {
    // A pager that does not scroll, as one of a single page, pages by itself no more after a turn that a script
    // asked for than after a reset: it would slide its only page in again and again.
    if (_IsSelfPage && ScrollsAcross()) {
        _selfPageTimer = true;
        _selfPageCounter = 0;
    }
}

void UHorizontalPageScroll::Update() {
    if (!_screensContainer)
        return;
    const Ref self(this);
    if (_lerp) {
        // Real time: a screen that pauses the game sets the time scale to 0, and in game time the glide would stand
        // between two pages until the game went on, refusing every turn meanwhile.
        const float factor = std::min(1.0f, Time::unscaledDeltaTime() * 10);
        const float from = ContentX();
        SetContentX(Mathf::LerpUnclamped(from, _lerp_target, factor));
        // Far out, after many pages, a step can be smaller than the float's spacing there and move nothing: the
        // glide has then come as close as it can.
        const bool isStuck = factor > 0 && ContentX() == from;
        if (std::abs(ContentX() - _lerp_target) < SnapDistance || isStuck) {
            SetContentX(_lerp_target);
            _lerp = false;
            SwapPagesIfMoved();
            _startPos = ContentX();
            _chechState = true;
            ResumeAutomaticPaging();
        }
    }
    if (_fastSwipeTimer)
        ++_fastSwipeCounter;
    if (_IsSelfPage && _selfPageTimer && ++_selfPageCounter >= _selfPageTime)
        TurnAutomatically();
}

void UHorizontalPageScroll::TurnAutomatically() {
    if (_CircleEnable)
        return NextScreen();
    if (_pageDir <= 0) {
        if (_curPage > 1)
            return PreviousScreen();
        _pageDir = 1;
        return NextScreen();
    }
    if (_curPage >= _pageNum) {
        _pageDir = -1;
        return PreviousScreen();
    }
    NextScreen();
}

void UHorizontalPageScroll::RestartDragCounters() {
    _fastSwipeCounter = 0;
    _selfPageTimer = false;
    _fastSwipeTimer = true;
    _selfPageCounter = 0;
}

void UHorizontalPageScroll::OnBeginDrag(const Ref<PointerEvent>& event) {
    RestartDragCounters();
}

void UHorizontalPageScroll::OnDrag(const Ref<PointerEvent>& event) {
    if (!_screensContainer)
        return;
    const Ref self(this);
    _lerp = false;
    if (std::exchange(_onDrag, false))
        RestartDragCounters();

    if (!_CircleEnable && ScrollsAcross()) {
        const float x = ContentX();
        if ((_curPage == 1 && x > _startPos) || (_curPage == _pageNum && x < _startPos)) {
            _isLock = true;
            _chechState = false;
            SetContentX(_startPos);
        }
    }

    // Whichever side the content lies on now is the page that comes into view, even after the drag has turned back
    // past the rest position.
    const float x = ContentX();
    const int side = x > _startPos ? 1 : x < _startPos ? -1 : 0;
    if (side != 0 || _chechState) {
        _swipeState = side;
        if (side != 0)
            _chechState = false;
        Announce(Wrap(int64_t{_curPage} - _swipeState));
    }
    SwapPagesIfMoved();
}

void UHorizontalPageScroll::OnEndDrag(const Ref<PointerEvent>& event) {
    if (!_screensContainer)
        return;
    _onDrag = true;
    if (!ScrollsAcross() || _isLock) {
        SetContentX(_startPos);
        if (_scrollRect)
            _scrollRect->StopMovement();
        if (std::exchange(_isLock, false)) {
            _chechState = true;
            ResumeAutomaticPaging();
        }
        return;
    }
    _fastSwipe = false;
    _fastSwipeTimer = false;
    const float x = ContentX();
    if (_fastSwipeCounter <= _fastSwipeTarget && std::abs(_startPos - x) > _fastSwipeThreshold) {
        _fastSwipe = true;
        GlideTo(x > _startPos ? _startPos + _cellX : _startPos - _cellX);
    } else {
        GlideTo(_startPos);
    }
}

} // namespace Vesk
