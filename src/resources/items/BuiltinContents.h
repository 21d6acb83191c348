/*
 * Declares the contents for built-in resources, which differ in whether they hold a single object
 * or a list.
 */
#pragma once

#include "resources/items/BaseContent.h"

namespace Vesk {

/// One built-in resource.
class ResObjContent final : public BaseContent {
public:
    ResObjContent() : BaseContent(RIContentType::RICT_RESOBJ) {}

    void BasicResSet(const std::string& resPath, Ref<EngineObject> basicRes, BasicResSetFinished brsCallback) override;
    void Destroy() override;
};

/// All built-in resources at a path.
class ResObjsContent final : public BaseContent {
public:
    ResObjsContent() : BaseContent(RIContentType::RICT_RESOBJLIST) {}

    void BasicResSet(const std::string& resPath, Ref<EngineObject> basicRes, BasicResSetFinished brsCallback) override;
    Objects GetObjs() const override { return _objs; }
    void Destroy() override;

private:
    // Its first object is also `_basicRes`, which the inherited `GetObj` gives; with an empty list
    // that is null.
    Objects _objs;
};

} // namespace Vesk
