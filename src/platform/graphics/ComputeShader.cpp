/*
 * Registers the reader for ".compute" assets and builds each shader from its text: the description
 * gives the kernel table, and the rest is kept as source. Callers turn a kernel's name into an
 * index once, and use that index from then on.
 */
#include "platform/graphics/ComputeShader.h"

#include "platform/assets/AssetFormat.h"
#include "platform/graphics/ShaderFile.h"
#include "platform/object/Format.h"

namespace Vesk {
namespace {

const AssetFormat computeFormat(".compute", [](const BundleEntry& entry, ContentReader&) -> Ref<EngineObject> {
    return New<ComputeShader>(AsText(entry.data));
});

} // namespace

ComputeShader::ComputeShader(std::string_view text) {
    ShaderFile file(text);
    // A kernel's index is its place in this list, which is never reordered after construction.
    for (const Json::Member& member : file.description["kernels"].AsObject()) {
        const auto side = [&](int axis) { return int(At(member.value.AsArray(), axis).AsInteger()); };
        _kernels.push_back({member.name, {side(0), side(1), side(2)}});
    }
    _source = std::move(file.source);
}

int ComputeShader::FindKernel(std::string_view kernelName) const {
    const auto found = std::ranges::find(_kernels, kernelName, &Kernel::name);
    if (found == _kernels.end())
        throw ArgumentError(Format("{0} has no kernel \"{1}\"", name(), kernelName));
    return int(found - _kernels.begin());
}

} // namespace Vesk
