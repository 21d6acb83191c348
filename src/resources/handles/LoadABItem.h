#pragma once

#include "platform/assets/Bundle.h"
#include "platform/assets/TextAsset.h"
#include "resources/handles/LoadObjItem.h"

#include <deque>

namespace Vesk {

/// Hands over the bundle itself, and loads single assets from it.
class SCRIPT_CLASS("Brenn.BrennEngine.Utils") LoadABItem final : public LoadObjItem {
public:
    /// The kind of asset that a request asks for: any, a template or a text asset.
    enum class SCRIPT_CLASS() LoadObjType { LOT_UObject = 0, LOT_UGameObject = 1, LOT_UTextAsset = 2 };

    /// With `needDict` the handle remembers the assets that it gave out, and destroys them when it is disposed, unless
    /// the bundle has other holders.
    CONSTRUCTOR static Ref<LoadABItem> Create(std::string path, Success successCallback, Action failCallBack,
                                              bool needDict);

    /// Any asset, a template or a text asset. None before the bundle has arrived, and for one of another kind.
    Ref<EngineObject> GetO(const std::string& name) { return Get(name, TypeOf<EngineObject>()); }
    Ref<SceneObject> GetGO(const std::string& name) { return As<SceneObject>(Get(name, TypeOf<SceneObject>())); }
    Ref<TextAsset> GetTA(const std::string& name) { return As<TextAsset>(Get(name, TypeOf<TextAsset>())); }

    /// The same, asynchronously. These wait for the bundle, and are dropped unanswered when it fails or is disposed of.
    void GetO(std::string name, Success getFinished) { Get({LoadObjType::LOT_UObject, name, getFinished}); }
    void GetGO(std::string name, Success getFinished) { Get({LoadObjType::LOT_UGameObject, name, getFinished}); }
    void GetTA(std::string name, Success getFinished) { Get({LoadObjType::LOT_UTextAsset, name, getFinished}); }

    /// Forgets a remembered asset without destroying it.
    void ReleaseO(const std::string& name) { _abContents.erase(name); }
    void ReleaseO(const Ref<EngineObject>& obj);

    void Dispose() override;

private:
    struct GetTObjData {
        LoadObjType ttype;
        std::string name;
        Success getFinished;
    };

    LoadABItem(std::string path, Success success, Action fail, bool needDict)
        : LoadObjItem(path, success, fail), _needDict(needDict) {}

    void StartLoad() override { Request(LoadParam::ABLoadParam); }
    void OnLoadedSuccess() override;
    void DisposeInner() override;

    static const Type& TypeOfKind(LoadObjType kind);
    Ref<EngineObject> Get(const std::string& name, const Type& type);
    void Get(GetTObjData request);
    Routine LoadAsset(GetTObjData request);
    /// Logs an error of the callback.
    void Answer(const GetTObjData& request, Ref<EngineObject> asset);

    Ref<Bundle> _ab;
    bool _needDict;
    OrderedMap<std::string, Ref<EngineObject>> _abContents;
    std::vector<Ref<Task>> _assetLoads;
    /// How many loads were still running when the list was last pruned.
    size_t _assetLoadsKept = 0;
    /// Those that came before the bundle.
    std::deque<GetTObjData> _getTObjDataTasks;
};

} // namespace Vesk
