/*
 * Compiles shaders into programs and fills those programs for each draw or dispatch. For looks up
 * a variant in the shader's GPU slot and builds it on first use, by putting preludes and defines
 * before the source, linking, and listing the samplers, uniforms and storage blocks the driver
 * reports. Use then looks each of them up by property id in a ValueChain and binds or uploads what
 * it finds. Each program remembers the uniform numbers it last sent, so unchanged ones are not
 * sent again.
 */
#include "platform/graphics/gles/GlProgram.h"

#include "platform/graphics/Texture2D.h"
#include "platform/graphics/Texture3D.h"
#include "platform/graphics/gles/GlBuffers.h"
#include "platform/graphics/gles/GlTexture.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

#include <GLES3/gl31.h>

#include <unordered_map>

namespace Vesk::Gles {
namespace {

// GLSL wants the version line before everything else, so this piece comes first in every stage.
constexpr std::string_view Prelude = R"(#version 310 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp sampler3D;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
vec4 ObjectToClip(vec3 position) { return _MatrixVP * (_ObjectToWorld * vec4(position, 1.0)); }
)";

// Redefining varying lets a shader declare its varyings once for both stages. The locations must
// keep the order of the streams in GlMesh::UploadVertices.
constexpr std::string_view VertexPrelude = R"(#define VERTEX
#define varying out
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec2 inUv;
layout(location = 4) in vec2 inUv2;
layout(location = 5) in vec2 inUv3;
layout(location = 6) in vec2 inUv4;
)";

constexpr std::string_view FragmentPrelude = R"(#define FRAGMENT
#define varying in
layout(location = 0) out vec4 outColor;
)";

// Added only for sources that mention outMask, so other programs have no second output to leave
// unwritten.
constexpr std::string_view SecondOutput = "layout(location = 1) out vec4 outMask;\n";

const int mainTextureId = Shader::PropertyToID("_MainTex");

/// The programs of one shader. A null entry did not compile.
struct Variants final : GpuResource {
    // Failed builds stay in the map as null, so a broken shader is compiled and reported once and
    // not at every draw.
    std::unordered_map<uint64_t, std::unique_ptr<GlProgram>> programs;
};

template <class F>
GlProgram* FindOrBuild(GpuSlot& slot, uint64_t key, F build) {
    const auto [entry, isNew] = ResourceIn<Variants>(slot).programs.try_emplace(key);
    if (isNew)
        entry->second = build();
    return entry->second.get();
}

std::string Concatenate(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces)
        text += piece;
    return text;
}

// Keeps at most 4096 characters of the log, cut to the length the driver reports.
std::string InfoLog(GLuint object, decltype(glGetShaderInfoLog) read) {
    std::string log(4096, '\0');
    GLsizei length = 0;
    read(object, GLsizei(log.size()), &length, log.data());
    return log.substr(0, length);
}

/// 0 for a type that no value can fill.
int ComponentsOf(GLenum type) {
    switch (type) {
    case GL_FLOAT:
    case GL_INT:
        return 1;
    case GL_FLOAT_VEC2:
        return 2;
    case GL_FLOAT_VEC3:
        return 3;
    case GL_FLOAT_VEC4:
        return 4;
    case GL_FLOAT_MAT4:
        return 16;
    default:
        return 0;
    }
}

// A sampler must be given a texture of its own dimension, so volumes need a white texture of their
// own.
Ref<Texture> WhiteTexture(bool isVolume) {
    static const Ref<Texture3D> volume = New<Texture3D>(1, 1, 1, Bytes{255});
    return isVolume ? Ref<Texture>(volume) : Ref<Texture>(Texture2D::whiteTexture());
}

/// A draw cannot sample what it writes, so it reads a copy of that, borrowed from the pool.
Ref<RenderTexture> CopyIfTarget(const Ref<Texture>& texture) {
    const TargetSet& target = Device::target();
    // Gives null when the texture can be sampled as it is. Being the depth target alone does not
    // call for a copy.
    if (texture != target.color && texture != target.secondColor)
        return nullptr;
    GlTexture& storage = GlTexture::Of(*texture);
    if (storage.samples() > 1 || !storage.hasColor())
        return nullptr;
    RenderTextureDescriptor descriptor = As<RenderTexture>(texture)->descriptor();
    // Only the colour is sampled, so the copy does without depth.
    descriptor.depthBufferBits = 0;
    Ref<RenderTexture> copy = RenderTexture::GetTemporary(descriptor);
    copy->filterMode = texture->filterMode;
    storage.CopyTo(GlTexture::Of(*copy));
    return copy;
}

} // namespace

