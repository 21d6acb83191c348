#pragma once

#include "resources/items/LoadParam.h"
#include "ui/tools/UniBGLoader.h"

namespace Vesk {

/// Loads the shared background's picture through the resource manager, once that runs.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") RMUniBGLoader final : public UniBGLoader {
public:
    /// Holds one reference of its cache item, which `Destroy` gives back.
    class SCRIPT_CLASS() RMLoadItem final : public LoadItem {
    public:
        explicit RMLoadItem(Ref<ResItem> item);
        /// Of a bundle's objects, the last sprite's texture or the last texture; else a main object that is a texture.
        PROPERTY Ref<Texture2D> tex() const override { return _tex; }
        void Destroy() override;

    private:
        Ref<ResItem> _item;
        Ref<Texture2D> _tex;
    };

    void Load(std::string resPath, LoadFinished onLoaded) override;
    void CancelLoad() override;

private:
    void OnRMLoadFinished(const LoadResult& result);

    std::optional<std::string> _lastedResPath;
};

} // namespace Vesk
