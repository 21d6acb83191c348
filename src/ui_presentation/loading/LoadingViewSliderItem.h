#pragma once

#include "platform/canvas/Text.h"

namespace Vesk {

/// A loading progress this close to 1 is complete.
constexpr float LoadingCompleteWithin = 0.001f;

/// The per-cent that the bar's text shows: 100 only once the progress is complete, so that the bar never says it is
/// done while it still waits.
int LoadingPercent(float progress);

/// One look of the loading bar: a background under "BgList/" and a fill under "Fill/", both named by the key, with
/// the texts of the background. One made from no slider or an empty key holds nothing.
class SCRIPT_CLASS("Vesk") LoadingViewSliderItem final : public Object {
public:
    LoadingViewSliderItem(const Ref<SceneObject>& slider, std::string key);

    PROPERTY const std::string& Key() const { return key; }
    void SetActive(bool active) const;
    /// The whole text goes into "Text" when there is no "TaskProgDesc"; otherwise the phase goes there, and the share
    /// alone into "Text".
    void SetProcess(const std::string& phase, const std::string& whole, float progress) const;
    /// Writes the info and empties the phase.
    void DirectSetProcessInfo(const std::string& info) const;
    PROPERTY bool hasProgDesc() const { return progDescText != nullptr; }

    std::string key;
    Ref<SceneObject> bgGo;
    Ref<SceneObject> fillGo;
    Ref<Text> progInfoText;
    Ref<Text> progDescText;
};

} // namespace Vesk
