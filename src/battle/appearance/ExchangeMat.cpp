#include "battle/appearance/ExchangeMat.h"

#include "platform/graphics/Material.h"
#include "platform/object/Format.h"

namespace Vesk {

Ref<Material> ExchangeMat::GetExchangeMat(const std::string& name, const Ref<Texture>& texture) {
    if (auto found = _exchangeDict.find(name); found != _exchangeDict.end() && !found->second.empty()) {
        Ref<Material> clone = std::move(found.value().front());
        found.value().pop_front();
        return clone;
    }
    if (!exchangeMat)
        throw Error(Format("The look {0} has not loaded", path));
    const Ref clone = New<Material>(exchangeMat);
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
