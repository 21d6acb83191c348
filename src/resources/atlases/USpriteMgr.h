#pragma once

#include "platform/canvas/Image.h"
#include "resources/atlases/SpriteAtlasDict.h"

#include <list>

namespace Vesk {

/// Owns the UI's sprite atlases and the sprites taken from them, and sets sprites on images as their atlases arrive.
/// It counts no users: its callers decide when an atlas may go.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") USpriteMgr final : public Object {
public:
    using LoadHandle = SpriteAtlas::Delivery;

    /// With its final slash.
    void SetAtlasBasePath(std::string basePath);
    std::string GetAtlasName(std::string partAtlasName) const { return partAtlasName; }
    /// "en-Shop" is the atlas "Shop" of the content variant "en". Any other name is one of the current map variant.
    std::string GetAtlasPath(const std::string& atlasName) const;

    /// While registered, an atlas that a sprite names by its tag is loaded when that sprite is first needed.
    void RegAtlasRequestOP();
    void UnRegAtlasRequestOP();
    void OnAtlasRequested(std::string tag, LoadHandle callback) { LoadAtlas(tag, std::move(callback)); }

    /// Calls back once, with none on failure; at once if the atlas is loaded. Never, if it is destroyed meanwhile.
    void LoadAtlas(std::string atlasName, LoadHandle onLoaded);
    /// None when the atlas is not loaded or has no such sprite.
    Ref<Sprite> GetSprite(const std::string& atlasName, const std::string& spriteName);

    /// Shows the sprite `id`, and the default sprite until its atlas has come. The callback runs only once the sprite
    /// shows. Of several requests for one image, the last wins, whatever their atlases.
    void SetImageSprite(std::string atlasName, std::string id, Ref<Image> curImg,
                        const std::optional<std::string>& defaultName = {},
                        const std::optional<std::string>& defaultId = {}, Action loadCompleteCb = {});
    /// The atlas still loads.
    void CancelSetImageSprite(const std::string& atlasName, const Ref<Image>& curImg);
    void CancelSetImageSprite(const Ref<Image>& curImg);
    void CancelAllSetImageSprite();

    /// Atlases have no material of their own, so there is none to get or to set.
    Ref<Material> GetMat(const std::string& atlasName) const { return nullptr; }
    void SetImageMat(const std::string& atlasName, const Ref<Image>& img) const {}

    /// Whoever waits for the atlas while it loads is answered at once, without it.
    void DestroyAtlas(std::string atlasName);
    /// Withdraws every load and leaves whoever waits for one unanswered: it is for shutting down.
    void CancelAllLoadingAtlas();
    /// Cancels and destroys everything.
    void Destroy();

private:
    using InnerLoadHandle = SpriteAtlasDict::InnerLoadHandle;

    /// A running load.
    struct AtlasInfo : Object {
        std::string atlasName;
        Ref<SpriteAtlasDict> saDict = New<SpriteAtlasDict>(true);
        std::vector<InnerLoadHandle> onSADictLoadeds;
    };

    struct ImageCachedInfo {
        std::string id;
        Ref<Image> img;
        Action loadCompleteCb;
    };

    /// The images that wait for one load, in the order of their first request.
    struct ImageCachedInfoList : Object {
        void AddInfo(ImageCachedInfo info);
        void DelInfo(const Ref<Image>& img);
        std::optional<ImageCachedInfo> TakeFirst();
        void Clear();

    private:
        std::list<ImageCachedInfo> _infos;
        /// A list may hold thousands of images, each withdrawn or asked for again by itself.
        std::unordered_map<const Object*, std::list<ImageCachedInfo>::iterator> _byImage;
    };

    void JoinLoad(const std::string& atlasName, InnerLoadHandle handle);
    void OnSALoaded(bool result, Any param);
    void OnGetSpriteAtlasLoaded(bool result, Any param);
    /// Calls every handle of a load that has ended, once.
    static void Answer(AtlasInfo& info, bool result);
    /// Cancels the load of an atlas, without answering its handles.
    Ref<AtlasInfo> WithdrawLoad(const std::string& atlasName);

    std::string _atlasBasePath = "Arbor/UI/Atlas/";
    OrderedMap<std::string, Ref<AtlasInfo>> _loadingAtlasDict;
    std::unordered_map<std::string, Ref<SpriteAtlasDict>> _atlasDict;
    std::unordered_map<std::string, Ref<ImageCachedInfoList>> _imageInfoListDict;
};

} // namespace Vesk
