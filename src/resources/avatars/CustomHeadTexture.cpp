#include "resources/avatars/CustomHeadTexture.h"

#include "core/logging/ZLogger.h"
#include "resources/avatars/LoadHeadMgr.h"

namespace Vesk {

void CustomHeadTexture::SetHead(const std::string& name, bool addMask) {
    _addMask = addMask;
    Prepare();
    // The same avatar again is shown as it is, unless its picture could not be had: that is asked for anew.
    if (_headItem && _headItem->key() == name && !(_headItem->HasLoaded() && !_headItem->GetGo())) {
        if (_headItem->HasLoaded())
            _iconRW->setEnabled(true);
        return;
    }
    Dispose();
    _headItem = LoadHeadMgr::Instance()->GetHeadTexture(name, {this, &CustomHeadTexture::LoadCompleteTexture});
}

void CustomHeadTexture::Prepare() {
    if (!_iconRW) {
        _iconRW = sceneObject()->GetOrAddComponent<RawImage>();
        _iconRW->setEnabled(false);
    }
    if (_addMask)
        LoadHeadMgr::SetMaskMat(_iconRW);
}

void CustomHeadTexture::LoadCompleteTexture(Ref<LoadHeadTextureItem> item) {
    ZLogger::Assert(!_headItem || _headItem == item);
    if (!_headItem)
        _headItem = item;
    // A widget that was never active is destroyed without hearing of it.
    if (IsDestroyed())
        return Dispose();
    _iconRW->setTexture(item->GetGo());
    _iconRW->setEnabled(true);
}

void CustomHeadTexture::Dispose() {
    if (const Ref<LoadHeadTextureItem> item = std::exchange(_headItem, nullptr))
        LoadHeadMgr::Instance()->ReleaseHeadTexture(item, {this, &CustomHeadTexture::LoadCompleteTexture});
}

} // namespace Vesk
