#pragma once

#include "platform/canvas/Image.h"
#include "resources/avatars/CustomHeadTexture.h"

namespace Vesk {

/// A player's portrait: a built-in head from an atlas on `icon`, or an uploaded avatar on `customHead`.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") HeadTexture final : public Component {
public:
    HeadTexture() { SkipFrameCalls(); }

    /// For a widget whose images do not come from content.
    void Init(Ref<Image> img, Ref<RawImage> ctmHead);
    /// A default that is not given stays as it is.
    void SetAtlas(const std::optional<std::string>& atlas, const std::optional<std::string>& newDefaultAtlas = {},
                  const std::optional<std::string>& newDefaultSprite = {});
    /// A name that starts with "head" is a sprite of `headAtlas`, and any other the address of an upload. No name means
    /// "head_icon_1".
    void SetHead(const std::optional<std::string>& name);
    void Prepare();

    Ref<Image> icon;
    Ref<RawImage> customHead;
    std::string headAtlas = "Icon_HeadIcon";
    /// What shows until `headAtlas` has come.
    std::string defaultAtlas = "Icon_PreSprite";
    std::string defaultSprite = "PreSprite_default";
    TRANSIENT Ref<CustomHeadTexture> customImg;
};

} // namespace Vesk
