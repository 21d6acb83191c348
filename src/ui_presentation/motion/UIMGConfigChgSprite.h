/*
 * The swap is immediate and starts no tween, so a play hands back no list, and the inherited stop,
 * reset and skip leave the sprite as it is.
 */
#pragma once

#include "platform/canvas/Image.h"
#include "ui_presentation/motion/UIMGConfig.h"

namespace Vesk {

/// Swaps a target image's sprite.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGConfigChgSprite final : public UIMGConfig {
public:
    Ref<Sprite> targetSprite;

    std::optional<Tweens> Play(const Targets& targets) override {
        if (const auto image = FirstOf<Image>(targets))
            image->setSprite(targetSprite);
        return {};
    }
};

} // namespace Vesk
