/*
 * Loads sprite atlases by name, keeps them until told to destroy them, and puts their sprites on
 * images, at once or when the atlas arrives. Requests for an atlas that is loading share one load:
 * JoinLoad collects their handles, OnSALoaded files the result and Answer calls them. Images wait
 * in one list per atlas behind a single handle, OnGetSpriteAtlasLoaded. That list must stay
 * registered for as long as its load runs.
 */
#include "resources/atlases/USpriteMgr.h"

#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

namespace {

void SafeRunAction(const USpriteMgr::LoadHandle& handle, const Ref<SpriteAtlas>& atlas) {
    if (const auto error = GuardedCall(handle, atlas))
        ZLogger::Error("[USpriteMgr] run LoadHandle failed({0})", *error);
}

} // namespace

void USpriteMgr::ImageCachedInfoList::AddInfo(ImageCachedInfo info) {
    const auto [earlier, isNew] = _byImage.try_emplace(info.img.identity());
    // An image asked for again keeps its place and takes the new id and callback: A, B, then A
    // again is served as A, B. The stored iterators stay valid because a std::list never moves its
    // other elements.
    if (isNew)
        earlier->second = _infos.insert(_infos.end(), std::move(info));
    else
        *earlier->second = std::move(info);
}

void USpriteMgr::ImageCachedInfoList::DelInfo(const Ref<Image>& img) {
    if (const auto entry = _byImage.extract(img.identity()))
        _infos.erase(entry.mapped());
}

std::optional<USpriteMgr::ImageCachedInfo> USpriteMgr::ImageCachedInfoList::TakeFirst() {
    if (_infos.empty())
        return std::nullopt;
    ImageCachedInfo first = std::move(_infos.front());
    // The key is read from `first`, since the list node has already given up its image.
    _byImage.erase(first.img.identity());
    _infos.pop_front();
    return first;
}

void USpriteMgr::ImageCachedInfoList::Clear() {
    _infos.clear();
    _byImage.clear();
}

void USpriteMgr::SetAtlasBasePath(std::string basePath) {
    ZLogger::Assert(basePath.ends_with('/'));
    _atlasBasePath = std::move(basePath);
}

std::string USpriteMgr::GetAtlasPath(const std::string& atlasName) const {
    // The first dash splits the name: "en-Shop-2" gives a path ending in "Shop-2" and the variant
    // "en". With the dash in front, as in "-Shop", the variant would be empty, so the whole name
    // is looked up in the map variant.
    const size_t dash = atlasName.find('-');
    if (dash == std::string::npos || dash == 0)
        return TPHelper::GetTPMapPath(_atlasBasePath + atlasName);
    return TPHelper::GetTPPath(_atlasBasePath + atlasName.substr(dash + 1), atlasName.substr(0, dash));
}

void USpriteMgr::RegAtlasRequestOP() {
    // Removing an earlier registration first keeps a repeated call from adding the handler twice.
    UnRegAtlasRequestOP();
    SpriteAtlas::atlasRequested += {this, &USpriteMgr::OnAtlasRequested};
}

void USpriteMgr::UnRegAtlasRequestOP() {
    SpriteAtlas::atlasRequested -= {this, &USpriteMgr::OnAtlasRequested};
}

void USpriteMgr::LoadAtlas(std::string atlasName, LoadHandle onLoaded) {
    if (const auto* loaded = FindValue(_atlasDict, atlasName)) {
        const Ref<SpriteAtlas> atlas = (*loaded)->GetSpriteAtlas();
        ZLogger::Assert(atlas != nullptr, "[USpriteMgr.LoadAtlas] cached {0} should not be null!", atlasName);
        return SafeRunAction(onLoaded, atlas);
    }
    JoinLoad(atlasName, [onLoaded](bool result, Any param) {
        const Ref<AtlasInfo> info = As<AtlasInfo>(param.object());
        const Ref<SpriteAtlas> atlas = info->saDict->GetSpriteAtlas();
        // A load that failed has been logged as such, and brings no atlas.
        ZLogger::Assert(!result || atlas != nullptr, "[USpriteMgr.LoadAtlas] loaded {0} should not be null!",
                        info->atlasName);
        SafeRunAction(onLoaded, atlas);
    });
}

