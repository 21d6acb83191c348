/*
 * Packs test sources into bundles and finds files of the source and build trees. The shader
 * helpers read the sample's folder through the same path lookup, which an environment variable can
 * override.
 */
#include "support/Content.h"

#include "platform/io/File.h"
#include "platform/object/Format.h"

#include <filesystem>

namespace Vesk::Testing {
namespace {

/// Programs lie in <root>/<build folder>/bin, unless CTest says otherwise.
std::string Locate(const char* variable, const char* fromProgram, std::string_view relative) {
    const char* given = std::getenv(variable);
    // Resolving the link to the running program makes the result independent of the working
    // directory. For /p/build/bin/test, "../.." leads to /p and ".." to /p/build.
    const auto folder = given ? given : std::filesystem::canonical("/proc/self/exe").parent_path() / fromProgram;
    return (folder / relative).lexically_normal();
}

constexpr std::string_view ShaderFolder = "sample/content/Arbor/Shaders/AllShader.ab";

} // namespace

PackedContent Pack(const Sources& sources, const std::string& folder) {
    Packer packer;
    for (const auto& [path, text] : sources)
        packer.AddFile(path, AsBytes(text));
    PackedContent content = packer.Pack();
    content.WriteTo(folder);
    return content;
}

void PackContentShaders() {
    Sources shaders;
    // Each file keeps its name under the bundle's prefix, so X.shader is packed as
    // builtin.ab/Shaders/X.shader.
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath(ShaderFolder)))
        shaders.emplace_back("builtin.ab/Shaders/" + entry.path().filename().string(),
                             ReadTextFile(entry.path().string()));
    Pack(shaders);
}

Ref<Shader> ContentShader(std::string_view name) {
    // Reads the source file directly, so nothing need be packed first.
    return New<Shader>(ReadTextFile(SourcePath(Format("{0}/{1}.shader", ShaderFolder, name))));
}

std::string SourcePath(std::string_view relative) {
    return Locate("VESK_SOURCE_DIR", "../..", relative);
}

std::string BuildPath(std::string_view relative) {
    return Locate("VESK_BUILD_DIR", "..", relative);
}

} // namespace Vesk::Testing