// Drops missing and empty sets so that lookups pass over them. The globals come last and so yield
// to all other sets.
ValueChain::ValueChain(std::initializer_list<const ShaderValues*> sets) {
    for (const ShaderValues* set : sets)
        if (set && !set->IsEmpty())
            _sets.at(_count++) = set;
    _sets.at(_count++) = &Shader::globals();
}

// The first set with at least one number wins. The span points into that set, and isColor is left
// untouched when nothing is found, so the caller has to initialise it.
std::span<const float> ValueChain::FindNumbers(int id, bool* isColor) const {
    for (const ShaderValues* set : std::span(_sets).first(_count)) {
        if (const ShaderValues::Entry* entry = set->Find(id); entry && entry->count > 0) {
            if (isColor)
                *isColor = entry->isColor;
            return set->NumbersOf(*entry);
        }
    }
    return {};
}

// A destroyed object still counts as found, so callers can tell it from one that was never set.
Object* ValueChain::FindObject(int id) const {
    for (const ShaderValues* set : std::span(_sets).first(_count))
        if (const ShaderValues::Entry* entry = set->Find(id); entry && entry->object.identity())
            return entry->object.identity();
    return nullptr;
}

GlProgram* GlProgram::For(const Shader& shader, int pass, const Material& material) {
    const std::vector<int>& keywords = shader.keywords();
    // The pass fills the upper half and keyword i sets bit i of the lower: pass 1 with the first
    // and third keywords on gives 0x100000005. A keyword counts when either the material or the
    // globals have it.
    uint64_t key = uint64_t(pass) << 32;
    for (size_t i = 0; i < keywords.size(); ++i)
        if (material.values().HasKeyword(keywords[i]) || Shader::globals().HasKeyword(keywords[i]))
            key |= uint64_t{1} << i;

    return FindOrBuild(shader.gpu(), key, [&] {
        std::string defines = Format("#define PASS {0}\n", pass);
        // The defines are read back from the key, so a stored program always matches the key it is
        // found by.
        for (size_t i = 0; i < keywords.size(); ++i)
            if (key >> i & 1)
                defines += Format("#define {0} 1\n", Shader::IDToProperty(keywords[i]));
        const std::string& source = shader.source();
        // A plain text search, so any mention of the name in the source counts.
        const bool hasMask = source.find("outMask") != source.npos;
        std::unique_ptr<GlProgram> program = Build(
            shader.name(), {{GL_VERTEX_SHADER, Concatenate({Prelude, VertexPrelude, defines, source})},
                            {GL_FRAGMENT_SHADER,
                             Concatenate({Prelude, FragmentPrelude, hasMask ? SecondOutput : "", defines, source})}});
        if (program)
            program->_writesSecondColor = hasMask;
        return program;
    });
}

GlProgram* GlProgram::For(const ComputeShader& shader, int index) {
    const ComputeShader::Kernel& kernel = shader.kernel(index);
    return FindOrBuild(shader.gpu(), index, [&] {
        const std::string layout = Format("#define KERNEL {0}\nlayout(local_size_x = {1}, local_size_y = {2}, "
                                          "local_size_z = {3}) in;\n",
                                          index, kernel.groupSize[0], kernel.groupSize[1], kernel.groupSize[2]);
        // The kernel is an ordinary function in the source, so the main that calls it is added
        // after the source, where the function is already declared.
        const std::string entry = "\nvoid main() { " + kernel.name + "(); }\n";
        return Build(shader.name(), {{GL_COMPUTE_SHADER, Concatenate({Prelude, layout, shader.source(), entry})}});
    });
}

bool GlProgram::Use(const ValueChain& values, const Matrix4x4& objectToWorld) {
    // Runs before glUseProgram, so on failure no uniform is touched and the caller must not draw.
    if (!BindTextures(values) || !BindBuffers(values))
        return false;
    // The glUniform calls act on the program in use, so this has to precede them.
    glUseProgram(_program.Get());
    for (Uniform& uniform : _uniforms)
        SetUniform(uniform, values, objectToWorld);
    return true;
}

