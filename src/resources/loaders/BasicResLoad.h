#pragma once

#include "platform/tasks/Task.h"
#include "resources/items/LoadParam.h"

namespace Vesk {

/// These get none when the load failed.
using SimLoadFinished = Delegate<void(Ref<EngineObject> asset)>;
using SimLoadWithParamFinished = Delegate<void(Ref<EngineObject> asset, Any param)>;

/// Finds the file of a path and delivers what it holds, exactly once and never inside the call that starts the load.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") BasicResLoad : public Object {
public:
    PROPERTY BaseResLoadType curBRLType() const { return _curBRLType; }

    Ref<Task> BeginLoad(std::string resPath, SimLoadFinished onLoaded);
    Ref<Task> BeginLoad(std::string resPath, SimLoadWithParamFinished onLoadedWithParam, Any param);

    /// The same as a routine, for the caller to start.
    Routine DoLoad(std::string resPath, SimLoadFinished onLoaded);
    Routine DoLoad(std::string resPath, SimLoadWithParamFinished onLoadedWithParam, Any param);

    /// Each load carries its own caller object, so that a shared loader can serve several at once.
    NO_SCRIPT static SimLoadFinished WithParam(SimLoadWithParamFinished onLoaded, Any param);

protected:
    explicit BasicResLoad(BaseResLoadType type) : _curBRLType(type) {}

    /// The callback is never none.
    virtual Routine DoLoadInner(std::string resPath, SimLoadFinished onLoaded) = 0;

private:
    BaseResLoadType _curBRLType;
};

/// Loads a built-in resource.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResourceResLoad final : public BasicResLoad {
public:
    ResourceResLoad() : BasicResLoad(BaseResLoadType::BRLT_ResourceLoad) {}

private:
    Routine DoLoadInner(std::string resPath, SimLoadFinished onLoaded) override;
};

} // namespace Vesk
