#include "resources/items/LoadParam.h"

namespace Vesk {

namespace {

Ref<LoadParam> CachedRequest(std::string path, LoadFinished onLoaded, Any param, LoadPriority priority,
                             RIContentType type) {
    return New<LoadParam>(std::move(path), std::move(onLoaded), std::move(param), priority,
                          BaseResLoadType::BRLT_ABCacheLoad, type, false, true);
}

} // namespace

LoadParam::LoadParam(std::string rp, LoadFinished f, Any p, LoadPriority pr, BaseResLoadType brt, RIContentType rict,
                     bool directLoad, bool needCache)
    : resPath(std::move(rp)), brType(brt), isDirectLoad(directLoad), isNeedCache(needCache), ricType(rict),
      onLoaded(std::move(f)), param(std::move(p)), loadPrior(pr) {}

Ref<LoadParam> LoadParam::CopyOf(const Ref<LoadParam>& oth) {
    return New<LoadParam>(*oth);
}

Ref<LoadParam> LoadParam::ABLoadParam(std::string path, LoadFinished onLoaded, Any param) {
    return CachedRequest(std::move(path), std::move(onLoaded), std::move(param), LoadPriority::Normal,
                         RIContentType::RICT_AB);
}

Ref<LoadParam> LoadParam::DirectNoCacheLoadParam(std::string path, LoadFinished onLoaded, Any param) {
    Ref<LoadParam> request = UINormalLoadParam(std::move(path), std::move(onLoaded), std::move(param));
    request->isDirectLoad = true;
    request->isNeedCache = false;
    return request;
}

Ref<LoadParam> LoadParam::UINormalLoadParam(std::string path, LoadFinished onLoaded, Any param) {
    return CachedRequest(std::move(path), std::move(onLoaded), std::move(param), LoadPriority::High,
                         RIContentType::RICT_AB_ASYNC_RESOBJ);
}

Ref<LoadParam> LoadParam::RessLoadParam(std::string path, LoadFinished onLoaded, Any param) {
    return CachedRequest(std::move(path), std::move(onLoaded), std::move(param), LoadPriority::High,
                         RIContentType::RICT_AB_ASYNC_RESOBJLIST);
}

} // namespace Vesk
