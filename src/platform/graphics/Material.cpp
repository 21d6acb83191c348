/*
 * Keeps a material's values by property id and turns to the shader for what they lack. A texture's
 * scale and offset share one vector, so each setter reads it, replaces its own half and writes it
 * back. Values that content gives by name wait in separate fields until OnFieldsLoaded passes them
 * through the ordinary setters.
 */
#include "platform/graphics/Material.h"

namespace Vesk {
namespace {

int TilingOf(std::string_view texture) {
    return Shader::PropertyToID(std::string(texture) + "_ST");
}

} // namespace

Material::Material(const Ref<Shader>& shader) : shader(shader) {
    if (!shader)
        throw ArgumentError("A material needs a shader");
    setName(shader->name());
}

Material::Material(const Ref<Material>& source) : shader(source->shader), enableInstancing(source->enableInstancing) {
    setName(source->name());
    CopyPropertiesFromMaterial(source);
}

int Material::renderQueue() const {
    // Any negative queue counts as unset, and a material without a shader falls back to the
    // geometry queue.
    return _renderQueue >= 0 ? _renderQueue : shader ? shader->renderQueue() : RenderQueue::Geometry;
}

Vector2 Material::GetTextureScale(std::string_view texture) const {
    return Vector2(GetTiling(TilingOf(texture)).xyz());
}

Vector2 Material::GetTextureOffset(std::string_view texture) const {
    const Vector4 tiling = GetTiling(TilingOf(texture));
    return {tiling.z, tiling.w};
}

void Material::SetTextureScale(std::string_view texture, Vector2 scale) {
    const int id = TilingOf(texture);
    // The offset read here may be the shader's default. Writing it back stores it in the material,
    // which from then on hides that default.
    const Vector4 tiling = GetTiling(id);
    SetVector(id, {scale.x, scale.y, tiling.z, tiling.w});
}

void Material::SetTextureOffset(std::string_view texture, Vector2 offset) {
    const int id = TilingOf(texture);
    const Vector4 tiling = GetTiling(id);
    SetVector(id, {tiling.x, tiling.y, offset.x, offset.y});
}

std::vector<std::string> Material::shaderKeywords() const {
    std::vector<std::string> names;
    for (const int id : _values.keywords())
        names.push_back(Shader::IDToProperty(id));
    return names;
}

void Material::setShaderKeywords(const std::vector<std::string>& keywords) {
    _values.ClearKeywords();
    for (const std::string& keyword : keywords)
        EnableKeyword(keyword);
}

void Material::CopyPropertiesFromMaterial(const Ref<Material>& source) {
    _values = source->_values;
    _renderQueue = source->_renderQueue;
}

void Material::OnFieldsLoaded() {
    // Each exchange empties the field as it is read, so a second call does not apply old content
    // over later changes. With no name given, the shader stays as it is.
    if (const std::string name = std::exchange(_shaderName, {}); !name.empty())
        shader = Shader::Find(name);
    for (const auto& [name, value] : std::exchange(_floats, {}))
        SetFloat(name, value);
    for (const auto& [name, value] : std::exchange(_vectors, {}))
        SetVector(name, value);
    for (const auto& [name, value] : std::exchange(_colors, {}))
        SetColor(name, value);
    for (const auto& [name, value] : std::exchange(_textures, {}))
        SetTexture(name, value);
    for (const std::string& keyword : std::exchange(_keywords, {}))
        EnableKeyword(keyword);
}

Vector4 Material::GetTiling(int id) const {
    // An unset vector would read as zero and shrink the texture to a single point, so the fallback
    // is scale 1 and offset 0.
    return HolderOf(id).Find(id) ? GetVector(id) : Vector4(1, 1, 0, 0);
}

} // namespace Vesk
