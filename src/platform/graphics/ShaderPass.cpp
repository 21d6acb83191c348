/*
 * Turns the JSON object that describes one pass into a ShaderPass. Parse starts from the default
 * state and looks each member up in a table, which gives the field to fill and the words it
 * accepts. ReadState then stores either a constant or the id of a property to read it from. An
 * unknown key or word throws DataError, and members left out keep their defaults.
 */
#include "platform/graphics/ShaderPass.h"

#include "platform/graphics/Shader.h"
#include "platform/io/Json.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"

namespace Vesk {
namespace {

struct Key {
    std::string_view name;
    ShaderPass::State ShaderPass::*state;
    /// The names of the values from 0 up.
    std::string_view values;
};

// A word's place in the list becomes the stored value, so the order must match BlendMode: SrcAlpha
// is 5 in both.
constexpr std::string_view Factors = "Zero One DstColor SrcColor OneMinusDstColor SrcAlpha OneMinusSrcColor DstAlpha "
                                     "OneMinusDstAlpha SrcAlphaSaturate OneMinusSrcAlpha";
constexpr std::string_view Comparisons = "Disabled Never Less Equal LessEqual Greater NotEqual GreaterEqual Always";

constexpr Key Keys[] = {
    {"srcBlend", &ShaderPass::srcBlend, Factors},
    {"dstBlend", &ShaderPass::dstBlend, Factors},
    {"srcBlendAlpha", &ShaderPass::srcBlendAlpha, Factors},
    {"dstBlendAlpha", &ShaderPass::dstBlendAlpha, Factors},
    {"blendOp", &ShaderPass::blendOp, "Add Subtract ReverseSubtract Min Max"},
    {"zWrite", &ShaderPass::zWrite, "Off On"},
    {"zTest", &ShaderPass::zTest, Comparisons},
    {"cull", &ShaderPass::cull, "Off Front Back"},
    {"colorMask", &ShaderPass::colorMask},
    {"stencilRef", &ShaderPass::stencilRef},
    {"stencilComp", &ShaderPass::stencilComp, Comparisons},
    {"stencilPass", &ShaderPass::stencilPass,
     "Keep Zero Replace IncrementSaturate DecrementSaturate Invert IncrementWrap DecrementWrap"},
    {"stencilReadMask", &ShaderPass::stencilReadMask},
    {"stencilWriteMask", &ShaderPass::stencilWriteMask},
};

void ReadState(ShaderPass::State& state, const Key& key, const Json& json) {
    if (!json.IsString()) {
        // True becomes 1 and false 0, the same values as "On" and "Off" for zWrite.
        state.value = json.IsBool() ? json.AsBool() : int(json.AsInteger());
        return;
    }
    const std::string& text = json.AsString();
    // No listed word starts with an underscore, so a property name cannot be mistaken for one. The
    // constant keeps its default here.
    if (text.starts_with('_')) {
        state.property = Shader::PropertyToID(text);
        return;
    }
    const std::vector<std::string> names = Split(key.values, ' ');
    if (!Contains(names, text))
        throw DataError(Format("\"{0}\" is no value of {1}", text, key.name));
    // For cull, "Back" is found at index 2 of "Off Front Back", which is CullMode::Back.
    state.value = int(std::ranges::find(names, text) - names.begin());
}

} // namespace

ShaderPass ShaderPass::Parse(const Json& description) {
    ShaderPass pass;
    for (const Json::Member& member : description.AsObject()) {
        if (const Key* key = std::ranges::find(Keys, member.name, &Key::name); key != std::end(Keys))
            ReadState(pass.*key->state, *key, member.value);
        else if (member.name == "depthOnly")
            pass.isDepthOnly = member.value.AsBool();
        else
            throw DataError(Format("a pass has no \"{0}\"", member.name));
    }
    return pass;
}

} // namespace Vesk
