#pragma once

#include "platform/assets/Bundle.h"
#include "platform/canvas/Font.h"
#include "platform/tasks/Task.h"
#include "resources/atlases/UISALoadHelper.h"

namespace Vesk {

/// Where the UI gets its font, its first loading view, its templates and its sprites.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIResLoadMgr final : public Object {
public:
    /// By a template's path exactly as it is passed to `Load`, the names of its atlases.
    using AtlasDepends = OrderedMap<std::string, std::vector<std::string>>;
    /// Scripts reach the template loader as a class of this one.
    using UISALoadHelper SCRIPT_CLASS() = Vesk::UISALoadHelper;

    /// Later layers fill these in. The first puts the shared background under a new loading view, and gives it. The
    /// second shows the loading screen on that view; it gets no background when the view could not be loaded.
    NO_SCRIPT static inline Delegate<Ref<SceneObject>(Ref<Transform> parent)> addBackground;
    NO_SCRIPT static inline Delegate<void(Ref<SceneObject> view, Ref<SceneObject> background)> bindLoadingView;

    NO_SCRIPT UIResLoadMgr() = default;

    PROPERTY static Ref<UIResLoadMgr> Instance() { return SharedInstance<UIResLoadMgr>(); }
    PROPERTY Ref<USpriteMgr> uSpriteMgr() const { return _uSpriteMgr; }
    PROPERTY Ref<Font> font() const { return _font; }
    PROPERTY void setFont(Ref<Font> font) { _font = std::move(font); }
    PROPERTY Ref<SceneObject> loadViewGO() const { return _loadViewGO; }

    /// These need no resource manager. The "IE" forms are routines that start the same, and wait for it.
    Ref<Task> PrepareFont(std::string fontPath);
    Routine IEPrepareFont(std::string fontPath);
    /// Instantiates the view under "URoot/Canvas/TopLayer", in place of the previous one.
    Ref<Task> PrepareLoadView(std::string loadViewPath, Action onLoadViewSucceed = {});
    Routine IEPrepareLoadView(std::string loadViewPath, Action onLoadViewSucceed = {});

    /// Loads atlases that no template is counted for, and from now on answers the late requests for atlases. One that
    /// fails counts as loaded.
    void PrepareAtlas(std::string atlasBasePath, std::vector<std::string> partAtlasNames, Action onAllLoaded,
                      Action onOneLoaded = {});

    void SetUISADepends(AtlasDepends depends) { _uiSADepends = std::move(depends); }
    /// Must come before the first template that has atlases.
    void InitUISAManager() { UISALoadHelper::SetSAParam(_uSpriteMgr, _uiSARefs); }

    /// Loads a template's atlases, and then hands over an instance of it. The caller disposes of the handle.
    Ref<LoadUIItem> Load(const std::string& path, LoadUIItem::Success successCallback, Action failCallBack = {},
                         Action disposeCallback = {});
    /// Destroys the atlases that no template uses any more, and gives their number.
    int CheckCleanAtlas() { return UISALoadHelper::CheckClearSAs(); }

    // USpriteMgr describes these.
    void SetImageSprite(std::string atlasName, std::string id, Ref<Image> curImg,
                        const std::optional<std::string>& defaultName = {},
                        const std::optional<std::string>& defaultId = {}, Action loadCompleteCb = {}) {
        _uSpriteMgr->SetImageSprite(atlasName, id, curImg, defaultName, defaultId, loadCompleteCb);
    }
    void CancelSetImageSprite(const std::string& atlasName, const Ref<Image>& curImg) {
        _uSpriteMgr->CancelSetImageSprite(atlasName, curImg);
    }
    void CancelSetImageSprite(const Ref<Image>& curImg) { _uSpriteMgr->CancelSetImageSprite(curImg); }
    Ref<Sprite> GetSprite(const std::string& atlasName, const std::string& spriteName) {
        return _uSpriteMgr->GetSprite(atlasName, spriteName);
    }
    void DestroyAtlas(const std::string& atlasName) { _uSpriteMgr->DestroyAtlas(atlasName); }
    void UnRegAtlasRequestOP() { _uSpriteMgr->UnRegAtlasRequestOP(); }

    /// At shutdown: destroys the atlases, the loading view and the font. A font or a view still on its way is dropped
    /// when it comes.
    void ReleaseAllRes();

    /// Runs an action unless it is none, and logs its error.
    static void SafeRunAction(const Action& action);

private:
    void OnFontLoaded(Any asset);
    void OnLoadViewLoaded(const Ref<SceneObject>& viewTemplate, const Action& onLoadViewSucceed);

    Ref<Bundle> _fontAB;
    Ref<Font> _font;
    /// Counts the releases, which the loads started before them are not for.
    int _releases = 0;
    Ref<SceneObject> _loadViewGO;
    const Ref<USpriteMgr> _uSpriteMgr = New<USpriteMgr>();
    AtlasDepends _uiSADepends;
    const Ref<AtlasCounts> _uiSARefs = New<AtlasCounts>();
};

} // namespace Vesk
