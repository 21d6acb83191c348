#include "resources/items/ResItem.h"

#include "core/game/TimeHelper.h"
#include "core/logging/ZLogger.h"
#include "platform/assets/Resources.h"
#include "platform/object/Error.h"

#include <algorithm>
#include <unordered_set>

namespace Vesk {

std::optional<BaseContent::Objects> ResItem::ress() const {
    return _content ? std::optional(_content->GetObjs()) : std::nullopt;
}

RIContentType ResItem::GetContentType() const {
    if (_content)
        return _content->contentType();
    ZLogger::Error("[RM.RI.GCT] cur ResItem content is null, return RICT_UNDEFINE");
    return RIContentType::RICT_UNDEFINE;
}

// The walks of the dependency tree go by a list of their own, rather than by calls, since a chain of dependencies may
// be thousands deep.
template <class F>
void ResItem::ForEachInTree(F visit) {
    std::vector<ResItem*> pending{this};
    while (!pending.empty()) {
        ResItem& item = *pending.back();
        pending.pop_back();
        visit(item);
        for (const Ref<ResItem>& dependency : item._dependedResItems)
            pending.push_back(dependency.get());
    }
}

void ResItem::AddToTree(int count) {
    // Once for every way down to an item, as each holder holds it.
    ForEachInTree([count](ResItem& item) { item._refCount += count; });
}

void ResItem::RequestUse() {
    AddRef();
    UpdateRequestTime();
}

void ResItem::UpdateRequestTime() {
    const float now = TimeHelper::curRealTime();
    ForEachInTree([now](ResItem& item) { item._requestTime = now; });
}

bool ResItem::DependsOn(const ResItem& other) const {
    // Each item once: dependencies that share theirs would otherwise be walked once for every way down to them.
    std::vector<const ResItem*> pending{this};
    std::unordered_set<const ResItem*> seen{this};
    while (!pending.empty()) {
        const ResItem& item = *pending.back();
        pending.pop_back();
        for (const Ref<ResItem>& dependency : item._dependedResItems) {
            if (dependency.get() == &other)
                return true;
            if (seen.insert(dependency.get()).second)
                pending.push_back(dependency.get());
        }
    }
    return false;
}

void ResItem::SetDependedResItems(std::vector<Ref<ResItem>> items) {
    // The references on the item have been passed on to the dependencies that it holds, and would be given back to
    // the new ones: the old would keep theirs for good, and the new would be left short.
    if (!_dependedResItems.empty())
        throw ArgumentError("A ResItem holds its dependencies already, and they cannot be replaced");
    // Every count walks the dependencies: round a cycle it would never end, and at a missing one it would stop
    // half-way.
    for (const Ref<ResItem>& item : items) {
        if (!item)
            throw ArgumentError("A ResItem cannot depend on none");
        if (item.get() == this || item->DependsOn(*this))
            throw ArgumentError("A ResItem cannot depend on itself, nor on an item that depends on it");
    }
    _dependedResItems = std::move(items);
    for (const Ref<ResItem>& dependency : _dependedResItems)
        dependency->AddRef();
}

void ResItem::ResSet(Ref<EngineObject> obj, ResSetParam rsParam, ResSetFinished onResSetted) {
    const Ref self(this);
    if (_content)
        _content->UpdateStop();
    _isSetForSelf = rsParam.resItem.identity() == this;
    if (_isSetForSelf)
        rsParam.resItem = nullptr;
    _rsParam = rsParam;
    _onResSetted = std::move(onResSetted);

    _content = BaseContent::Create(rsParam.ricType);
    if (const Ref<BaseContent> content = _content) {
        // An upgraded item was handed out as its bare bundle, and its holders go on loading from that.
        if (rsParam.isUpRICTypeLoad)
            content->KeepBasicResOpen();
        return content->BasicResSet(rsParam.resPath, std::move(obj), {this, &ResItem::ContentSetFinished});
    }

    ZLogger::Error("ResSet({0}) ricType({1}, {2}) Error", rsParam.resPath, rsParam.ricType, rsParam.isUpRICTypeLoad);
    ZLogger::Error("{0} _content is null, delete load resource", rsParam.resPath);
    if (const Ref<Bundle> bundle = As<Bundle>(obj))
        bundle->Unload(true);
    else if (obj)
        Resources::UnloadAsset(obj);
    ContentSetFinished(false);
}

void ResItem::ContentSetFinished(bool setResult) {
    // The callback may begin the next set, so both leave their fields first.
    ResSetParam rsParam = std::exchange(_rsParam, {});
    if (std::exchange(_isSetForSelf, false))
        rsParam.resItem = Ref(this);
    const ResSetFinished onResSetted = std::exchange(_onResSetted, {});
    if (!setResult) {
        rsParam.resItem = nullptr;
        DestroyIfAbandoned();
    }
    ZLogger::Assert(static_cast<bool>(onResSetted));
    if (onResSetted)
        onResSetted(std::move(rsParam));
}

void ResItem::Destroy() {
    if (std::exchange(_isSpent, true))
        return;
    const Ref self(this);
    for (const Ref<ResItem>& dependency : _dependedResItems)
        dependency->ReleaseRef();
    // A content set under way still reports, as a failure, and its loader slot needs the path then.
    _rsParam.resItem = nullptr;
    _isSetForSelf = false;
    if (const Ref<BaseContent> content = std::exchange(_content, nullptr))
        content->Destroy();
}

void ResItem::ReleaseDestroy() {
    AddToTree(-std::max(_refCount, 0));
    Destroy();
}

void ResItem::DestroyIfAbandoned() {
    if (!_isCached && _refCount < 1)
        Destroy();
}

} // namespace Vesk
