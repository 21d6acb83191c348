#pragma once

#include "platform/graphics/gles/GlName.h"

namespace Vesk::Gles {

/// The sets of values that a draw looks in, from the one that wins down.
class ValueChain {
public:
    /// Null ones are left out, and the globals come last.
    ValueChain(std::initializer_list<const ShaderValues*> sets);

    /// Empty when no set has numbers for it.
    std::span<const float> FindNumbers(int id, bool* isColor = nullptr) const;
    /// It may be destroyed; null when no set has one.
    Object* FindObject(int id) const;

private:
    std::array<const ShaderValues*, 5> _sets{};
    size_t _count = 0;
};

/// One variant of a shader, or one kernel of a compute shader.
class GlProgram {
public:
    /// These compile on first use. They give null for a program that does not compile, whose faults are logged once.
    static GlProgram* For(const Shader& shader, int pass, const Material& material);
    static GlProgram* For(const ComputeShader& shader, int kernel);

    /// Makes it current with these values, which may change the bindings of framebuffers. False when a buffer that it
    /// needs is missing, or its "_MainTex" has been destroyed.
    bool Use(const ValueChain& values, const Matrix4x4& objectToWorld);

    bool writesSecondColor() const { return _writesSecondColor; }

private:
    struct Uniform {
        enum class Source { Value, Tiling, TexelSize, ObjectToWorld };

        int location;
        unsigned type;
        int id;
        Source source = Source::Value;
        /// What the driver holds now.
        std::vector<float> numbers;
    };

    struct Sampler {
        int id;
        bool isVolume;
        /// Set for the length of `Use`.
        Ref<Texture> texture;
    };

    struct StorageBlock {
        int id;
        int binding;
    };

    using Stage = std::pair<unsigned, std::string>;

    static std::unique_ptr<GlProgram> Build(const std::string& name, std::initializer_list<Stage> stages);
    void FindUniforms();
    void FindStorageBlocks();

    bool BindTextures(const ValueChain& values);
    bool BindBuffers(const ValueChain& values) const;
    static void SetUniform(Uniform& uniform, const ValueChain& values, const Matrix4x4& objectToWorld);
    static void Upload(Uniform& uniform, std::span<const float> numbers);

    GlName _program{GlName::Kind::Program};
    std::vector<Uniform> _uniforms;
    /// By texture unit.
    std::vector<Sampler> _samplers;
    std::vector<StorageBlock> _blocks;
    bool _writesSecondColor = false;
};

} // namespace Vesk::Gles
