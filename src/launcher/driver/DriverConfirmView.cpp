#include "launcher/driver/DriverConfirmView.h"

#include "core/logging/ZLogger.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Text.h"
#include "platform/device/Time.h"
#include "platform/object/TakeFirst.h"
#include "platform/object/Text.h"
#include "platform/scene/SceneObject.h"
#include "resources/simple/GuardedCall.h"
#include "ui_presentation/loading/UMainConfirmView.h"

#include <algorithm>
#include <cmath>

namespace Vesk {

Ref<DriverConfirmView> DriverConfirmView::Init(const Ref<SceneObject>& object) {
    _instance = object->AddComponent<DriverConfirmView>();
    return _instance;
}

void DriverConfirmView::Awake() {
    const Ref<SceneObject> panel = sceneObject()->FindChild("ConfirmPanel");
    if (panel) {
        if (const Ref title = panel->FindChild("Title"))
            _confirmTitle = title->GetComponent<Text>();
        if (const Ref msg = panel->FindChild("Msg"))
            _confirmMsg = msg->GetComponent<Text>();
        if (const Ref label = panel->FindChild("Btns/OkBtn/Text"))
            _confirmBtnOkText = label->GetComponent<Text>();
        if (const Ref button = panel->FindChild("Btns/OkBtn"))
            _confirmBtnOk = button->GetComponent<Button>();
    }
    // A template without one of these still shows its dialogs, but a dialog without a button and without a countdown
    // is one that the player cannot leave: say which part the template lacks.
    std::vector<std::string> missing;
    for (const auto& [part, found] :
         {std::pair{"ConfirmPanel/Title", bool(_confirmTitle)}, std::pair{"ConfirmPanel/Msg", bool(_confirmMsg)},
          std::pair{"ConfirmPanel/Btns/OkBtn", bool(_confirmBtnOk)},
          std::pair{"ConfirmPanel/Btns/OkBtn/Text", bool(_confirmBtnOkText)}})
        if (!found)
            missing.emplace_back(part);
    if (!missing.empty())
        ZLogger::Error("[DriverConfirm] the view {0} lacks {1}", sceneObject()->name(), Join(missing, ", "));
    sceneObject()->SetActive(false);
    _isActive = false;
}

void DriverConfirmView::ShowConfirmView(std::string title, std::string msg, std::string okLabel, Action okCb,
                                        float okTime) {
    _confirmQueue.push_back({std::move(title), std::move(msg), std::move(okLabel), okTime, std::move(okCb)});
    ShowNext();
}

void DriverConfirmView::ShowNext() {
    if (_isActive || _confirmQueue.empty())
        return;
    sceneObject()->SetActive(true);
    _isActive = true;
    _checkTime = _startTime = Time::time();
    _confirmData = TakeFirst(_confirmQueue);
    ++_shown;

    if (_confirmTitle)
        _confirmTitle->setText(_confirmData->title);
    if (_confirmMsg)
        _confirmMsg->setText(_confirmData->msg);
    _label = _confirmData->okTime != 0 ? CountdownLabel(std::trunc(_confirmData->okTime)) : _confirmData->okLabel;
    if (_confirmBtnOkText)
        _confirmBtnOkText->setText(_label);
    if (_confirmBtnOk)
        _confirmBtnOk->onClick += [self = Ref(this)] { self->Confirm(); };
}

std::string DriverConfirmView::CountdownLabel(float remaining) const {
    // A script can give any time: one past a billion seconds, or none at all, is shown as the nearest count that a
    // whole number holds.
    constexpr float limit = 1e9f;
    const float shown = std::isnan(remaining) ? 0.0f : std::clamp(remaining, -limit, limit);
    return UMainConfirmView::CountdownLabel(_confirmData->okLabel, static_cast<int64_t>(shown));
}

std::string DriverConfirmView::buttonLabel() const {
    return _label;
}

void DriverConfirmView::Confirm() {
    if (_isActive && _confirmData)
        InvokeEvent(_confirmData->okCb);
}

void DriverConfirmView::Update() {
    if (!_isActive || !_confirmData || _confirmData->okTime == 0)
        return;
    const float now = Time::time();
    if (now - _checkTime < 1)
        return;
    // The refreshes keep to whole seconds from the start. Counted from the frame that found one due, each came up to
    // a frame late and the delays added up: on slow frames a 5 s countdown confirmed at 6 s.
    _checkTime = _startTime + std::floor(now - _startTime);
    _label = CountdownLabel(std::ceil(std::max(0.0f, _confirmData->okTime - (now - _startTime))));
    if (_confirmBtnOkText)
        _confirmBtnOkText->setText(_label);
    if (now - _startTime >= _confirmData->okTime) {
        _startTime = now;
        InvokeEvent(_confirmData->okCb);
    }
}

void DriverConfirmView::InvokeEvent(Action callback) {
    // The callback may queue the next dialog or destroy this view. One that fails still closes its dialog, so that
    // the dialogs behind it are shown. A press or a countdown that comes while the answer runs is not a second
    // answer, and a dialog that the answer has put in place of its own stays shown.
    const uint64_t shown = _shown;
    if (_answering == shown)
        return;
    _answering = shown;
    const Ref self(this);
    if (const auto error = GuardedCall(callback))
        ZLogger::Error("[DriverConfirm] the answer failed: {0}", *error);
    if (!self)
        return;
    if (_answering == shown)
        _answering = 0;
    if (_shown == shown)
        Hide();
    ShowNext();
}

void DriverConfirmView::Hide() {
    if (!_isActive)
        return;
    sceneObject()->SetActive(false);
    _isActive = false;
    if (_confirmBtnOk)
        _confirmBtnOk->onClick.Clear();
    _confirmData.reset();
}

void DriverConfirmView::Destroy() {
    _isActive = false;
    _confirmQueue.clear();
    _confirmData.reset();
    if (_instance.identity() == this)
        _instance = nullptr;
    if (const Ref self = Ref(this))
        EngineObject::DestroyImmediate(sceneObject());
}

} // namespace Vesk
