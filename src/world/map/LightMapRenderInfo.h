#pragma once

#include "platform/graphics/LightmapSettings.h"
#include "platform/math/Vector4.h"
#include "platform/object/Containers.h"
#include "platform/scene/Asset.h"
#include "platform/scene/SceneObject.h"

#include <unordered_map>

namespace Vesk {

/// Where one renderer lies in the lightmaps.
struct RenderInfo {
    int id = 0;
    Vector4 scale_offset;
};

/// The lightmap settings of a tree's mesh renderers, by their paths of sibling indices such as "/3/0", to be put back
/// on a copy of that tree.
class SCRIPT_CLASS("Vesk.Game.Escape") LightMapRenderInfo final : public Asset {
public:
    LightMapRenderInfo() = default;

    LightmapsMode Mode = LightmapsMode::NonDirectional;
    int length = 0;
    std::vector<int> id;
    std::vector<Vector4> scale_offset;

    /// Records the active, lightmapped renderers, and says whether there are any. Paths run from the top of the scene,
    /// so only the record of a root object fits a copy.
    bool SaveData(const Ref<SceneObject>& sceneRoot);
    /// Records the mode alone, and starts an empty marking of objects by instance id.
    bool SaveData_2(const Ref<SceneObject>& sceneRoot);
    /// Empty for a root and for none.
    static std::string GetFullPath(const Ref<Transform>& tr);

    /// Indexes the records by path. Of two with one path, the first stays.
    void Init();
    /// Sets the mode, and the renderers below `tr`.
    void RestoreSettings(const Ref<Transform>& tr);

private:
    void RestoreChildren(const SceneObject& parent, const std::string& parentPath) const;

    STORED bool _hasData = false;
    STORED std::vector<std::string> _relativePath;
    OrderedMap<std::string, RenderInfo> info;
    /// Objects marked by their instance id. Only `SaveData_2` touches it, by emptying it.
    std::unordered_map<int, bool> isSaveTarget;
};

} // namespace Vesk
