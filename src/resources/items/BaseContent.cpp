/*
 * Maps a content type to its class and keeps what the contents share: the loaded object and the
 * callback that is still owed.
 */
#include "resources/items/BaseContent.h"

#include "resources/items/BuiltinContents.h"
#include "resources/items/BundleContents.h"

namespace Vesk {

Ref<BaseContent> BaseContent::Create(RIContentType type) {
    switch (type) {
    case RIContentType::RICT_RESOBJ:
        return New<ResObjContent>();
    case RIContentType::RICT_RESOBJLIST:
        return New<ResObjsContent>();
    case RIContentType::RICT_AB:
        return New<ABContent>();
    case RIContentType::RICT_AB_RESOBJ:
        return New<ABResObjContent>();
    case RIContentType::RICT_AB_ASYNC_RESOBJ:
        return New<ABAsyncResObjContent>();
    case RIContentType::RICT_AB_RESOBJLIST:
        return New<ABResObjsContent>();
    case RIContentType::RICT_AB_ASYNC_RESOBJLIST:
        return New<ABAsyncResObjsContent>();
    default:
        // `RICT_AB_SETERROR` and `RICT_UNDEFINE` end up here.
        return nullptr;
    }
}

// Only stores both; the derived class calls `Report` once its objects are ready.
void BaseContent::BasicResSet(const std::string&, Ref<EngineObject> basicRes, BasicResSetFinished brsCallback) {
    _basicRes = std::move(basicRes);
    _brsCallback = std::move(brsCallback);
}

void BaseContent::Destroy() {
    _basicRes = nullptr;
    _brsCallback = nullptr;
}

void BaseContent::Report(bool setResult) {
    // The field is emptied first, so the callback may destroy this content, and a second report
    // does nothing.
    if (const auto callback = std::exchange(_brsCallback, {}))
        callback(setResult);
}

} // namespace Vesk
