#include "ui/widgets/UIImageAnimation.h"

#include "core/game/TimeHelper.h"
#include "platform/object/Text.h"
#include "platform/scene/SceneObject.h"
#include "resources/atlases/UIResLoadMgr.h"

namespace Vesk {

void UIImageAnimation::Awake() {
    curImg = owner().GetOrAddComponent<Image>();
    curImg->setEnabled(false);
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
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n)
        names.push_back(Replace(format, "{0}", std::to_string(n)));
    SetSpritesInfo(atlas, names, interval, isLoop);
}

void UIImageAnimation::SetSpritesInfo(const std::string& atlas, const std::vector<std::string>& names, float interval,
                                      bool isLoop) {
    if (atlas.empty())
        return;
    if (atlas != _atlasName) {
        CancelSetSpriteByAtlas();
        AddUsingAtlas(atlas);
    }
    _atlasName = atlas;
    _nameArr = names;
    _intervalTime = interval;
    loop = isLoop;
    curIndex = 0;
    // An empty list has nothing to show, so play stops.
    bPlay = !_nameArr.empty();
}

void UIImageAnimation::Play() {
    if (!_nameArr.empty())
        bPlay = true;
}

void UIImageAnimation::Update() {
    if (!bPlay || _nameArr.empty())
        return;
    checkTime += scaledFlag ? TimeHelper::curDeltaTime() : TimeHelper::curRealDeltaTime();
    if (checkTime <= _intervalTime)
        return;
    checkTime -= _intervalTime;
    if (++curIndex >= static_cast<int>(_nameArr.size())) {
        if (loop) {
            curIndex = 0;
        } else {
            curIndex = static_cast<int>(_nameArr.size()) - 1;
            bPlay = false;
        }
    }
    Show();
}

void UIImageAnimation::Show() {
    if (!curImg)
        return;
    const Ref<Image> image = curImg;
    UIResLoadMgr::Instance()->SetImageSprite(_atlasName, _nameArr[curIndex], image, std::string(preAtlas),
                                             std::string(preIconName));
    image->setEnabled(static_cast<bool>(image->sprite()));
}

void UIImageAnimation::CancelSetSpriteByAtlas() {
    if (_atlasName.empty() || !curImg)
        return;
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

void UIImageAnimation::Dispose() {
    if (curImg)
        curImg->setEnabled(false);
    CancelSpriteManagement();
    // Forgotten, so that play cannot load the atlas again nor a second call lower its count again.
    bPlay = false;
    _atlasName.clear();
    _nameArr.clear();
}

} // namespace Vesk
