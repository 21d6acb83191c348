/*
 * Looks up the parts of one bar look once, at construction, and later switches them on or off and
 * writes their texts. Later calls work on the references found then and pass over a part that is
 * missing, so a template may leave out a background, fill or text. The percentage is worked out
 * separately and is needed only where the phase has a text of its own.
 */
#include "ui_presentation/loading/LoadingViewSliderItem.h"

#include "platform/math/Mathf.h"
#include "platform/object/Format.h"
#include "ui/tools/CanvasTools.h"

#include <algorithm>
#include <cmath>

namespace Vesk {

LoadingViewSliderItem::LoadingViewSliderItem(const Ref<SceneObject>& slider, std::string key) : key(std::move(key)) {
    if (!slider || this->key.empty())
        return;
    const auto find = [&](std::string_view path) { return slider->transform()->Find(path); };
    const std::string background = "BgList/" + this->key;
    if (const Ref<Transform> found = find(background))
        bgGo = found->sceneObject();
    if (const Ref<Transform> found = find("Fill/" + this->key))
        fillGo = found->sceneObject();
    if (const Ref<Transform> found = find(background + "/Text"))
        progInfoText = found->sceneObject()->GetComponent<Text>();
    if (const Ref<Transform> found = find(background + "/TaskProgDesc"))
        progDescText = found->sceneObject()->GetComponent<Text>();
}

void LoadingViewSliderItem::SetActive(bool active) const {
    if (bgGo)
        bgGo->SetActive(active);
    if (fillGo)
        fillGo->SetActive(active);
}

// A progress of 0.996 rounds to 100 and is clamped to 99, while 0.9995 gives 100. A negative
// progress gives 0.
int LoadingPercent(float progress) {
    // At the end, or past it when a script's progress overshoots.
    if (progress > 1 - LoadingCompleteWithin)
        return 100;
    // Rounded, 99.5 % and more said 100 % for as long as the last task took.
    return std::clamp(Mathf::RoundToInt(progress * 100), 0, 99);
}

void LoadingViewSliderItem::SetProcess(const std::string& phase, const std::string& whole, float progress) const {
    // `progress` is not used on this path, so `whole` must already contain any percentage to be
    // shown.
    if (!progDescText) {
        if (progInfoText)
            progInfoText->setText(whole);
        return;
    }
    progDescText->setText(phase);
    if (progInfoText)
        progInfoText->setText(Format("{0:F0}%", LoadingPercent(progress)));
}

void LoadingViewSliderItem::DirectSetProcessInfo(const std::string& info) const {
    if (progInfoText)
        progInfoText->setText(info);
    if (progDescText)
        progDescText->setText("");
}

} // namespace Vesk
