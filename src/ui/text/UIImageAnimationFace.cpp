#include "ui/text/UIImageAnimationFace.h"

#include "core/game/TimeHelper.h"
#include "resources/atlases/UIResLoadMgr.h"

namespace Vesk {

UIImageAnimationFace::UIImageAnimationFace(Ref<Image> image, const std::string& name) : curImg(std::move(image)) {
    const Ref<UIResLoadMgr> ui = UIResLoadMgr::Instance();
    for (int n = 1;; ++n) {
        Ref<Sprite> frame = ui->GetSprite(faceAtlasName, name + "000" + std::to_string(n));
        if (!frame)
            break;
        spriteList.push_back(std::move(frame));
    }
    if (spriteList.empty())
        return;
    Show(0);
    Play();
}

void UIImageAnimationFace::Update() {
    if (!curImg || !bPlay || spriteList.empty())
        return;
    checkTime += scaledFlag ? TimeHelper::curDeltaTime() : TimeHelper::curRealDeltaTime();
    if (checkTime <= FPS_TIME)
        return;
    checkTime -= FPS_TIME;
    int next = curIndex + 1;
    if (next >= static_cast<int>(spriteList.size())) {
        next = 0;
        bPlay = loop;
    }
    Show(next);
}

void UIImageAnimationFace::Show(int index) {
    curIndex = index;
    curSprite = spriteList[index];
    if (curImg)
        curImg->setSprite(curSprite);
}

} // namespace Vesk
