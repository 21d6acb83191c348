#include "resources/atlases/UISALoadHelper.h"

#include "core/logging/ZLogger.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

void UISALoadHelper::SetSAParam(Ref<USpriteMgr> spriteMgr, AtlasCounts* saRefs) {
    _uSpriteMgr = std::move(spriteMgr);
    _saRefs = saRefs;
    if (!saRefs)
        _needCheckSAs.clear();
}

int UISALoadHelper::CheckClearSAs() {
    int destroyed = 0;
    for (const std::string& name : std::exchange(_needCheckSAs, {})) {
        const int* count = FindValue(*_saRefs, name);
        if (!count) {
            ZLogger::Warning("[UIResLoadMgr-UISALoadHelper-CheckClearSAs] can't find {0}", name);
        } else if (*count <= 0) {
            _saRefs->erase(name);
            _uSpriteMgr->DestroyAtlas(name);
            ++destroyed;
        }
    }
    return destroyed;
}

UISALoadHelper::UISALoadHelper(std::string path, LoadUIItem::Success success, Action fail, Action dispose)
    : _path(std::move(path)), _sCB(std::move(success)), _fCB(std::move(fail)), _dCB(std::move(dispose)) {}

Ref<LoadUIItem> UISALoadHelper::StartLoad(const std::optional<std::vector<std::string>>& saList) {
    ZLogger::Assert(!saList || !saList->empty());
    if (saList && !saList->empty()) {
        if (!_uSpriteMgr || !_saRefs)
            throw Error(Format("{0} needs atlases, but InitUISAManager has not been called", _path));
        _loadingSANames = *saList;
    }

    _pendingSAs = _loadingSANames.size();
    for (const std::string& name : _loadingSANames) {
        AddSARef(name);
        _uSpriteMgr->LoadAtlas(name, {this, &UISALoadHelper::OnSALoaded});
    }

    Ref<LoadUIItem> item = LoadUIItem::Create(_path, {this, &UISALoadHelper::SuccCB}, {this, &UISALoadHelper::FailCB},
                                              {this, &UISALoadHelper::DispCB}, true, false);
    if (_pendingSAs == 0)
        item->PreparedAndStartLoad();
    else
        _item = item;
    return item;
}

void UISALoadHelper::OnSALoaded(Ref<SpriteAtlas>) {
    if (--_pendingSAs > 0)
        return;
    if (_uiAbandon)
        ReleaseAndCheckSARef();
    else if (const Ref<LoadUIItem> item = std::exchange(_item, nullptr))
        item->PreparedAndStartLoad();
}

void UISALoadHelper::SuccCB(Ref<EngineObject> instance) {
    ZLogger::Assert(_pendingSAs == 0);
    _item = nullptr;
    _fCB = nullptr;
    if (const auto error = GuardedCall(std::exchange(_sCB, {}), instance))
        ZLogger::Error("[UIResLoadMgr-UISALoadHelper] {0} _sCB running error({1})", _path, *error);
}

void UISALoadHelper::FailCB() {
    if (const auto error = GuardedCall(std::exchange(_fCB, {})))
        ZLogger::Error("[UIResLoadMgr-UISALoadHelper] {0} _fCB running error({1})", _path, *error);
    Abandon();
}

void UISALoadHelper::DispCB() {
    if (const auto error = GuardedCall(std::exchange(_dCB, {})))
        ZLogger::Error("[UIResLoadMgr-UISALoadHelper] {0} _dCB running error({1})", _path, *error);
    Abandon();
}

void UISALoadHelper::Abandon() {
    _uiAbandon = true;
    _sCB = nullptr;
    _fCB = nullptr;
    _dCB = nullptr;
    _item = nullptr;
    // An atlas that is still loading keeps its count until it has come.
    if (_pendingSAs == 0)
        ReleaseAndCheckSARef();
}

void UISALoadHelper::AddSARef(const std::string& name) {
    if (name.empty())
        ZLogger::Error("[UIResLoadMgr-UISALoadHelper-AddSARef] saName is NullOrEmpty!");
    else
        ++(*_saRefs)[name];
}

void UISALoadHelper::ReleaseAndCheckSARef() {
    const std::vector<std::string> names = std::exchange(_loadingSANames, {});
    if (!_saRefs)
        return;
    for (const std::string& name : names) {
        int* count = FindValue(*_saRefs, name);
        if (name.empty())
            ZLogger::Error("[UIResLoadMgr-UISALoadHelper-ReleaseAndCheckSARef] saName is NullOrEmpty!");
        else if (!count)
            ZLogger::Error("[UIResLoadMgr-UISALoadHelper-ReleaseAndCheckSARef] can't find {0}", name);
        else if (--*count <= 0)
            _needCheckSAs.push_back(name);
    }
}

} // namespace Vesk
