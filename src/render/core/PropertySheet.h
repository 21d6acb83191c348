#pragma once

#include "platform/graphics/Material.h"
#include "platform/graphics/MaterialPropertyBlock.h"

#include <map>

namespace Vesk {

/// A pass material and a block of per-draw values. Keywords go on the material; values go into the block, which each
/// draw copies, so one material serves draws with different values.
class PropertySheet final : public Object {
public:
    /// Takes the material over.
    explicit PropertySheet(Ref<Material> material) : material(std::move(material)) {}
    /// A sheet on a new material of the shader found by that name, which the material's name ends with. Throws
    /// ArgumentError "Invalid shader (name)" when the look-up finds none.
    PATCHABLE static Ref<PropertySheet> Create(std::string_view shaderName);

    void EnableKeyword(std::string_view keyword) { material->EnableKeyword(keyword); }
    void DisableKeyword(std::string_view keyword) { material->DisableKeyword(keyword); }
    void ClearKeywords() { material->ClearKeywords(); }
    /// Destroys the material.
    PATCHABLE void Release();

    const Ref<MaterialPropertyBlock> properties = New<MaterialPropertyBlock>();
    Ref<Material> material;
};

/// One pipeline component's pass materials, by shader name. A sheet keeps the keywords and values of its earlier users.
class UltraPropertySheetFactory final : public Object {
public:
    /// The cached sheet, or a new one on the shader found by that name. Throws ArgumentError "Invalid shader (name)"
    /// when the look-up finds none, and caches nothing then.
    PATCHABLE const Ref<PropertySheet>& Get(std::string_view shaderName);
    /// Releases every sheet.
    PATCHABLE void Dispose();

private:
    std::map<std::string, Ref<PropertySheet>, std::less<>> _sheets;
};

} // namespace Vesk
