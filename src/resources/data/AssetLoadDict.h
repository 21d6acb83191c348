#pragma once

#include "resources/items/LoadParam.h"

namespace Vesk {

/// Loads a template that carries an AssetList, and finds the listed assets by their names.
class SCRIPT_CLASS("Brenn.BrennEngine.Utils") AssetLoadDict final : public Object {
public:
    using LoadHandle = Delegate<void(bool success, Any param)>;

    /// Destroys what it held, and forgets a load that is under way.
    void Load(std::string assetListFilePath, LoadHandle handle, Any param = {});

    Ref<EngineObject> GetAsset(const std::string& name) const;
    template <class T>
    NO_SCRIPT Ref<T> GetAsset(const std::string& name) const {
        return As<T>(GetAsset(name));
    }

    /// These unload the assets.
    void DestroyAsset(const std::string& name);
    void Destroy();

private:
    void OnLoaded(const LoadResult& result);
    void TakeAssets(const Ref<EngineObject>& carrier);

    std::string _assetListFilePath;
    LoadHandle _onLoadHandle;
    Ref<ResItem> _item;
    std::unordered_map<std::string, Ref<EngineObject>> _assetDict;
};

} // namespace Vesk
