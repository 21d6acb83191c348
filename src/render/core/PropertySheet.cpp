/*
 * Keeps one sheet per shader name, made on the first request and shared by later ones until
 * disposal destroys the materials.
 */
#include "render/core/PropertySheet.h"

#include "core/files/FileUtils_ex.h"
#include "core/scene/ShaderUtils.h"
#include "platform/object/Format.h"

namespace Vesk {

Ref<PropertySheet> PropertySheet::Create(std::string_view shaderName) {
    const std::string name(shaderName);
    const Ref<Shader> shader = ShaderUtils::Find(name);
    if (!shader)
        throw ArgumentError(Format("Invalid shader ({0})", name));
    const Ref<Material> material = New<Material>(shader);
    material->setName("UltraRenderPipeline - " + FileUtils_ex::GetFileName(name));
    return New<PropertySheet>(material);
}

void PropertySheet::Release() {
    if (material)
        DestroyImmediate(material);
    // With the pointer cleared, a second call does nothing, but the keyword methods use the
    // material unchecked and must not follow.
    material = nullptr;
}

const Ref<PropertySheet>& UltraPropertySheetFactory::Get(std::string_view shaderName) {
    if (const auto found = _sheets.find(shaderName); found != _sheets.end())
        return found->second;
    Ref<PropertySheet> sheet = PropertySheet::Create(shaderName);
    // The returned reference points into the map's node, so adding other sheets leaves it valid;
    // Dispose ends it.
    return _sheets.emplace(std::string(shaderName), std::move(sheet)).first->second;
}

void UltraPropertySheetFactory::Dispose() {
    for (auto& [name, sheet] : _sheets)
        sheet->Release();
    _sheets.clear();
}

} // namespace Vesk