std::unique_ptr<GlProgram> GlProgram::Build(const std::string& name, std::initializer_list<Stage> stages) {
    auto built = std::make_unique<GlProgram>();
    const GLuint program = built->_program.Get();
    std::string log;
    for (const auto& [kind, source] : stages) {
        const GLuint stage = glCreateShader(kind);
        const char* text = source.c_str();
        glShaderSource(stage, 1, &text, nullptr);
        glCompileShader(stage);
        // The logs of all stages are gathered but shown only if linking fails.
        log += InfoLog(stage, glGetShaderInfoLog);
        glAttachShader(program, stage);
        // GL keeps an attached shader alive until the program lets go of it, so it can be given up
        // here.
        glDeleteShader(stage);
    }
    glLinkProgram(program);
    ++Device::statistics().programsCompiled;

    GLint isLinked = 0;
    // A stage that did not compile makes the link fail too, so this one check covers both.
    glGetProgramiv(program, GL_LINK_STATUS, &isLinked);
    if (!isLinked) {
        Console::LogError(
            Format("The shader \"{0}\" does not compile:\n{1}{2}", name, log, InfoLog(program, glGetProgramInfoLog)));
        // Leaving without the program also deletes its driver object.
        return nullptr;
    }
    built->FindUniforms();
    built->FindStorageBlocks();
    return built;
}

void GlProgram::FindUniforms() {
    const GLuint program = _program.Get();
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (int i = 0; i < count; ++i) {
        char text[256];
        GLint length = 0;
        GLenum type = 0;
        glGetActiveUniform(program, i, sizeof text, nullptr, &length, &type, text);
        const GLint location = glGetUniformLocation(program, text);
        // Arrays are reported with an index, so "_Weights[0]" is cut to "_Weights", the name under
        // which values are set.
        const std::string_view name(text, std::strcspn(text, "["));
        if (type == GL_SAMPLER_2D || type == GL_SAMPLER_3D) {
            // A sampler's texture unit is its position in _samplers. It is set once here, and
            // BindTextures binds in the same order.
            glProgramUniform1i(program, location, GLint(_samplers.size()));
            _samplers.push_back({Shader::PropertyToID(name), type == GL_SAMPLER_3D});
            continue;
        }

        constexpr std::string_view TexelSize = "_TexelSize";
        Uniform& uniform = _uniforms.emplace_back(Uniform{location, type, Shader::PropertyToID(name)});
        // An array of 4 vec4 holds 16 floats. They start at zero, as uniforms do after linking, so
        // the first upload can already skip what is zero.
        uniform.numbers.resize(size_t(length) * ComponentsOf(type));
        // This matrix comes from the draw call. Other uniforms without a special ending, _MatrixVP
        // among them, are looked up in the value chain.
        if (name == "_ObjectToWorld") {
            uniform.source = Uniform::Source::ObjectToWorld;
        } else if (name.ends_with("_ST")) {
            uniform.source = Uniform::Source::Tiling;
        } else if (name.ends_with(TexelSize)) {
            uniform.source = Uniform::Source::TexelSize;
            // The id becomes that of the texture, since its size is what gets looked up:
            // "_MainTex_TexelSize" refers to "_MainTex".
            uniform.id = Shader::PropertyToID(name.substr(0, name.size() - TexelSize.size()));
        }
    }
}

void GlProgram::FindStorageBlocks() {
    const GLuint program = _program.Get();
    GLint count = 0;
    glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
    for (int i = 0; i < count; ++i) {
        constexpr GLenum Property = GL_BUFFER_BINDING;
        char name[256];
        GLint binding = 0;
        glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, i, sizeof name, nullptr, name);
        // The binding point is the one the shader declares, and BindBuffers attaches the buffer
        // there.
        glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, i, 1, &Property, 1, nullptr, &binding);
        _blocks.push_back({Shader::PropertyToID(name), binding});
    }
}

