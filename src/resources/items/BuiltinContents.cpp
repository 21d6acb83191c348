/*
 * Holds resources that are built in, either one or all at a path, and reports within `BasicResSet`
 * itself, without waiting for a later frame.
 */
#include "resources/items/BuiltinContents.h"

#include "platform/animation/timeline/TimelineAsset.h"
#include "platform/assets/Resources.h"
#include "platform/canvas/SpriteAtlas.h"

namespace Vesk {

namespace {

/// Atlases and timelines stay, since what shows or plays them holds no reference on their item.
void UnloadUObj(const Ref<EngineObject>& uobj) {
    if (uobj && !As<SpriteAtlas>(uobj) && !As<TimelineAsset>(uobj))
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
    // The single object that the loader brought is let go before the whole path is loaded; the
    // first of the list then stands in for it.
    UnloadUObj(basicRes);
    _objs = Resources::LoadAll(resPath);
    BaseContent::BasicResSet(resPath, _objs.empty() ? nullptr : _objs.front(), std::move(brsCallback));
    // Reports success even for an empty list, in which case `_basicRes` is null.
    Report(true);
}

void ResObjsContent::Destroy() {
    // `_basicRes` is the first of these, so the base class only has to drop its reference.
    for (const Ref<EngineObject>& object : std::exchange(_objs, {}))
        UnloadUObj(object);
    BaseContent::Destroy();
}

} // namespace Vesk
