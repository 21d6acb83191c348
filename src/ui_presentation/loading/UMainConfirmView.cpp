#include "ui_presentation/loading/UMainConfirmView.h"

#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/object/TakeFirst.h"
#include "ui/tools/CanvasDepth.h"

#include <cmath>

namespace Vesk {
namespace {

template <class T>
Ref<T> Part(SceneObject& view, std::string_view path) {
    const Ref<Transform> found = view.transform()->Find(path);
    return found ? found->sceneObject()->GetComponent<T>() : nullptr;
}

} // namespace

void UMainConfirmView::Awake() {
    // A template that holds a second copy: the main component uses the first, and the copy, whose first activation
    // would hide the dialog, leaves the first's request on screen and goes.
    if (const Ref<UMainConfirmView> first = owner().GetComponent<UMainConfirmView>(); first.get() != this) {
        ZLogger::Error("[UMainConfirmView] {0} holds a second confirm view; the copy removes itself", owner().name());
        return Destroy(Ref<EngineObject>(this));
    }
    _confirmTitle = Part<Text>(owner(), "ConfirmPanel/Title");
    _confirmMsg = Part<Text>(owner(), "ConfirmPanel/Msg");
    _confirmBtnOkText = Part<Text>(owner(), "ConfirmPanel/Btns/OkBtn/Text");
    _confirmBtnOk = Part<Button>(owner(), "ConfirmPanel/Btns/OkBtn");
    owner().GetOrAddComponent<CanvasDepth>()->SetLayerAndOrder("TopLayer", 10, true);
    // This runs when the object is first active, which for a dialog made under a hidden parent is after its first
    // request was shown: that request shows now, and its countdown starts now, rather than being lost.
    if (_isActive) {
        _checkTime = _startTime = Time::time();
        return Display();
    }
    owner().SetActive(false);
}

void UMainConfirmView::ShowConfirmView(std::string title, std::string msg, std::string okLabel, Action okCb,
                                       float okTime) {
    _confirmQueue.push_back({std::move(title), std::move(msg), std::move(okLabel), okTime, std::move(okCb)});
    ShowNext();
}

void UMainConfirmView::HideConfirmView() {
    Hide();
    ShowNext();
}

void UMainConfirmView::ShowNext() {
    if (_isActive || _confirmQueue.empty())
        return;
    _isActive = true;
    _checkTime = _startTime = Time::time();
    ++_shownCount;
    _confirmData = TakeFirst(_confirmQueue);
    // The first activation runs Awake, which shows the request as well; showing it again changes nothing.
    owner().SetActive(true);
    Display();
}

void UMainConfirmView::Display() {
    if (_confirmTitle)
        _confirmTitle->setText(_confirmData.title);
    if (_confirmMsg)
        _confirmMsg->setText(_confirmData.msg);
    // The first number is rounded down and the later ones up, as players have always seen it.
    if (_confirmData.okTime > 0)
        Label(Mathf::FloorToInt(_confirmData.okTime));
    else if (_confirmBtnOkText)
        _confirmBtnOkText->setText(_confirmData.okLabel);
    if (_confirmBtnOk) {
        _confirmBtnOk->onClick -= Action(this, &UMainConfirmView::Confirm);
        _confirmBtnOk->onClick += Action(this, &UMainConfirmView::Confirm);
    }
}

std::string UMainConfirmView::CountdownLabel(std::string_view okLabel, int64_t seconds) {
    return Format("{0}({1}{2})", okLabel, seconds, TPHelper::I18NGetContent("Second"));
}

void UMainConfirmView::Label(int seconds) {
    if (_confirmBtnOkText)
        _confirmBtnOkText->setText(CountdownLabel(_confirmData.okLabel, seconds));
}

void UMainConfirmView::Confirm() {
    // The callback may queue, hide or destroy this dialog.
    const Ref self(this);
    const uint64_t request = _shownCount;
    const Action callback = std::exchange(_confirmData.okCb, nullptr);
    // An error in it is logged, and the dialog still closes and shows the next request.
    if (callback)
        Guarded(callback);
    if (IsDestroyed() || request != _shownCount)
        return;
    Hide();
    ShowNext();
}

void UMainConfirmView::Hide() {
    if (!_isActive)
        return;
    owner().SetActive(false);
    _isActive = false;
    if (_confirmBtnOk)
        _confirmBtnOk->onClick.Clear();
    _confirmData = {};
}

void UMainConfirmView::Update() {
    // The same test as when the request was shown: a time that is not a number has no countdown.
    if (!_isActive || !(_confirmData.okTime > 0))
        return;
    const float now = Time::time();
    if (now - _checkTime < 1)
        return;
    const float passed = now - _startTime;
    // The refreshes keep to whole seconds from the start. Counted from the frame that found one due, each came up to
    // a frame late and the delays added up: on slow frames a 5 s countdown confirmed at 6 s.
    _checkTime = _startTime + std::floor(passed);
    Label(Mathf::CeilToInt(std::max(0.0f, _confirmData.okTime - passed)));
    if (_confirmData.okTime <= passed) {
        _startTime = now;
        Confirm();
    }
}

} // namespace Vesk
