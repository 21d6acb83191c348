#pragma once

#include "platform/object/Delegate.h"
#include "platform/scene/EngineObject.h"

namespace Vesk {

/// What a cache item holds. A higher number is a richer content of the same bundle.
enum class SCRIPT_CLASS("Brenn.BrennEngine.Base") RIContentType {
    RICT_AB_SETERROR = -1,
    RICT_UNDEFINE,
    RICT_RESOBJ,              ///< One built-in resource.
    RICT_RESOBJLIST,          ///< All built-in resources at a path.
    RICT_AB,                  ///< The bundle itself, kept open.
    RICT_AB_RESOBJ,           ///< The bundle's main object.
    RICT_AB_ASYNC_RESOBJ,     ///< The same, loaded asynchronously.
    RICT_AB_RESOBJLIST,       ///< All objects of the bundle.
    RICT_AB_ASYNC_RESOBJLIST, ///< The same, loaded asynchronously.
};

/// Turns what a loader produced into the objects that a cache item hands out, and releases them in the end.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") BaseContent : public Object {
public:
    using BasicResSetFinished = Delegate<void(bool setResult)>;
    using Objects = std::vector<Ref<EngineObject>>;

    /// None for a type that has no content.
    NO_SCRIPT static Ref<BaseContent> Create(RIContentType type);

    /// Takes over the loaded object. The callback runs once, at once or on a later frame, unless the content is
    /// destroyed first.
    NO_SCRIPT virtual void BasicResSet(const std::string& resPath, Ref<EngineObject> basicRes,
                                       BasicResSetFinished brsCallback);
    virtual Ref<EngineObject> GetObj() const { return _basicRes; }
    virtual Objects GetObjs() const { return {_basicRes}; }
    NO_SCRIPT virtual void Destroy();
    /// Another content takes over the loaded object.
    NO_SCRIPT virtual void UpdateStop() {}
    /// The loaded object has been handed out as it is, so it must stay open for as long as the content lives.
    NO_SCRIPT virtual void KeepBasicResOpen() {}

    PROPERTY RIContentType contentType() const { return _contentType; }
    /// The bundle, or the built-in resource.
    Ref<EngineObject> GetBasicRes() const { return _basicRes; }

protected:
    explicit BaseContent(RIContentType type) : _contentType(type) {}

    void Report(bool setResult);
    /// Drops the callback without calling it.
    void ForgetCallback() { _brsCallback = nullptr; }

    Ref<EngineObject> _basicRes;

private:
    RIContentType _contentType;
    BasicResSetFinished _brsCallback;
};

} // namespace Vesk
