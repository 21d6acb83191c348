/*
 * Loads a UI template once the sprite atlases it draws from have answered, and keeps the shared
 * count of users per atlas. StartLoad counts and requests the atlases, OnSALoaded tallies the
 * answers, and the last one lets the template's handle start, which reports back through SuccCB,
 * FailCB or DispCB. Failure and disposal give the counts back, at once or, while atlases are still
 * loading, after the last answer. An atlas without users is only marked then; CheckClearSAs
 * destroys it later.
 */
#include "resources/atlases/UISALoadHelper.h"

#include "core/logging/ZLogger.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

void UISALoadHelper::SetSAParam(Ref<USpriteMgr> spriteMgr, Ref<AtlasCounts> saRefs) {
    _uSpriteMgr = std::move(spriteMgr);
    _saRefs = std::move(saRefs);
    if (!_saRefs)
        _needCheckSAs.clear();
}

int UISALoadHelper::CheckClearSAs() {
    int destroyed = 0;
    // The marks are taken out first, as DestroyAtlas can answer waiting loads, and names marked
    // meanwhile stay for the next call. A name can be marked twice: released to 0, used again,
    // released to 0 again. The first mark then destroys the atlas and the second ends in the
    // warning below.
    for (const std::string& name : std::exchange(_needCheckSAs, {})) {
        const int* count = Counts() ? FindValue(*Counts(), name) : nullptr;
        if (name.empty()) {
            ZLogger::Error("[UIResLoadMgr-UISALoadHelper-CheckClearSAs] saName is NullOrEmpty!");
        } else if (!count) {
            ZLogger::Warning("[UIResLoadMgr-UISALoadHelper-CheckClearSAs] can't find {0}", name);
        } else if (*count <= 0) {
            // A count above 0 means that a new user came after the mark, and the atlas stays. The
            // entry goes before the atlas, so a load counted during DestroyAtlas starts afresh at
            // 1.
            Counts()->erase(name);
            if (_uSpriteMgr)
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
    // A second start would count the atlases twice, while the template gives them back once, and the handle of the
    // first start would never be started.
    if (_isStarted)
        throw Error(Format("UISALoadHelper.StartLoad came a second time (template '{0}'): a load starts once", _path));
    if (saList && !saList->empty() && (!_uSpriteMgr || !_saRefs))
        throw Error(Format("{0} needs atlases, but InitUISAManager has not been called", _path));

    const Ref self(this);
    // Set only after the checks above, so a load refused for want of a sprite manager can still be
    // started later.
    _isStarted = true;
    _loadingSANames = saList.value_or(std::vector<std::string>{});
    _saNum = _loadingSANames.size();
    _curSAIdx = 0;
    _allSALoaded = _saNum == 0;
    // An atlas that is loaded already answers at once; the handle is made only after the last has been asked for.
    for (size_t i = 0; i < _saNum; ++i) {
        const std::string name = _loadingSANames[i];
        AddSARef(name);
        _uSpriteMgr->LoadAtlas(name, {this, &UISALoadHelper::OnSALoaded});
    }

    Ref<LoadUIItem> item = LoadUIItem::Create(_path, {this, &UISALoadHelper::SuccCB}, {this, &UISALoadHelper::FailCB},
                                              {this, &UISALoadHelper::DispCB}, true, false);
    // If every atlas answered inside the loop, AllSALoaded ran while `_item` was still none and
    // could start nothing, so the start falls to this line.
    if (_allSALoaded)
        item->PreparedAndStartLoad();
    else
        _item = item;
    return item;
}

void UISALoadHelper::OnSALoaded(Ref<SpriteAtlas>) {
    // With three atlases the third answer starts the handle, whatever their order. A name listed
    // twice is asked for and answered twice, so the tally still reaches `_saNum`.
    if (++_curSAIdx == _saNum)
        AllSALoaded();
}

void UISALoadHelper::AllSALoaded() {
    _allSALoaded = true;
    // The template failed or was disposed of while atlases were loading, so the counts kept until
    // now are given back.
    if (_uiAbandon)
        ReleaseAndCheckSARef();
    else if (const Ref<LoadUIItem> item = std::exchange(_item, nullptr))
        item->PreparedAndStartLoad();
}

void UISALoadHelper::SuccCB(Ref<EngineObject> instance) {
    _uiObj = std::move(instance);
    _uiLoaded = true;
    ZLogger::Assert(_allSALoaded);
    CheckSAandItemOK();
}

void UISALoadHelper::CheckSAandItemOK() {
    if (_uiLoaded && _allSALoaded) {
        // The callback may dispose of the template, which forgets the path that the log names.
        const std::string path = _path;
        const auto success = std::exchange(_sCB, {});
        if (const auto error = GuardedCall(success, std::exchange(_uiObj, nullptr)))
            ZLogger::Error("[UIResLoadMgr-UISALoadHelper] {0} _sCB running error({1})", path, *error);
    }
    _fCB = nullptr;
}

void UISALoadHelper::FailCB() {
    // The callback and the clearing below may drop the last other reference to this load.
    const Ref self(this);
    const std::string path = _path;
    if (const auto error = GuardedCall(std::exchange(_fCB, {})))
        ZLogger::Error("[UIResLoadMgr-UISALoadHelper] {0} _fCB running error({1})", path, *error);
    _sCB = nullptr;
    _dCB = nullptr;
    if (_allSALoaded)
        ReleaseAndCheckSARef();
    ClearBaseInfo();
    _uiAbandon = true;
}

void UISALoadHelper::DispCB() {
    const Ref self(this);
    if (const auto error = GuardedCall(std::exchange(_dCB, {})))
        ZLogger::Error("[UIResLoadMgr-UISALoadHelper] {0} _dCB running error({1})", _path, *error);
    _fCB = nullptr;
    if (_allSALoaded) {
        ReleaseAndCheckSARef();
        ClearAll();
        return;
    }
    // The atlases still loading keep their counts until they have come.
    ClearBaseInfo();
    // ClearAll would not do here: with `_saNum` at 0 and the names gone, the last OnSALoaded could
    // neither be recognised nor release anything. The flag leaves the release to AllSALoaded.
    _uiAbandon = true;
}

void UISALoadHelper::AddSARef(const std::string& name) {
    if (!Counts())
        throw Error("UISALoadHelper.AddSARef: InitUISAManager has not been called");
    if (name.empty())
        ZLogger::Error("[UIResLoadMgr-UISALoadHelper-AddSARef] saName is NullOrEmpty!");
    else
        ++(*Counts())[name];
}

void UISALoadHelper::ReleaseSARef(const std::string& name) {
    int* count = Counts() ? FindValue(*Counts(), name) : nullptr;
    if (name.empty())
        ZLogger::Error("[UIResLoadMgr-UISALoadHelper-ReleaseSARef] saName is NullOrEmpty!");
    else if (!count)
        ZLogger::Error("[UIResLoadMgr-UISALoadHelper-ReleaseSARef] can't find {0}", name);
    else
        --*count;
}

void UISALoadHelper::ReleaseSARef() {
    for (const std::string& name : std::vector(_loadingSANames))
        ReleaseSARef(name);
}

void UISALoadHelper::CheckSARef(const std::string& name) {
    const int* count = Counts() ? FindValue(*Counts(), name) : nullptr;
    if (name.empty())
        ZLogger::Error("[UIResLoadMgr-UISALoadHelper-CheckSARef] saName is NullOrEmpty!");
    else if (!count)
        ZLogger::Error("[UIResLoadMgr-UISALoadHelper-CheckSARef] can't find {0}", name);
    else if (*count <= 0)
        _needCheckSAs.push_back(name);
}

void UISALoadHelper::CheckSARef() {
    for (const std::string& name : std::vector(_loadingSANames))
        CheckSARef(name);
}

void UISALoadHelper::ReleaseAndCheckSARef() {
    // A template that failed is disposed of later as well; its counts drop only the first time.
    const std::vector<std::string> names = std::exchange(_loadingSANames, {});
    if (!Counts())
        return;
    // With two templates on one atlas the count goes 2, 1, 0, and only the second release marks
    // it. The entry stays at 0 until CheckClearSAs, so a new template in between raises it to 1
    // and keeps the atlas.
    for (const std::string& name : names) {
        int* count = FindValue(*Counts(), name);
        if (name.empty())
            ZLogger::Error("[UIResLoadMgr-UISALoadHelper-ReleaseAndCheckSARef] saName is NullOrEmpty!");
        else if (!count)
            ZLogger::Error("[UIResLoadMgr-UISALoadHelper-ReleaseAndCheckSARef] can't find {0}", name);
        else if (--*count <= 0)
            _needCheckSAs.push_back(name);
    }
}

void UISALoadHelper::ClearBaseInfo() {
    _path.clear();
    _sCB = nullptr;
    _fCB = nullptr;
    _dCB = nullptr;
    _item = nullptr;
    _uiObj = nullptr;
}

void UISALoadHelper::ClearSAInfo() {
    _saNum = 0;
    _curSAIdx = 0;
    _loadingSANames.clear();
}

void UISALoadHelper::ClearAll() {
    ClearBaseInfo();
    ClearSAInfo();
}

} // namespace Vesk
