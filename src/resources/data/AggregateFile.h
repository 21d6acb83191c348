#pragma once

#include "resources/handles/LoadABItem.h"

namespace Vesk {

/// A bundle of many named assets, such as the path grids. A look-up gives nothing while the bundle is not loaded,
/// after `Dispose`, and for an asset of another kind.
class SCRIPT_CLASS("Brenn.BrennEngine.Utils") AggregateFile final : public Object {
public:
    explicit AggregateFile(Ref<LoadABItem> abItem) : abItem(std::move(abItem)) {}

    Ref<EngineObject> GetO(const std::string& name) const { return abItem->GetO(name); }
    Ref<SceneObject> GetGO(const std::string& name) const { return abItem->GetGO(name); }
    Ref<TextAsset> GetTA(const std::string& name) const { return abItem->GetTA(name); }
    std::optional<Bytes> GetBytes(const std::string& name) const;
    std::optional<std::string> GetText(const std::string& name) const;

    /// Has no effect unless the handle caches by name, which that of `AggregateFileAssist` does not.
    void ReleaseRes(const std::string& name) { abItem->ReleaseO(name); }
    void Dispose() { abItem->Dispose(); }

    /// The handle of the bundle, which this file owns.
    const Ref<LoadABItem> abItem;
};

class SCRIPT_CLASS("Brenn.BrennEngine.Utils") AggregateFileAssist {
public:
    /// Calls back a frame after the load has ended, well or not, so the caller always holds the file by then.
    static Ref<AggregateFile> Load(std::string resPath, Action onLoaded);
};

} // namespace Vesk
