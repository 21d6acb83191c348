#pragma once

#include "platform/object/Marks.h"

namespace Vesk {

class Json;

// Materials store the values of these in integer properties.
enum class SCRIPT_CLASS("Stage") BlendMode {
    Zero,
    One,
    DstColor,
    SrcColor,
    OneMinusDstColor,
    SrcAlpha,
    OneMinusSrcColor,
    DstAlpha,
    OneMinusDstAlpha,
    SrcAlphaSaturate,
    OneMinusSrcAlpha
};
enum class SCRIPT_CLASS("Stage") BlendOp { Add, Subtract, ReverseSubtract, Min, Max };
enum class SCRIPT_CLASS("Stage") CompareFunction {
    Disabled,
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};
enum class SCRIPT_CLASS("Stage") StencilOp {
    Keep,
    Zero,
    Replace,
    IncrementSaturate,
    DecrementSaturate,
    Invert,
    IncrementWrap,
    DecrementWrap
};
enum class SCRIPT_CLASS("Stage") CullMode { Off, Front, Back };

/// The fixed-function state of one pass of a shader.
struct ShaderPass {
    /// A constant, or the integer property that holds the value.
    struct State {
        int value = 0;
        int property = 0;
    };

    /// Throws DataError; docs/content.md has the keys.
    static ShaderPass Parse(const Json& description);

    /// Such a pass fills depth textures and shadow maps, and cameras leave it out of the picture.
    bool isDepthOnly = false;
    State srcBlend{int(BlendMode::One)};
    State dstBlend{int(BlendMode::Zero)};
    /// Below zero, alpha blends as the colours do.
    State srcBlendAlpha{-1};
    State dstBlendAlpha{-1};
    State blendOp{int(BlendOp::Add)};
    State zWrite{1};
    State zTest{int(CompareFunction::LessEqual)};
    State cull{int(CullMode::Back)};
    /// Red is 8, green 4, blue 2 and alpha 1.
    State colorMask{15};
    State stencilRef{0};
    State stencilComp{int(CompareFunction::Disabled)};
    State stencilPass{int(StencilOp::Keep)};
    State stencilReadMask{255};
    State stencilWriteMask{255};
};

} // namespace Vesk
