/*
 * Shows a portrait either as an atlas sprite on one image or as an uploaded picture on another,
 * with one of the two objects active. SetHead chooses by the name's prefix and hands over to
 * UIResLoadMgr or to the CustomHeadTexture that Prepare finds or adds. Both `icon` and
 * `customHead` must be set before that.
 */
#include "resources/avatars/HeadTexture.h"

#include "core/logging/ZLogger.h"
#include "resources/atlases/UIResLoadMgr.h"

namespace Vesk {

void HeadTexture::Init(Ref<Image> img, Ref<RawImage> ctmHead) {
    // The old widget sits on the old raw image, so it lets go of its avatar, and the next Prepare
    // fetches the one for the new image.
    if (customImg && ctmHead != customHead)
        std::exchange(customImg, nullptr)->Dispose();
    icon = std::move(img);
    customHead = std::move(ctmHead);
}

void HeadTexture::SetAtlas(const std::optional<std::string>& atlas, const std::optional<std::string>& newDefaultAtlas,
                           const std::optional<std::string>& newDefaultSprite) {
    ZLogger::Assert(atlas.has_value(), "atlas is null!");
    headAtlas = atlas.value_or("");
    defaultAtlas = newDefaultAtlas.value_or(defaultAtlas);
    defaultSprite = newDefaultSprite.value_or(defaultSprite);
}

void HeadTexture::Prepare() {
    if (customImg)
        return;
    ZLogger::Assert(icon != nullptr, "icon Image is null!");
    ZLogger::Assert(customHead != nullptr, "customHead Image is null!");
    customImg = customHead->sceneObject()->GetOrAddComponent<CustomHeadTexture>();
}

void HeadTexture::SetHead(const std::optional<std::string>& name) {
    Prepare();
    const std::string head = name && !name->empty() ? *name : "head_icon_1";
    // The test heeds case: "head_icon_7" and "header" go to the atlas, "Head_7" counts as an
    // upload.
    const bool isBuiltIn = head.starts_with("head");
    icon->sceneObject()->SetActive(isBuiltIn);
    customHead->sceneObject()->SetActive(!isBuiltIn);
    if (isBuiltIn) {
        // The uploaded picture is hidden now and would otherwise stay held.
        customImg->Dispose();
        UIResLoadMgr::Instance()->SetImageSprite(headAtlas, head, icon, defaultAtlas, defaultSprite);
    } else {
        customImg->SetHead(head, true);
    }
}

} // namespace Vesk
