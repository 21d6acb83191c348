#include "resources/items/BuiltinContents.h"

#include "platform/assets/Resources.h"

namespace Vesk {

namespace {

void UnloadUObj(const Ref<EngineObject>& uobj) {
    if (uobj)
        Resources::UnloadAsset(uobj);
}

} // namespace

void ResObjContent::BasicResSet(const std::string& resPath, Ref<EngineObject> basicRes,
                                BasicResSetFinished brsCallback) {
    BaseContent::BasicResSet(resPath, std::move(basicRes), std::move(brsCallback));
    Report(true);
}

void ResObjContent::Destroy() {
    UnloadUObj(_basicRes);
    BaseContent::Destroy();
}

void ResObjsContent::BasicResSet(const std::string& resPath, Ref<EngineObject> basicRes,
                                 BasicResSetFinished brsCallback) {
    UnloadUObj(basicRes);
    _objs = Resources::LoadAll(resPath);
    BaseContent::BasicResSet(resPath, _objs.empty() ? nullptr : _objs.front(), std::move(brsCallback));
    Report(true);
}

void ResObjsContent::Destroy() {
    for (const Ref<EngineObject>& object : std::exchange(_objs, {}))
        UnloadUObj(object);
    BaseContent::Destroy();
}

} // namespace Vesk
