#include "ui/widgets/UIImageAnimation.h"

#include "core/game/TimeHelper.h"
#include "platform/object/Text.h"
#include "platform/scene/SceneObject.h"
#include "resources/atlases/UIResLoadMgr.h"
#include "ui/widgets/FlipBookClock.h"

#include <climits>

namespace Vesk {

void UIImageAnimation::Awake() {
    curImg = owner().GetOrAddComponent<Image>();
    curImg->setEnabled(false);
    // Until it wakes a flip-book shows nothing and holds no share of its atlas: made under a hidden screen and
    // destroyed unseen, it is never told so, and its share would keep the atlas for good.
    if (!_atlasName.empty())
        HoldShare();
}

void UIImageAnimation::HoldShare() {
    if (!std::exchange(_holdsShare, true))
        AddUsingAtlas(_atlasName);
}

void UIImageAnimation::AddUsingAtlas(const std::string& atlas) {
    ++_atlasRefCnt[atlas];
}

int UIImageAnimation::UsersOf(const std::string& atlas) {
    const auto found = _atlasRefCnt.find(atlas);
    return found != _atlasRefCnt.end() ? found->second : 0;
}

void UIImageAnimation::SetSpritesInfo(const std::string& atlas, const std::string& format, int count, float interval,
                                      bool isLoop) {
    if (atlas.empty() || format.empty())
        return;
    // The names are made as they are shown: a count near the largest integer would otherwise never finish.
    UseAtlas(atlas, interval, isLoop);
    _nameArr.clear();
    _nameFormat = format;
    _nameCount = std::max(count, 0);
    bPlay = _nameCount > 0;
}

void UIImageAnimation::SetSpritesInfo(const std::string& atlas, const std::vector<std::string>& names, float interval,
                                      bool isLoop) {
    if (atlas.empty())
        return;
    UseAtlas(atlas, interval, isLoop);
    _nameArr = names;
    _nameFormat.clear();
    _nameCount = static_cast<int>(std::min(_nameArr.size(), size_t{INT_MAX}));
    // An empty list has nothing to show, so play stops.
    bPlay = _nameCount > 0;
}

void UIImageAnimation::UseAtlas(const std::string& atlas, float interval, bool isLoop) {
    // The atlas given up goes as on dispose once no flip-book uses it: a list's cell shows item after item, and would
    // otherwise keep every atlas it ever showed.
    if (atlas != _atlasName)
        CancelSpriteManagement();
    _atlasName = atlas;
    if (curImg.identity())
        HoldShare();
    _intervalTime = interval;
    loop = isLoop;
    curIndex = 0;
    // Until its first turn the flip-book shows nothing, as a new one does: a list's cell given the next item's names
    // would show the last frame of the item it held before.
    if (curImg) {
        curImg->setSprite(nullptr);
        curImg->setEnabled(false);
    }
}

std::string UIImageAnimation::NameAt(int index) const {
    return _nameFormat.empty() ? _nameArr[index] : Replace(_nameFormat, "{0}", std::to_string(int64_t{index} + 1));
}

void UIImageAnimation::Play() {
    if (_nameCount > 0)
        bPlay = true;
}

void UIImageAnimation::Update() {
    if (!bPlay || _nameCount <= 0)
        return;
    if (!TakeFlipBookTurn(checkTime, scaledFlag ? TimeHelper::curDeltaTime() : TimeHelper::curRealDeltaTime(),
                          _intervalTime))
        return;
    // Scripts may have set the index anywhere; one outside the names counts as past the last.
    const int64_t next = int64_t{curIndex} + 1;
    if (next < 0 || next >= _nameCount) {
        if (loop) {
            curIndex = 0;
        } else {
            curIndex = _nameCount - 1;
            bPlay = false;
        }
    } else {
        curIndex = static_cast<int>(next);
    }
    Show();
}

void UIImageAnimation::Show() {
    if (!curImg)
        return;
    const Ref<Image> image = curImg;
    UIResLoadMgr::Instance()->SetImageSprite(_atlasName, NameAt(curIndex), image, std::string(preAtlas),
                                             std::string(preIconName));
    image->setEnabled(static_cast<bool>(image->sprite()));
}

void UIImageAnimation::CancelSetSpriteByAtlas() {
    // An image that went with its screen still held its share of the atlas; a flip-book that never woke holds none.
    if (_atlasName.empty() || !curImg.identity())
        return;
    // Scripts let go before the screen closes and disposes: only the first time gives up this flip-book's share, which
    // would otherwise be taken from another one.
    if (std::exchange(_holdsShare, false))
        if (auto found = _atlasRefCnt.find(_atlasName); found != _atlasRefCnt.end())
            --found.value();
    UIResLoadMgr::Instance()->CancelSetImageSprite(_atlasName, curImg);
}

void UIImageAnimation::CancelSpriteManagement() {
    if (_atlasName.empty() || !_atlasRefCnt.contains(_atlasName))
        return;
    CancelSetSpriteByAtlas();
    if (UsersOf(_atlasName) <= 0) {
        _atlasRefCnt.erase(_atlasName);
        UIResLoadMgr::Instance()->DestroyAtlas(_atlasName);
    }
}

void UIImageAnimation::OnDestroy() {
    // A screen that closes without disposing its flip-books lets go of their atlases all the same.
    Dispose();
}

void UIImageAnimation::Dispose() {
    if (curImg)
        curImg->setEnabled(false);
    CancelSpriteManagement();
    // Forgotten, so that play cannot load the atlas again nor a second call lower its count again.
    bPlay = false;
    _atlasName.clear();
    _nameArr.clear();
    _nameFormat.clear();
    _nameCount = 0;
}

} // namespace Vesk
