/*
 * Starts the loads of the UI's font, loading view, atlases and templates. PrepareFont and
 * PrepareLoadView start a coroutine whose callback leads to OnFontLoaded or OnLoadViewLoaded; each
 * remembers the release count it started with, so that a result arriving after ReleaseAllRes is
 * not kept. Atlas work goes to the sprite manager, and Load hands a template's path and atlas
 * names to a UISALoadHelper. The actions given to PrepareLoadView and PrepareAtlas run guarded, so
 * that an error in one is logged and the work goes on.
 */
#include "resources/atlases/UIResLoadMgr.h"

#include "core/files/GameCommPaths.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/object/StackTrace.h"
#include "resources/simple/GuardedCall.h"
#include "resources/simple/SimpleLoader.h"

namespace Vesk {

Ref<Task> UIResLoadMgr::PrepareFont(std::string fontPath) {
    // A load begun at count 0 finds 1 after a release, and so closes its bundle instead of storing
    // it.
    const auto onLoaded = [self = Ref(this), releases = _releases](Any asset) {
        if (releases == self->_releases)
            return self->OnFontLoaded(std::move(asset));
        // Nobody would close a bundle that comes after the release.
        if (const Ref<Bundle> late = As<Bundle>(asset.object()))
            late->Unload(true);
    };
    return CoroutineHelper::Instance()->StartCoroutine(
        SimpleLoader::LoadAB(std::move(fontPath), onLoaded, nullptr, true));
}

Routine UIResLoadMgr::IEPrepareFont(std::string fontPath) {
    co_await PrepareFont(fontPath);
}

void UIResLoadMgr::OnFontLoaded(Any asset) {
    const Ref<Bundle> bundle = As<Bundle>(asset.object());
    if (!bundle)
        return ZLogger::Error("Font load error, all text will not display");
    // A bundle without the font is as good as none: the font that there is stays, and new texts keep showing it.
    const Ref<Font> font = bundle->LoadAsset<Font>(GameCommPaths::MainFontName);
    if (!font) {
        // The same bundle may come again, and closing it would take the present font with it.
        if (bundle != _fontAB)
            bundle->Unload(true);
        return ZLogger::Error("Font load error, all text will not display");
    }
    // The bundle of an earlier font would stay open for good, since only the last one is closed. Its font stays, for
    // the texts that show it.
    if (const Ref<Bundle> earlier = std::exchange(_fontAB, bundle); earlier && earlier != bundle)
        earlier->Unload(false);
    _font = font;
}

Ref<Task> UIResLoadMgr::PrepareLoadView(std::string loadViewPath, Action onLoadViewSucceed) {
    const auto onLoaded = [self = Ref(this), onLoadViewSucceed, releases = _releases](Any asset) {
        // A view that comes after the release would stay on the screen for good.
        if (releases == self->_releases)
            self->OnLoadViewLoaded(As<SceneObject>(asset.object()), onLoadViewSucceed);
    };
    return CoroutineHelper::Instance()->StartCoroutine(
        SimpleLoader::Load(std::move(loadViewPath), onLoaded, nullptr, true));
}

Routine UIResLoadMgr::IEPrepareLoadView(std::string loadViewPath, Action onLoadViewSucceed) {
    co_await PrepareLoadView(loadViewPath, onLoadViewSucceed);
}

void UIResLoadMgr::OnLoadViewLoaded(const Ref<SceneObject>& viewTemplate, const Action& onLoadViewSucceed) {
    Ref<SceneObject> background;
    // The loading screen is told of the view in every case, as when nothing arrived.
    const Ref<SceneObject> layer = viewTemplate ? SceneObject::Find("URoot/Canvas/TopLayer") : nullptr;
    if (viewTemplate && !layer)
        ZLogger::Error("UIResLoadMgr PrepareLoadView: the loading view needs the object URoot/Canvas/TopLayer");
    if (layer) {
        Destroy(_loadViewGO);
        _loadViewGO = Instantiate(viewTemplate, layer->transform());
        if (addBackground)
            background = addBackground(_loadViewGO->transform());
        // Guarded so that bindLoadingView below still runs when the caller's action fails.
        if (const auto error = GuardedCall(onLoadViewSucceed))
            ZLogger::Error("UIResLoadMgr PrepareLoadView onLoadViewLoaded Error ({0})", *error);
    }
    // When no new view was made this passes the earlier one, or none, and no background.
    if (bindLoadingView)
        bindLoadingView(_loadViewGO, background);
}

void UIResLoadMgr::PrepareAtlas(std::string atlasBasePath, std::vector<std::string> partAtlasNames, Action onAllLoaded,
                                Action onOneLoaded) {
    _uSpriteMgr->SetAtlasBasePath(std::move(atlasBasePath));
    _uSpriteMgr->RegAtlasRequestOP();

    // Shared by every copy of the callback, and set to the full number before the first request,
    // so that an atlas answered at once cannot end the count early. Three names count 2, 1, 0, and
    // the third answer also runs onAllLoaded.
    const auto pending = std::make_shared<int64_t>(std::ssize(partAtlasNames));
    const auto onLoaded = [=](Ref<SpriteAtlas>) {
        const bool isLast = --*pending <= 0;
        SafeRunAction(onOneLoaded);
        if (isLast)
            SafeRunAction(onAllLoaded);
    };
    // With no names this one call takes the count from 0 to -1, so both actions still run, once
    // each.
    if (partAtlasNames.empty())
        onLoaded(nullptr);
    for (const std::string& name : partAtlasNames)
        _uSpriteMgr->LoadAtlas(name, onLoaded);
}

Ref<LoadUIItem> UIResLoadMgr::Load(const std::string& path, LoadUIItem::Success successCallback, Action failCallBack,
                                   Action disposeCallback) {
    const std::vector<std::string>* atlases = FindValue(_uiSADepends, path);
    // A path without an entry is passed on as nullopt, which stays distinct from an entry with an
    // empty list.
    return New<UISALoadHelper>(path, std::move(successCallback), std::move(failCallBack), std::move(disposeCallback))
        ->StartLoad(atlases ? std::optional(*atlases) : std::nullopt);
}

void UIResLoadMgr::ReleaseAllRes() {
    ++_releases;
    // The helper is cut off from the sprite manager and the counts before these are emptied, so
    // InitUISAManager must run again before further templates with atlases.
    UISALoadHelper::SetSAParam(nullptr, nullptr);
    _uiSARefs->counts.clear();
    _uSpriteMgr->Destroy();
    DestroyImmediate(std::exchange(_loadViewGO, nullptr));
    DestroyImmediate(std::exchange(_font, nullptr));
    if (const Ref<Bundle> bundle = std::exchange(_fontAB, nullptr))
        bundle->Unload(true);
}

void UIResLoadMgr::SafeRunAction(const Action& action) {
    if (const auto error = GuardedCall(action))
        ZLogger::Error("[UIResLoadMgr] run Action failed({0})\n{1}", *error, CaptureStackTrace());
}

} // namespace Vesk
