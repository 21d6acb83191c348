#pragma once

#include "platform/io/Json.h"

namespace Vesk {

/// The two halves of a ".shader" or ".compute" file, which a line "#glsl" parts.
struct ShaderFile {
    /// Throws DataError.
    explicit ShaderFile(std::string_view text);

    Json description;
    /// Starts with a directive that makes the compiler count lines as the file does.
    std::string source;
};

} // namespace Vesk
