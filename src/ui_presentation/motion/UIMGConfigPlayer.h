#pragma once

#include "ui_presentation/motion/UIMGConfigContent.h"
#include "ui_presentation/motion/UIMGPlayAnimation.h"

namespace Vesk {

/// Drives several contents and clip players as one.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGConfigPlayer final : public UIMGComBase {
public:
    /// Plays the contents before the component's first frame.
    bool playOnAwake = false;
    /// For scripts to fill; `Stop` empties it.
    TRANSIENT UIMGConfig::Tweens tweens;
    std::vector<Ref<UIMGConfigContent>> contentList;
    std::vector<Ref<UIMGPlayAnimation>> animationList;

    /// Takes the contents of this object, or also those below it, inactive ones included.
    void RefreshContentList() { contentList = owner().GetComponents<UIMGConfigContent>(); }
    void RefreshContentListWithChilds() { contentList = owner().GetComponentsInChildren<UIMGConfigContent>(true); }
    void AddContent(const Ref<UIMGConfigContent>& content) { contentList.push_back(content); }

    /// These play the contents, and the clip players. Neither does anything on an inactive object.
    void Play();
    void PlayAnimations();
    /// Stops the contents.
    void Stop();

    void ResetContentStatus();
    void SkipContentStatus();
    void ResetAnimStatus();
    void SkipAnims();
    void Skip() override;

private:
    /// Contents that a call before the wake did not find may have come since.
    void Awake() override {
        _areContentsTaken = true;
        EnsureContents();
    }
    void Start() override;

    void EnsureContents();
    /// Takes the contents of this object when the list is empty, at the first call before the wake.
    void TakeContentsOnce();

    bool _areContentsTaken = false;
};

} // namespace Vesk
