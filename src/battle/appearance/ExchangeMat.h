#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Delegate.h"
#include "platform/object/Object.h"

#include <deque>

namespace Vesk {

class Material;
class SmallDuck;
class Texture;

/// One look that a whole character can be drawn with: a template material and, per name of a material it stood in for,
/// the clones that are free again. A clone keeps the texture it was first given.
class ExchangeMat final : public Object {
public:
    /// `done` runs once when the load has reported, whether it loaded or not.
    ExchangeMat(std::string path, Action done) : path(std::move(path)), _done(std::move(done)) {}

    /// Registers the path as a text id and asks the pool for it, once.
    void Start();
    /// Gives the load handle back; the free clones stay.
    void Dispose();

    /// A free clone for that name, or a new one with the texture as "_MainTex". Throws without a template.
    Ref<Material> GetExchangeMat(const std::string& name, const Ref<Texture>& texture);
    /// Throws as `GetExchangeMat` would when it cannot serve that many clones of each name.
    void CheckServes(const OrderedMap<std::string, size_t>& wanted) const;
    void RecycleMat(const Ref<Material>& material);
    /// Destroys the free clones.
    void Clear();

    const std::string path;
    /// None until loaded, or when the asset is no material.
    Ref<Material> exchangeMat;

private:
    Action _done;
    Ref<SmallDuck> _smallDuck;
    OrderedMap<std::string, std::deque<Ref<Material>>> _exchangeDict;
};

} // namespace Vesk