bool GlProgram::BindTextures(const ValueChain& values) {
    // Uploads and resolves disturb the texture units, so all of them come before the first binding.
    static std::vector<Ref<RenderTexture>> copies;
    bool isComplete = true;
    // Goes through all samplers even after one has failed, so that the copies are always released
    // below.
    for (Sampler& sampler : _samplers) {
        sampler.texture = dynamic_cast<Texture*>(values.FindObject(sampler.id));
        if (!sampler.texture) {
            // A main texture that was never set is drawn as white, but one that was set and then
            // destroyed calls the draw off. Other samplers fall back to white either way.
            isComplete &= sampler.id != mainTextureId || !sampler.texture.identity();
            sampler.texture = WhiteTexture(sampler.isVolume);
        }
        if (const Ref<RenderTexture> copy = CopyIfTarget(sampler.texture))
            sampler.texture = copies.emplace_back(copy);
        GlTexture::Of(*sampler.texture).Resolve();
    }
    for (int unit = 0; unit < std::ssize(_samplers); ++unit) {
        // Moving the reference out keeps the program from holding on to textures between draws.
        const Ref<Texture> texture = std::move(_samplers[unit].texture);
        GlTexture::Of(*texture).Bind(unit, *texture);
    }
    // Released only after the last binding, for otherwise the pool could hand the same copy to a
    // second sampler.
    for (const Ref<RenderTexture>& copy : copies)
        RenderTexture::ReleaseTemporary(copy);
    copies.clear();
    return isComplete;
}

bool GlProgram::BindBuffers(const ValueChain& values) const {
    for (const StorageBlock& block : _blocks) {
        const auto* buffer = dynamic_cast<const ComputeBuffer*>(values.FindObject(block.id));
        if (!buffer || buffer->IsDestroyed())
            return false;
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, block.binding, GlBuffer::Of(*buffer));
    }
    return true;
}

void GlProgram::SetUniform(Uniform& uniform, const ValueChain& values, const Matrix4x4& objectToWorld) {
    if (uniform.source == Uniform::Source::ObjectToWorld)
        return Upload(uniform, std::bit_cast<std::array<float, 16>>(objectToWorld));
    // A texture of 256 by 128 gives (1/256, 1/128, 256, 128). Without a texture the size is 1 by
    // 1, like the white texture that is bound instead.
    if (uniform.source == Uniform::Source::TexelSize) {
        const auto* texture = dynamic_cast<const Texture*>(values.FindObject(uniform.id));
        const Vector2 size = texture ? Vector2(float(texture->width()), float(texture->height())) : Vector2::one();
        return Upload(uniform, std::array{1 / size.x, 1 / size.y, size.x, size.y});
    }

    bool isColor = false;
    const std::span<const float> numbers = values.FindNumbers(uniform.id, &isColor);
    // Upload pads with zeros, so the default becomes (1, 1, 0, 0): a scale of one and no offset.
    if (numbers.empty() && uniform.source == Uniform::Source::Tiling)
        return Upload(uniform, std::array{1.0f, 1.0f});
    // The flag is set only along with numbers that were found, so an empty span does not get here.
    // Colours are converted at upload, and the stored values stay as they were set.
    if (isColor && Device::capabilities().isLinear) {
        const Color color = Color(numbers[0], numbers[1], numbers[2], numbers[3]).linear();
        return Upload(uniform, std::array{color.r, color.g, color.b, color.a});
    }
    Upload(uniform, numbers);
}

void GlProgram::Upload(Uniform& uniform, std::span<const float> numbers) {
    std::vector<float>& held = uniform.numbers;
    bool isChanged = false;
    for (size_t i = 0; i < held.size(); ++i) {
        // Surplus numbers are ignored and missing ones become 0, which also resets a uniform whose
        // value has been removed.
        const float number = i < numbers.size() ? numbers[i] : 0;
        // Compares and stores in one step, so the loop must run to the end even after the first
        // difference.
        isChanged |= std::exchange(held[i], number) != number;
    }
    // Types without components hold no numbers and always leave here, which keeps the division
    // below from dividing by zero.
    if (!isChanged)
        return;

    // Counts array elements, not floats: 16 floats of a vec4 array are 4.
    const GLsizei count = GLsizei(held.size()) / ComponentsOf(uniform.type);
    switch (uniform.type) {
    case GL_INT:
        return glUniform1i(uniform.location, Mathf::ToInt(held[0]));
    case GL_FLOAT:
        return glUniform1fv(uniform.location, count, held.data());
    case GL_FLOAT_VEC2:
        return glUniform2fv(uniform.location, count, held.data());
    case GL_FLOAT_VEC3:
        return glUniform3fv(uniform.location, count, held.data());
    case GL_FLOAT_VEC4:
        return glUniform4fv(uniform.location, count, held.data());
    default:
        return glUniformMatrix4fv(uniform.location, count, false, held.data());
    }
}

} // namespace Vesk::Gles