void USpriteMgr::JoinLoad(const std::string& atlasName, InnerLoadHandle handle) {
    if (const auto* running = FindValue(_loadingAtlasDict, atlasName))
        return (*running)->onSADictLoadeds.push_back(std::move(handle));

    const auto info = New<AtlasInfo>();
    info->atlasName = atlasName;
    info->onSADictLoadeds.push_back(std::move(handle));
    // The load is registered, with its handle, before it starts. If Load answered at once,
    // OnSALoaded would erase the entry, and one added afterwards would stay and collect requests
    // that nobody answers.
    _loadingAtlasDict[atlasName] = info;
    info->saDict->Load(GetAtlasPath(atlasName), {this, &USpriteMgr::OnSALoaded}, info);
}

void USpriteMgr::OnSALoaded(bool result, Any param) {
    const Ref<AtlasInfo> info = As<AtlasInfo>(param.object());
    if (result)
        ZLogger::Assert(_atlasDict.insert_or_assign(info->atlasName, info->saDict).second);
    else
        ZLogger::Error("[USpriteMgr] LoadAtlas {0} failed", info->atlasName);
    // The entry goes before the handles run. A callback that asks for the atlas again thus finds
    // it loaded or, after a failure, starts a new load, instead of joining one that has ended.
    _loadingAtlasDict.erase(info->atlasName);
    Answer(*info, result);
}

void USpriteMgr::Answer(AtlasInfo& info, bool result) {
    const Any param{Ref<AtlasInfo>(&info)};
    for (const InnerLoadHandle& handle : std::exchange(info.onSADictLoadeds, {}))
        if (const auto error = GuardedCall(handle, result, param))
            ZLogger::Error("[USpriteMgr] run InnerLoadHandle failed({0})", *error);
}

Ref<Sprite> USpriteMgr::GetSprite(const std::string& atlasName, const std::string& spriteName) {
    const auto* loaded = FindValue(_atlasDict, atlasName);
    return loaded ? (*loaded)->GetSprite(spriteName) : nullptr;
}

void USpriteMgr::SetImageSprite(std::string atlasName, std::string id, Ref<Image> curImg,
                                const std::optional<std::string>& defaultName,
                                const std::optional<std::string>& defaultId, Action loadCompleteCb) {
    if (_atlasDict.contains(atlasName)) {
        // An earlier request for the image may still wait for an atlas, this one that came this very moment or
        // another: served later, it would cover this sprite with its own, or with a sprite missing here put the
        // image's earlier item back in it.
        CancelSetImageSprite(curImg);
        const Ref<Sprite> sprite = GetSprite(atlasName, id);
        // Without the sprite the image keeps what it shows, and the callback does not run.
        if (!sprite)
            return ZLogger::Error("{0}图集里{1}(Sprite type)不存在", atlasName, id);
        curImg->setSprite(sprite);
        if (const auto error = GuardedCall(loadCompleteCb))
            ZLogger::Error("[USpriteMgr] SetImageSprite({0}:{1}) Callback error!({2})", atlasName, id, *error);
        return;
    }

    // The default needs both names and an atlas that is already loaded, as nothing is loaded for
    // it here; otherwise the image is left without a sprite.
    curImg->setSprite(defaultName && defaultId ? GetSprite(*defaultName, *defaultId) : nullptr);
    // A wait of the image for another atlas would show its sprite whenever that atlas came, over this one; a wait for
    // this atlas is replaced below, keeping its place.
    for (const auto& [otherName, otherWaiting] : _imageInfoListDict)
        if (otherName != atlasName)
            otherWaiting->DelInfo(curImg);
    Ref<ImageCachedInfoList>& waiting = _imageInfoListDict[atlasName];
    const bool isFirst = !waiting;
    if (isFirst)
        waiting = New<ImageCachedInfoList>();
    // The image is entered before the load is joined, since an answer that comes at once serves
    // the list and erases it; `waiting` must not be used after JoinLoad. Five images waiting for
    // one atlas make one list and one handle.
    waiting->AddInfo({std::move(id), std::move(curImg), std::move(loadCompleteCb)});
    if (isFirst)
        JoinLoad(atlasName, {this, &USpriteMgr::OnGetSpriteAtlasLoaded});
}

