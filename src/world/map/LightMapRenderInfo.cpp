#include "world/map/LightMapRenderInfo.h"

#include "core/logging/ZLogger.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/io/Binary.h"

namespace Vesk {

bool LightMapRenderInfo::SaveData(const Ref<SceneObject>& sceneRoot) {
    const auto renderers = sceneRoot->GetComponentsInChildren<MeshRenderer>();
    _hasData = true;
    Mode = LightmapSettings::lightmapsMode;
    id.clear();
    scale_offset.clear();
    _relativePath.clear();
    for (const Ref<MeshRenderer>& renderer : renderers) {
        if (renderer->lightmapIndex == -1)
            continue;
        id.push_back(renderer->lightmapIndex);
        scale_offset.push_back(renderer->lightmapScaleOffset);
        _relativePath.push_back(GetFullPath(renderer->transform()));
    }
    length = static_cast<int>(id.size());
    return length > 0;
}

bool LightMapRenderInfo::SaveData_2(const Ref<SceneObject>&) {
    Mode = LightmapSettings::lightmapsMode;
    isSaveTarget.clear();
    return true;
}

std::string LightMapRenderInfo::GetFullPath(const Ref<Transform>& tr) {
    return tr && tr->parent() ? Format("{0}/{1}", GetFullPath(tr->parent()), tr->GetSiblingIndex()) : "";
}

void LightMapRenderInfo::Init() {
    if (!_hasData) {
        ZLogger::Warning("当前加载的LightMapRenderInfo没有被初始化！");
        return;
    }
    // A damaged record is refused whole, before the table of the last good one is dropped.
    if (length < 0 || size_t(length) > id.size() || size_t(length) > _relativePath.size() ||
        size_t(length) > scale_offset.size())
        throw DataError(Format("A lightmap record of {0} renderers holds {1} indices, {2} paths and {3} offsets",
                               length, id.size(), _relativePath.size(), scale_offset.size()));
    info.clear();
    for (int i = 0; i < length; ++i)
        if (!info.emplace(At(_relativePath, i), RenderInfo{At(id, i), At(scale_offset, i)}).second)
            ZLogger::Error("Hase the Same Key:{0}", _relativePath[i]);
}

void LightMapRenderInfo::RestoreSettings(const Ref<Transform>& tr) {
    Init();
    if (!_hasData)
        return;
    LightmapSettings::lightmapsMode = Mode;
    RestoreChildren(*tr->sceneObject(), "");
}

void LightMapRenderInfo::RestoreChildren(const SceneObject& parent, const std::string& parentPath) const {
    int index = 0;
    for (const Ref<SceneObject>& child : parent.children()) {
        const std::string path = Format("{0}/{1}", parentPath, index++);
        const RenderInfo* record = FindValue(info, path);
        if (const Ref<Renderer> renderer = record ? child->GetComponent<Renderer>() : nullptr) {
            renderer->lightmapIndex = record->id;
            renderer->lightmapScaleOffset = record->scale_offset;
        }
        RestoreChildren(*child, path);
    }
}

} // namespace Vesk
