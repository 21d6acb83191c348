#pragma once

#include "platform/graphics/Texture.h"

namespace Vesk {

/// Names what a command draws to or reads. In the place of a depth target it means that texture's depth buffer.
struct RenderTargetId {
    enum class Kind {
        /// As a destination, the screen.
        None,
        Texture,
        Temporary,
        CameraTarget,
        CurrentActive
    };

    RenderTargetId() = default;
    RenderTargetId(Kind kind) : kind(kind) {}
    /// The temporary that was got under a property id.
    RenderTargetId(int temporary) : kind(Kind::Temporary), temporary(temporary) {}
    template <std::derived_from<Texture> T>
    RenderTargetId(const Ref<T>& texture) : kind(texture.identity() ? Kind::Texture : Kind::None), texture(texture) {}

    friend bool operator==(const RenderTargetId& a, const RenderTargetId& b) = default;

    Kind kind = Kind::None;
    int temporary = 0;
    Ref<Texture> texture;
};

} // namespace Vesk
