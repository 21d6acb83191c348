#pragma once

#include "platform/canvas/RawImage.h"
#include "resources/avatars/LoadHeadTextureItem.h"
#include "resources/disk_cache/ResFileHelper.h"
#include "resources/disk_cache/ResNetFileHelper.h"
#include "resources/handles/AssetHandles.h"

namespace Vesk {

/// Serves the avatars ("heads") that players have uploaded, by their addresses: from memory, from a disk cache, or from
/// the avatar host. Scripts call `InitResFile` first, and `Update` in every frame.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") LoadHeadMgr final : public Object {
public:
    /// What the address of every upload starts with: the setting "avatars.urlPrefix". It always ends with a slash, so
    /// that no key can change the host.
    PROPERTY static std::string UPLOAD_IMAGE_URL_HEAD();
    /// The length of the part after it that tells uploads apart.
    static constexpr int UPLOAD_IMAGE_URL_UNI_LEN = 24;
    /// In the address of a small version. The cache name of any other ends with `IMAGE_ORIGIN_END`.
    static constexpr std::string_view UPLOAD_IMAGE_SMALL_TAG = "~118x118";
    static constexpr std::string_view IMAGE_ORIGIN_END = "_origin";
    static constexpr std::string_view UPLOAD_IMAGE_EXFILENAME_PNG = ".png";
    static constexpr std::string_view UPLOAD_IMAGE_EXFILENAME_JPG = ".jpg";
    static constexpr std::string_view NATIVE_GET_SAVE_IMG_DIR_FUNCTION_NAME = "TouxiangManager.getSaveImgDir";
    static constexpr int MAX_CACHE_TEXTURE_NUM = 15;

    static inline int MAX_SAVE_FILE_COUNT = 128;
    static inline std::string LOCAL_IMAGE_DIR;
    static inline Ref<ResFileHelper> fileHelper;
    static inline Ref<ResNetFileHelper> netHelper;

    NO_SCRIPT LoadHeadMgr() = default;
    PROPERTY static Ref<LoadHeadMgr> Instance() { return SharedInstance<LoadHeadMgr>(); }

    static void InitResFile();
    /// Throws unless `InitResFile` has run: every avatar is kept and fetched through the helpers that it makes.
    static void RequireResFile();
    static void Update();
    /// The folder that the Android side names, or "avatars" in the persistent folder. Sets `LOCAL_IMAGE_DIR`.
    static std::string GetHeadCacheDir();
    /// The name of an avatar in the disk cache; empty for a key that is no upload, and so is never stored.
    static std::string GetLocalPath(const std::string& fileName);

    /// The material that cuts avatars to shape.
    static void InitMaskMat();
    static void ReleaseMaskMat();
    static void SetMaskMat(const Ref<RawImage>& rawImage) { rawImage->setMaterial(_maskMat); }
    static void MaskTexLoadSuccessed(Ref<EngineObject> tex);

    /// The callback may run before this returns. Each request is released with the callback that it was made with.
    Ref<LoadHeadTextureItem> GetHeadTexture(const std::string& fileName, LoadHeadTextureItem::Callback successCallback);
    void ReleaseHeadTexture(Ref<LoadHeadTextureItem> item, const LoadHeadTextureItem::Callback& successCallback);

    /// Drops the oldest unreferenced avatar, if memory holds too many or `force` is set. Never more than one.
    void ReleaseCache(bool force);
    void ClearCache() { ReleaseCache(true); }
    /// Empties the disk cache.
    void ClearLocalCache() { fileHelper->Clean(); }

private:
    static inline Ref<Material> _maskMat;
    static inline Ref<LoadTextureItem> _texItem;

    OrderedMap<std::string, Ref<LoadHeadTextureItem>> _cache;
};

} // namespace Vesk
