/*
 * Gathers a face's numbered sprites when it is built and starts playing them at once. The
 * animation moves only when `Update` is called, which asks the flip-book clock whether the next
 * frame is due.
 */
#include "ui/text/UIImageAnimationFace.h"

#include "core/game/TimeHelper.h"
#include "resources/atlases/UIResLoadMgr.h"
#include "ui/widgets/FlipBookClock.h"

namespace Vesk {

UIImageAnimationFace::UIImageAnimationFace(Ref<Image> image, const std::string& name) : curImg(std::move(image)) {
    const Ref<UIResLoadMgr> ui = UIResLoadMgr::Instance();
    // The first missing number ends the list: with frames 1, 2 and 4 in the atlas, 4 is not taken.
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
    if (!TakeFlipBookTurn(checkTime, scaledFlag ? TimeHelper::curDeltaTime() : TimeHelper::curRealDeltaTime(),
                          FPS_TIME))
        return;
    // Scripts may have set the index anywhere; one outside the frames counts as past the last.
    int64_t next = int64_t{curIndex} + 1;
    // With three frames, index 2 gives 3, so the first frame is shown again; without `loop`,
    // playing stops there.
    if (next < 0 || next >= std::ssize(spriteList)) {
        next = 0;
        bPlay = loop;
    }
    Show(static_cast<int>(next));
}

// `index` must lie within `spriteList`; both callers see to that.
void UIImageAnimationFace::Show(int index) {
    curIndex = index;
    curSprite = spriteList[index];
    if (curImg)
        curImg->setSprite(curSprite);
}

} // namespace Vesk
