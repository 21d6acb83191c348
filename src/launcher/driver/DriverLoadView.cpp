/*
 * Shows either a percentage or a notice in a single text of the loading view. The setters store
 * their value first and then redraw through Show, which does nothing until Init has found the
 * text.
 */
#include "launcher/driver/DriverLoadView.h"

#include "core/logging/ZLogger.h"
#include "platform/canvas/Text.h"
#include "platform/object/Format.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

Ref<DriverLoadView> DriverLoadView::Instance() {
    return SharedInstance<DriverLoadView>();
}

void DriverLoadView::Init(const Ref<SceneObject>& view) {
    // Clears the previous view and any notice set before this call. The progress survives, so an
    // early value of 40 appears as "40.00%" at the Show below.
    Destroy();
    if (!view)
        return;
    _viewGO = view;
    if (const Ref info = view->FindChild("ProgInfo"))
        _progInfoText = info->GetComponent<Text>();
    // Without it the loading view shows no progress at all, which looks to the player like a launcher that hangs.
    if (!_progInfoText)
        ZLogger::Error("[DriverLoad] the view {0} has no text at ProgInfo: the progress is not shown", view->name());
    Show();
}

void DriverLoadView::SetProgress(float percent) {
    _progress = percent;
    Show();
}

void DriverLoadView::ShowNotice(std::string notice) {
    _notice = std::move(notice);
    Show();
}

void DriverLoadView::Show() {
    // A notice that is not empty wins over the number, so later progress is stored but stays
    // hidden until Destroy clears the notice.
    if (_progInfoText)
        _progInfoText->setText(_notice.empty() ? Format("{0:F2}%", _progress) : _notice);
}

void DriverLoadView::SetParent(const Ref<Transform>& parent) {
    if (_viewGO)
        _viewGO->transform()->SetParent(parent, false);
}

void DriverLoadView::Destroy() {
    if (_viewGO)
        EngineObject::DestroyImmediate(_viewGO);
    _viewGO = nullptr;
    _progInfoText = nullptr;
    _notice.clear();
}

} // namespace Vesk
