#pragma once

#include "platform/object/Any.h"
#include "resources/items/BaseContent.h"

namespace Vesk {

class ResItem;

/// The building of an item's content.
struct ResSetParam {
    /// None once it has failed.
    Ref<ResItem> resItem;
    std::string resPath;
    RIContentType ricType = RIContentType::RICT_UNDEFINE;
    /// The item exists already, and gets a richer content.
    bool isUpRICTypeLoad = false;
};

/// A loaded resource with a count of its users. The count decides when the content may be destroyed; it never frees
/// the item itself, and may be negative.
///
/// A reference is taken on, and given back to, the whole tree of dependencies. Besides that, an item holds one
/// reference on each of its dependencies until it is destroyed.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResItem final : public Object {
public:
    using ResSetFinished = Delegate<void(ResSetParam rsParam)>;

    PROPERTY int refCount() const { return _refCount; }
    /// The frame's real time when the item was last created, requested or touched.
    PROPERTY float requestTime() const { return _requestTime; }

    /// These give nothing before the content is set, and after `Destroy`.
    PROPERTY Ref<BaseContent> content() const { return _content; }
    PROPERTY Ref<EngineObject> basicRes() const { return _content ? _content->GetBasicRes() : nullptr; }
    PROPERTY Ref<EngineObject> res() const { return _content ? _content->GetObj() : nullptr; }
    PROPERTY std::optional<BaseContent::Objects> ress() const;
    RIContentType GetContentType() const;

    void AddRef() { AddToTree(1); }
    /// Never destroys: that is for the cache, or for `ResManager::DelRes`.
    void ReleaseRef() { AddToTree(-1); }
    /// These leave the dependencies out.
    void AddRefSelf() { ++_refCount; }
    void ReleaseRefSelf() { --_refCount; }
    /// `AddRef` and `UpdateRequestTime`.
    void RequestUse();
    void UpdateRequestTime();

    /// Once. Throws for a missing item, for one that would close a cycle, and when the item holds dependencies already.
    void SetDependedResItems(std::vector<Ref<ResItem>> items);
    NO_SCRIPT bool HasDependencies() const { return !_dependedResItems.empty(); }

    /// Builds the content from what a loader produced, in place of the present one. The callback runs once.
    NO_SCRIPT void ResSet(Ref<EngineObject> obj, ResSetParam rsParam, ResSetFinished onResSetted);

    /// Destroys the content and lets go of the dependencies, once. The count and the cache are left as they are.
    void Destroy();
    /// Gives back every reference first.
    void ReleaseDestroy();
    /// Destroys an item that nobody holds and no cache would ever evict.
    NO_SCRIPT void DestroyIfAbandoned();

private:
    friend class ResCachePool;

    void AddToTree(int count);
    /// Visits the item and its dependencies, each once for every way down to it.
    template <class F>
    void ForEachInTree(F visit);
    bool DependsOn(const ResItem& other) const;
    void ContentSetFinished(bool setResult);

    int _refCount = 0;
    float _requestTime = 0;
    bool _isCached = false;
    bool _isSpent = false;
    std::vector<Ref<ResItem>> _dependedResItems;
    Ref<BaseContent> _content;
    /// Without the item itself, which would keep it alive for good if the set never ended: the item is handed on
    /// again when it does.
    ResSetParam _rsParam;
    bool _isSetForSelf = false;
    ResSetFinished _onResSetted;
};

} // namespace Vesk
