#pragma once

#include "platform/canvas/Image.h"
#include "platform/object/Containers.h"

namespace Vesk {

/// A flip-book on an image: sprite names of one atlas shown one after another, the first interval showing the second
/// name. Flip-books count their users of each atlas, apart from the UI's own counts, and destroy an atlas that none
/// uses any more. All of them share one interval.
class SCRIPT_CLASS("Brenn.Plugins.UI") UIImageAnimation final : public Component {
public:
    static constexpr std::string_view preAtlas = "Icon_PreSprite";
    static constexpr std::string_view preIconName = "PreSprite_default";

    /// The names are `format` with {0} replaced by 1 to `count`.
    void SetSpritesInfo(const std::string& atlas, const std::string& format, int count, float interval, bool isLoop);
    void SetSpritesInfo(const std::string& atlas, const std::vector<std::string>& names, float interval, bool isLoop);
    void Play();
    void Pause() { bPlay = false; }
    void SetTimeScaleFlag(bool flag) { scaledFlag = flag; }
    /// Hides the image, stops and lets go of the atlas; a second call does nothing.
    void Dispose();
    /// Lets go of the atlas, which is destroyed when no flip-book uses it.
    void CancelSpriteManagement();
    /// Lowers the atlas's count and withdraws a sprite still on its way to this image.
    void CancelSetSpriteByAtlas();
    static void AddUsingAtlas(const std::string& atlas);

    /// Flip-books using each atlas.
    NO_SCRIPT static int UsersOf(const std::string& atlas);
    PROPERTY static float intervalTime() { return _intervalTime; }

    bool loop = true;
    int curIndex = 0;
    float checkTime = 0;
    bool scaledFlag = true;
    bool bPlay = false;
    Ref<Image> curImg;

    NO_SCRIPT void Awake() override;
    NO_SCRIPT void Update() override;
    NO_SCRIPT void OnDestroy() override;

private:
    void UseAtlas(const std::string& atlas, float interval, bool isLoop);
    std::string NameAt(int index) const;
    void Show();
    /// Takes this flip-book's one share of its atlas, unless it holds it.
    void HoldShare();

    static inline float _intervalTime = 0.25f;
    static inline OrderedMap<std::string, int> _atlasRefCnt;
    std::string _atlasName;
    /// Either the names themselves, or the format that makes each of them.
    std::vector<std::string> _nameArr;
    std::string _nameFormat;
    int _nameCount = 0;
    /// Whether the count of `_atlasName` includes this flip-book.
    bool _holdsShare = false;
};

} // namespace Vesk
