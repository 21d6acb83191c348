#include "battle/appearance/ExchangeMat.h"

#include "platform/graphics/Material.h"
#include "platform/object/Format.h"
#include "platform/object/TakeFirst.h"
#include "world/pool/DuckLoadMgr.h"

namespace Vesk {

void ExchangeMat::Start() {
    if (_smallDuck)
        return;
    const int id = DuckLoadMgr::PathId(path);
    _smallDuck = DuckLoadMgr::Instance()->SimpleLoad(nullptr, [self = Ref(this)](const Ref<EngineObject>& object) {
        self->exchangeMat = As<Material>(object);
        // A failed load reports twice; it counts once.
        if (const Action done = std::exchange(self->_done, {}))
            done();
    });
    const Ref<SmallDuck> handle = _smallDuck;
    handle->ReadyToWork(id);
}

void ExchangeMat::Dispose() {
    _done = {};
    if (const Ref<SmallDuck> handle = std::exchange(_smallDuck, nullptr))
        handle->Del();
}

Ref<Material> ExchangeMat::GetExchangeMat(const std::string& name, const Ref<Texture>& texture) {
    if (auto found = _exchangeDict.find(name); found != _exchangeDict.end() && !found->second.empty())
        return TakeFirst(found.value());
    if (!exchangeMat)
        throw Error(Format("The look {0} has not loaded", path));
    Ref clone = New<Material>(exchangeMat);
    clone->setName(name);
    clone->SetTexture("_MainTex", texture);
    return clone;
}

void ExchangeMat::RecycleMat(const Ref<Material>& material) {
    _exchangeDict[material->name()].push_back(material);
}

void ExchangeMat::Clear() {
    for (auto& [name, clones] : _exchangeDict)
        for (const Ref<Material>& clone : clones)
            if (clone)
                DestroyImmediate(clone);
    _exchangeDict.clear();
}

} // namespace Vesk
