#pragma once

#include "platform/canvas/RawImage.h"
#include "resources/avatars/LoadHeadTextureItem.h"

namespace Vesk {

/// Shows an uploaded avatar on its object's raw image, and holds it until it shows another or is destroyed.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") CustomHeadTexture final : public Component {
public:
    CustomHeadTexture() { SkipFrameCalls(); }

    void SetHead(const std::string& name, bool addMask);
    /// Finds or adds the raw image, which stays hidden until the first avatar has come.
    void Prepare();
    void LoadCompleteTexture(Ref<LoadHeadTextureItem> item);
    /// Lets go of the avatar.
    void Dispose();

private:
    void OnDestroy() override { Dispose(); }

    bool _addMask = false;
    Ref<RawImage> _iconRW;
    Ref<LoadHeadTextureItem> _headItem;
};

} // namespace Vesk
