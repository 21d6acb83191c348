#pragma once

#include "platform/graphics/Material.h"

#include <deque>

namespace Vesk {

/// A pooled material with its shader variants. Users take the shared material or a private copy that they may change,
/// and give the copies back for reuse.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") DuckMat final : public Object {
public:
    /// One shader variant: its shared material, its flash material and the free private copies.
    class SCRIPT_CLASS() MatItem final : public Object {
    public:
        NO_SCRIPT explicit MatItem(const Ref<Material>& mat);

        PROPERTY const std::string& shaderName() const { return _shaderName; }
        PROPERTY const Ref<Material>& baseMat() const { return _baseMat; }
        /// The base itself when this shader has no flash form.
        PROPERTY const Ref<Material>& GetFlash() const { return _flashMat; }
        /// The oldest free copy, else a new one.
        Ref<Material> GetSingleMat();
        /// Queues a copy for reuse, or destroys it when enough wait. The shared materials, and a copy that waits
        /// already, are ignored.
        void RestoreSingMat(const Ref<Material>& mat);
        /// Destroys the free copies, and the base when `ownBase`.
        NO_SCRIPT void Dispose(bool ownBase);

        NO_SCRIPT int freeCount() const { return int(_newMat.size()); }

    private:
        std::string _shaderName;
        Ref<Material> _baseMat;
        Ref<Material> _flashMat;
        std::deque<Ref<Material>> _newMat;
    };

    NO_SCRIPT explicit DuckMat(const Ref<Material>& one);

    Ref<Material> GetBaseMaterial(bool shared = true);
    Ref<Material> GetFlash();
    /// The material moved to `shader`, made once per pool; the base when no such shader is found.
    Ref<Material> GetShaderMaterial(const std::string& shader, bool shared = true);
    /// Gives a private copy back to the variant of its shader.
    void RestoreMaterial(const Ref<Material>& mat);
    void Dispose();

    NO_SCRIPT const std::vector<Ref<MatItem>>& matList() const { return _matList; }

private:
    std::vector<Ref<MatItem>> _matList;
};

} // namespace Vesk
