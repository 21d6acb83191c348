#pragma once

#include "platform/canvas/Image.h"
#include "ui/tools/UniBGLoader.h"

namespace Vesk {

/// The one background picture that the launcher's view, the game's root canvas and the loading view all show. A
/// pluggable loader fetches it by path; every background object follows the picture when a new one arrives.
class SCRIPT_CLASS("Brenn.Plugins.UI") UniBG final : public Object {
public:
    /// Stands on each background object: a full-screen image that is drawn behind its siblings.
    class SCRIPT_CLASS() UniBGComponet final : public Component {
    public:
        UniBGComponet() { SkipFrameCalls(); }

        /// Transparent for none.
        void SetTexture(const Ref<Texture2D>& texture);
        void SetParent(const Ref<Transform>& parent);
        void ResetSize();

    private:
        void Awake() override;
        void OnEnable() override;
        void OnDisable() override;
        void OnDestroy() override;

        Ref<Image> _img;
        Ref<Material> _imgMat;
        Ref<RectTransform> _rectTrans;
        /// The sprite made for the picture, which nobody else holds.
        Ref<Sprite> _sprite;
        bool _hasAddCB = false;
    };

    static constexpr std::string_view ObjectName = "UniBG_go";

    NO_SCRIPT UniBG() = default;

    PROPERTY static Ref<UniBG> Instance() { return SharedInstance<UniBG>(); }

    /// Forgets everything, then loads the path with the loader.
    NO_SCRIPT void Init(std::string bgPath, Ref<UniBGLoader> loader);
    /// Forgets the background objects without destroying them, destroys the picture and drops the loader.
    void Destroy();
    /// The next `Reload` loads, whatever the path. The current picture stays until a new one arrives.
    NO_SCRIPT void SetBGLoader(Ref<UniBGLoader> loader);
    /// Loads a path that differs from the last one asked for.
    void Reload(std::string bgPath);

    /// A new full-screen background under the parent, showing the current picture.
    Ref<SceneObject> AddBG(const Ref<Transform>& parent);
    void RemoveBG(const Ref<SceneObject>& object);
    /// Destroys the object at once; none or one destroyed already is accepted.
    void DestroyBG(const Ref<SceneObject>& object);
    Ref<Texture2D> GetMainTex() const;

    NO_SCRIPT const std::vector<Ref<SceneObject>>& backgrounds() const { return _bgList; }

private:
    void OnLoaded(Ref<UniBGLoader::LoadItem> item);
    void SetTextureToBgList(const Ref<Texture2D>& texture);

    std::string _lastBGPath;
    Ref<UniBGLoader> _loader;
    Ref<UniBGLoader::LoadItem> _item;
    std::vector<Ref<SceneObject>> _bgList;
};

} // namespace Vesk
