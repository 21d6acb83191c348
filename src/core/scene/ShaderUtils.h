#pragma once

#include "platform/graphics/Shader.h"
#include "platform/object/Delegate.h"

namespace Vesk {

/// Where all code looks a shader up by name.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ShaderUtils {
public:
    using ShaderFind = Delegate<Ref<Shader>(const std::string& name)>;

    static void SetShaderFind(ShaderFind finder) { _finder = std::move(finder); }
    /// The finder in place, for putting it back when the scripts that installed another end.
    NO_SCRIPT static const ShaderFind& GetShaderFind() { return _finder; }

    /// The installed finder's answer, even when that is none; without a finder, a built-in shader.
    static Ref<Shader> Find(const std::string& name) { return _finder ? _finder(name) : Shader::Find(name); }

private:
    static inline ShaderFind _finder;
};

} // namespace Vesk
