#pragma once

#include "resources/items/ResItem.h"

namespace Vesk {

/// The queue that a request waits in.
enum class SCRIPT_CLASS("Brenn.BrennEngine.Base") LoadPriority { High, Normal, Low, BeginIdx = 0, TotalNum = 3 };

/// Which loader reads the file.
enum class SCRIPT_CLASS("Brenn.BrennEngine.Base") BaseResLoadType {
    BRLT_Undefined = -1,
    BRLT_ResourceLoad, ///< A built-in resource.
    BRLT_ABLoad,       ///< A bundle, opened from its file.
    BRLT_ABCacheLoad,  ///< A bundle, through the versioned bundle cache.
};

/// The answer to a request.
struct SCRIPT_CLASS("Brenn.BrennEngine.Base") LoadResult {
    /// None when the load failed. Otherwise it comes with one reference, which the receiver gives back.
    Ref<ResItem> item;
    Any param;
};

using LoadFinished = Delegate<void(const LoadResult& result)>;

/// One request to the resource manager.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") LoadParam final : public Object {
public:
    LoadParam(std::string rp, LoadFinished f, Any p, LoadPriority pr, BaseResLoadType brt, RIContentType rict,
              bool directLoad, bool needCache);
    CONSTRUCTOR static Ref<LoadParam> CopyOf(const Ref<LoadParam>& oth);

    /// The bundle itself, at normal priority. The other presets have high priority.
    static Ref<LoadParam> ABLoadParam(std::string path, LoadFinished onLoaded, Any param = {});
    /// The main object, without dependencies and past the cache.
    static Ref<LoadParam> DirectNoCacheLoadParam(std::string path, LoadFinished onLoaded, Any param = {});
    /// The main object.
    static Ref<LoadParam> UINormalLoadParam(std::string path, LoadFinished onLoaded, Any param = {});
    /// All objects of the bundle.
    static Ref<LoadParam> RessLoadParam(std::string path, LoadFinished onLoaded, Any param = {});

    static bool IsRessContentType(RIContentType rict) { return rict == RIContentType::RICT_AB_ASYNC_RESOBJLIST; }

    std::string resPath;
    BaseResLoadType brType;
    /// Leaves the dependencies out.
    bool isDirectLoad;
    bool isNeedCache;
    /// The least content that will do.
    RIContentType ricType;
    /// None for a load that only fills the cache.
    LoadFinished onLoaded;
    /// Handed back in the result.
    Any param;
    LoadPriority loadPrior;
};

} // namespace Vesk
