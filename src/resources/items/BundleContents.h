#pragma once

#include "platform/assets/Bundle.h"
#include "resources/items/BaseContent.h"

namespace Vesk {

/// What the contents of a bundle share. Once the objects have been taken the bundle is closed, unless other bundles
/// depend on it.
class BundleContent : public BaseContent {
public:
    void BasicResSet(const std::string& resPath, Ref<EngineObject> basicRes, BasicResSetFinished brsCallback) final;
    /// While the objects are being loaded it only takes effect when they arrive, and nothing is reported.
    void Destroy() final;
    void UpdateStop() final { _isReplaced = true; }
    void KeepBasicResOpen() final { _isHandedOut = true; }

protected:
    using BaseContent::BaseContent;

    /// Ends with `Report` or `Deliver`.
    virtual void TakeObjects(const std::string& resPath) = 0;
    virtual bool NeedsOpenBundle() const { return false; }

    void Deliver(const std::string& resPath, bool setResult);
    /// Keeps what the request brings in `_objs`, and then goes on with `onArrived`.
    void Await(Ref<AssetRequest> request, Action onArrived);
    Ref<EngineObject> FirstObject() const { return _objs.empty() ? nullptr : _objs.front(); }

    Ref<Bundle> _ab;
    Objects _objs;

private:
    Routine WaitForObjects(Ref<AssetRequest> request, Action onArrived);
    void Arrive(Objects objs, const Action& onArrived);
    /// For a wait whose rest will never run: lets go of the item that waits.
    void Abandon();

    Ref<Task> _curCoroutine;
    bool _curCoroutineInDestroy = false;
    bool _isReplaced = false;
    bool _isHandedOut = false;
};

/// The bundle itself.
class ABContent final : public BundleContent {
public:
    ABContent() : BundleContent(RIContentType::RICT_AB) {}

private:
    void TakeObjects(const std::string&) override { Report(true); }
};

/// The bundle's main object.
class ABResObjContent : public BundleContent {
public:
    explicit ABResObjContent(RIContentType type = RIContentType::RICT_AB_RESOBJ) : BundleContent(type) {}

    Ref<EngineObject> GetObj() const override { return FirstObject(); }

protected:
    void TakeMainAsset(const std::string& resPath, const std::string& name);

private:
    void TakeObjects(const std::string& resPath) override;
    bool NeedsOpenBundle() const override;
};

class ABAsyncResObjContent final : public ABResObjContent {
public:
    ABAsyncResObjContent() : ABResObjContent(RIContentType::RICT_AB_ASYNC_RESOBJ) {}

private:
    void TakeObjects(const std::string& resPath) override;
};

/// All objects of the bundle.
class ABResObjsContent : public BundleContent {
public:
    explicit ABResObjsContent(RIContentType type = RIContentType::RICT_AB_RESOBJLIST) : BundleContent(type) {}

    /// The bundle's main object, as a content of the main object alone gives it, when the list holds it; else the
    /// first one.
    Ref<EngineObject> GetObj() const override;
    Objects GetObjs() const override { return _objs; }

protected:
    void TakeObjects(const std::string& resPath) override;

    std::string _mainAssetName;
};

class ABAsyncResObjsContent final : public ABResObjsContent {
public:
    ABAsyncResObjsContent() : ABResObjsContent(RIContentType::RICT_AB_ASYNC_RESOBJLIST) {}

private:
    void TakeObjects(const std::string& resPath) override;
};

} // namespace Vesk
