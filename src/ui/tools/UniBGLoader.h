#pragma once

#include "platform/graphics/Texture2D.h"
#include "platform/object/Delegate.h"

namespace Vesk {

/// Fetches the shared background's picture by path. Each request answers through a controller of its own, so that a
/// request which was cancelled or replaced destroys its result when that arrives.
class SCRIPT_CLASS("Brenn.Plugins.UI") UniBGLoader : public Object {
public:
    /// A loaded picture. Its owner destroys it.
    class SCRIPT_CLASS() LoadItem : public Object {
    public:
        /// None for the base.
        PROPERTY virtual Ref<Texture2D> tex() const { return nullptr; }
        virtual void Destroy() {}
    };

    using LoadFinished = Delegate<void(Ref<LoadItem> item)>;

    /// Hands a request's result to its callback, or destroys it once the callback has been cleared.
    class SCRIPT_CLASS() CallbackController final : public Object {
    public:
        explicit CallbackController(LoadFinished onLoaded) : oriOnLoaded(std::move(onLoaded)) {}

        void OnLoaded(const Ref<LoadItem>& item);

        LoadFinished oriOnLoaded;
    };

    /// Cancels the pending request and makes the controller of a new one. Subclasses then start their load.
    virtual void Load(std::string resPath, LoadFinished onLoaded);
    /// The pending request may still finish, and its result is then destroyed.
    virtual void CancelLoad();

protected:
    Ref<CallbackController> _lastedCBController;
};

/// Reads the picture from the persistent folder or the package, before the resource manager exists.
class SCRIPT_CLASS("Brenn.Plugins.UI") SLUniBGLoader final : public UniBGLoader {
public:
    class SCRIPT_CLASS() SLLoadItem final : public LoadItem {
    public:
        explicit SLLoadItem(Ref<Texture2D> texture) : _tex(std::move(texture)) {}
        PROPERTY Ref<Texture2D> tex() const override { return _tex; }
        /// Destroys the texture at once.
        void Destroy() override;

    private:
        Ref<Texture2D> _tex;
    };

    /// Accepts a texture or a sprite's texture; anything else is logged and delivers nothing.
    void Load(std::string resPath, LoadFinished onLoaded) override;
};

} // namespace Vesk