void USpriteMgr::OnGetSpriteAtlasLoaded(bool, Any param) {
    const Ref<AtlasInfo> info = As<AtlasInfo>(param.object());
    const std::string& atlasName = info->atlasName;
    const auto* registered = FindValue(_imageInfoListDict, atlasName);
    if (!registered) {
        ZLogger::Warning("[USpriteMgr] Already Destroy, delete {0} AssetLoadDict", atlasName);
        return info->saDict->Destroy();
    }

    // The list stays registered meanwhile, so that a callback can still withdraw a later image.
    const Ref<ImageCachedInfoList> waiting = *registered;
    while (const auto taken = waiting->TakeFirst()) {
        const ImageCachedInfo& entry = *taken;
        const Ref<Sprite> sprite = info->saDict->GetSprite(entry.id);
        if (!sprite || !entry.img) {
            ZLogger::Info("Set Sprite error, id is {0}", entry.id);
            continue;
        }
        entry.img->setSprite(sprite);
        if (const auto error = GuardedCall(entry.loadCompleteCb))
            ZLogger::Error("[USpriteMgr] OnGetSpriteAtlasLoaded({0}:{1}) Callback error!({2})", atlasName, entry.id,
                           *error);
    }
    // After such a Destroy, a callback may have asked for the atlas again and registered a new
    // list with its own load; that one must stay.
    if (const auto* current = FindValue(_imageInfoListDict, atlasName); current && *current == waiting)
        _imageInfoListDict.erase(atlasName);
}

void USpriteMgr::CancelSetImageSprite(const std::string& atlasName, const Ref<Image>& curImg) {
    if (const auto* waiting = FindValue(_imageInfoListDict, atlasName))
        (*waiting)->DelInfo(curImg);
}

void USpriteMgr::CancelSetImageSprite(const Ref<Image>& curImg) {
    for (const auto& [atlasName, waiting] : _imageInfoListDict)
        waiting->DelInfo(curImg);
}

void USpriteMgr::CancelAllSetImageSprite() {
    // The lists are emptied but stay registered. Their handle still waits in the running load, and
    // OnGetSpriteAtlasLoaded takes a list that is gone as a sign of destruction and destroys the
    // arriving atlas.
    for (const auto& [atlasName, waiting] : _imageInfoListDict)
        waiting->Clear();
}

void USpriteMgr::DestroyAtlas(std::string atlasName) {
    const Ref<AtlasInfo> withdrawn = WithdrawLoad(atlasName);
    if (const auto loaded = _atlasDict.extract(atlasName))
        loaded.mapped()->Destroy();
    // Whoever asked for the atlas still waits for it, a template to be built among them: the load has ended for them,
    // without an atlas. The images that waited went with their list, and keep what they show.
    if (withdrawn) {
        // WithdrawLoad has removed the list that this handle serves, so it is taken out before the
        // others are told that the load failed.
        std::erase(withdrawn->onSADictLoadeds, InnerLoadHandle(this, &USpriteMgr::OnGetSpriteAtlasLoaded));
        Answer(*withdrawn, false);
    }
}

Ref<USpriteMgr::AtlasInfo> USpriteMgr::WithdrawLoad(const std::string& atlasName) {
    const auto running = _loadingAtlasDict.find(atlasName);
    if (running == _loadingAtlasDict.end())
        return nullptr;
    const Ref<AtlasInfo> info = running->second;
    _imageInfoListDict.erase(atlasName);
    info->saDict->CancelLoad();
    // CancelAllLoadingAtlas passes the key held in this very entry, so the name must not be read
    // after the erase.
    _loadingAtlasDict.erase(atlasName);
    return info;
}

void USpriteMgr::CancelAllLoadingAtlas() {
    // The waiting lists go too: a later request would join one, and no load would ever serve it.
    while (!_loadingAtlasDict.empty())
        WithdrawLoad(_loadingAtlasDict.back().first);
}

void USpriteMgr::Destroy() {
    // Emptying each list, and not just the dictionary, also ends the loop of an
    // OnGetSpriteAtlasLoaded whose image callback led here.
    CancelAllSetImageSprite();
    _imageInfoListDict.clear();
    CancelAllLoadingAtlas();
    for (const auto& [atlasName, loaded] : std::exchange(_atlasDict, {}))
        loaded->Destroy();
}

} // namespace Vesk
