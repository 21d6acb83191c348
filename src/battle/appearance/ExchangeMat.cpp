/*
 * Loads one template material through the pool and hands out clones of it, filed by name for
 * reuse. Start makes the request and its callback fills in the template. GetExchangeMat takes a
 * free clone out of the dictionary or makes one, and RecycleMat files it again under the
 * material's own name, so a clone must keep the name it was given.
 */
#include "battle/appearance/ExchangeMat.h"

#include "core/logging/ZLogger.h"
#include "platform/graphics/Material.h"
#include "platform/object/Format.h"
#include "platform/object/TakeFirst.h"
#include "world/pool/DuckLoadMgr.h"

namespace Vesk {
namespace {

Error NotLoaded(const std::string& path) {
    return Error(Format("The look {0} has not loaded", path));
}

} // namespace

void ExchangeMat::Start() {
    if (_smallDuck)
        return;
    const int id = DuckLoadMgr::PathId(path);
    _smallDuck = DuckLoadMgr::Instance()->SimpleLoad(nullptr, [self = Ref(this)](const Ref<EngineObject>& object) {
        self->exchangeMat = As<Material>(object);
        // Else found only when a character is to wear it, as a look that has not loaded.
        if (object && !self->exchangeMat)
            ZLogger::Error("The look {0} is no material", self->path);
        // A failed load reports twice; it counts once.
        if (const Action done = std::exchange(self->_done, {}))
            done();
    });
    // Should the callback run inside ReadyToWork and lead to Dispose, the member would be emptied;
    // this local reference keeps the handle alive through the call.
    const Ref<SmallDuck> handle = _smallDuck;
    handle->ReadyToWork(id);
}

void ExchangeMat::Dispose() {
    // Dropped before the handle goes back, so that a late report calls nobody.
    _done = {};
    if (const Ref<SmallDuck> handle = std::exchange(_smallDuck, nullptr))
        handle->Del();
}

Ref<Material> ExchangeMat::GetExchangeMat(const std::string& name, const Ref<Texture>& texture) {
    if (auto found = _exchangeDict.find(name); found != _exchangeDict.end() && !found->second.empty())
        return TakeFirst(found.value());
    if (!exchangeMat)
        throw NotLoaded(path);
    Ref clone = New<Material>(exchangeMat);
    clone->setName(name);
    clone->SetTexture("_MainTex", texture);
    return clone;
}

// Free clones need no template: with two free under a name, a request for two passes and one for
// three throws.
void ExchangeMat::CheckServes(const OrderedMap<std::string, size_t>& wanted) const {
    if (exchangeMat)
        return;
    for (const auto& [name, count] : wanted)
        if (const auto free = _exchangeDict.find(name); free == _exchangeDict.end() || free->second.size() < count)
            throw NotLoaded(path);
}

void ExchangeMat::RecycleMat(const Ref<Material>& material) {
    _exchangeDict[material->name()].push_back(material);
}

// Clones still handed out are not in the dictionary and survive this.
void ExchangeMat::Clear() {
    for (auto& [name, clones] : _exchangeDict)
        for (const Ref<Material>& clone : clones)
            if (clone)
                DestroyImmediate(clone);
    _exchangeDict.clear();
}

} // namespace Vesk
